#pragma once
// Six real screens on recording device groups, a recording page and the fake clock, for
// the take engine. Each screen starts as a Tern2 wall, initialised and stage-selected,
// with preset 1 on program and preset 2 on preview (indexes 0 and 1); the tests put
// elements, sources and device layers in.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>

#include "FakeMultiDriver.h"
#include "TestSupport.h"
#include "kvClock.h"
#include "kvSourceContext.h"
#include "kvTakeEngine.h"

// Answers the layer look-ups per device, memory and element (or layer), as the devices'
// assignment would; placements are the device indexes.
class TLayeredFakeMultiDriver : public TFakeMultiDriver {
 public:
  // The element is on that layer of that memory (1 program, 2 preview) of the device.
  void Place(int device, int memory, int element, int layer) {
    fElementLayer[{device, memory, element}] = layer;
    fLayerElement[{device, memory, layer}] = element;
  }
  int GetDevicePresetElementLayer(int device, int memory, int kind, int element) override {
    TFakeMultiDriver::GetDevicePresetElementLayer(device, memory, kind, element);
    const auto found = fElementLayer.find({device, memory, element});
    return found == fElementLayer.end() ? -1 : found->second;
  }
  int GetDevicePresetLayerElement(int device, int memory, int kind, int layer) override {
    TFakeMultiDriver::GetDevicePresetLayerElement(device, memory, kind, layer);
    const auto found = fLayerElement.find({device, memory, layer});
    return found == fLayerElement.end() ? -1 : found->second;
  }
  // As the devices' assignment does, the element leaves that memory.
  void SetDeviceResetPresetElementAssignment(int device, int memory, int kind, int element) override {
    TFakeMultiDriver::SetDeviceResetPresetElementAssignment(device, memory, kind, element);
    const auto found = fElementLayer.find({device, memory, element});
    if (found == fElementLayer.end()) return;
    fLayerElement.erase({device, memory, found->second});
    fElementLayer.erase(found);
  }
  int GetDevicePlacement(int device) override {
    TFakeMultiDriver::GetDevicePlacement(device);
    return device;
  }
  // What the take sent: the setters and filters, without the look-ups.
  QStringList Sent() const {
    QStringList sent;
    for (const QString& call : Calls())
      if (call.startsWith(QLatin1String("Set")) || call.startsWith(QLatin1String("Filter"))) sent << call;
    return sent;
  }

 private:
  std::map<std::tuple<int, int, int>, int> fElementLayer;
  std::map<std::tuple<int, int, int>, int> fLayerElement;
};

class TRecordingTakePage : public IkvTakePage {
 public:
  void SetStatusText(const QString& text, int level) override {
    fStatus << QStringLiteral("%1:%2").arg(level).arg(text);
  }
  void UpdateDisplay() override { ++fUpdates; }
  void OnBeforeSelectionChange() override { ++fSelectionChanges; }
  bool InShow() const override { return fInShow; }
  void SetBargraphActive(bool active) override { fBargraph << active; }
  int GetTBarPosition() override { return fTBarPosition; }
  void ClearJoyMovingIncrement() override {}
  bool GetMultiScreenEdit() const override { return fMultiScreenEdit; }
  void SelectPresetOnPreview(int screen, int preset) override {
    fPreviews << QStringLiteral("%1:%2").arg(screen).arg(preset);
    if (fOnSelect) fOnSelect(screen, preset);
  }

  QStringList fStatus;
  QStringList fPreviews;
  QList<bool> fBargraph;
  int fUpdates = 0;
  int fSelectionChanges = 0;
  bool fInShow = true;
  bool fMultiScreenEdit = false;
  int fTBarPosition = 0;
  std::function<void(int screen, int preset)> fOnSelect;
};

class TTestSourceContext : public IkvSourceContext {
 public:
  explicit TTestSourceContext(TkvSourceList& sources) : fSources(sources) {}
  TkvSourceList* GetShowSources() const override { return &fSources; }
  std::optional<QString> GetMatrixName(int) const override { return QStringLiteral("Matrix"); }
  std::optional<bool> GetCurrentScreenFrameValid(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenLogoValid(int) const override { return std::nullopt; }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int) const override { return std::nullopt; }

 private:
  TkvSourceList& fSources;
};

class TakeEngineFixture : public ::testing::Test {
 public:
  static constexpr int kProgram = 0;
  static constexpr int kNext = 1;

  void SetUp() override {
    KvInstallSourceContext(&fContext);
    for (int i = 0; i < 4; ++i) Live(i, i + 1);
    for (auto& screen : fScreens) screen = std::make_unique<TkvScreen>();
    for (int s = 0; s < TkvTakeEngine::kScreenCount; ++s) Wall(s, 1, asmMixer);
    fEngine.SetShow(Show());
  }
  TkvTakeEngine::TkvTakeShow Show() {
    TkvTakeEngine::TkvTakeShow show;
    for (int s = 0; s < TkvTakeEngine::kScreenCount; ++s) show.Screens[s] = fScreens[s].get();
    show.TakeScreens = &fTakeScreens;
    return show;
  }
  void TearDown() override { KvInstallSourceContext(nullptr); }

  // A live source on input Value; a matrix source when matrixId is not -1.
  TkvSource& Live(int source, int value, int matrixId = -1) {
    TkvSource& item = *fSources.GetItem(source);
    item.SetSType(stLive);
    item.SetValue(value);
    item.SetMatrixId(matrixId);
    return item;
  }
  // The screen's devices and mode; it is initialised, stage-selected, preset 1 on program
  // and preset 2 on preview.
  void Wall(int s, int devices, TKorvaScreenMode mode) {
    TkvScreen& screen = *fScreens[s];
    TLayeredFakeMultiDriver& fake = fFakes[s];
    screen.SetSubstituteMultiDriver(&fake);
    screen.SetScreenMode(mode);
    fake.SetAnswer("GetNbDevices", devices);
    fake.SetAnswer("GetMaxVideoInputs", 8);
    fake.SetAnswer("GetMaxScalers", 4);
    fake.SetAnswer("GetMaxLayers", 4);
    screen.fScreenInitialized = true;
    screen.fStageSelected = true;
    screen.fActualPresetIndex = kProgram;
    screen.fPreviousPresetIndex = kProgram;
    screen.GetPresets().GetItem(kProgram)->SetPresetStatus(apsActual);
    screen.GetPresets().GetItem(kNext)->SetPresetStatus(apsNext);
    screen.GetPresets().SetItemIndex(kNext);
  }
  // The element shows the source in the preset, across the whole wall.
  TkvElement& Use(int s, int preset, int element, int source) {
    TkvPreset& item = *fScreens[s]->GetPresets().GetItem(preset);
    item.SetElementInPreset(element, true);
    item.SetSourceNumber(element, source);
    TkvElement& elt = *fScreens[s]->GetElements().GetItem(element);
    elt.SetElementType(aetLayer);
    return elt;
  }
  void Input(int s, int input, int actualSource, int nextSource) {
    TkvInput& item = *fScreens[s]->GetInputs().GetItem(input);
    item.actualSourceIndex = actualSource;
    item.nextSourceIndex = nextSource;
  }
  // One live element changing its source from 0 (input 1 on air) to 1 (input 2 next).
  void SimpleChange(int s) {
    Use(s, kProgram, 0, 0);
    Use(s, kNext, 0, 1);
    Input(s, 0, 0, -1);
    Input(s, 1, -1, 1);
  }
  // The 25 ms tick, for that long.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 25) {
      fClock.Advance(25);
      fEngine.OnTakeTimer();
    }
  }
  TkvScreen& Screen(int s) { return *fScreens[s]; }
  const TkvTakeRecord& Record(int s) const { return fEngine.GetTakeRecord(s); }

  TkvScopedFakeClock fClock;
  TkvSourceList fSources;
  TTestSourceContext fContext{fSources};
  std::array<TLayeredFakeMultiDriver, TkvTakeEngine::kScreenCount> fFakes;
  std::array<std::unique_ptr<TkvScreen>, TkvTakeEngine::kScreenCount> fScreens;
  std::array<bool, TkvTakeEngine::kScreenCount> fTakeScreens{};
  TRecordingTakePage fPage;
  // The page's waits: the clock moves on; OnWait runs once per wait (events delivered
  // while the page pumps).
  std::function<void()> fOnWait;
  int fWaitedMs = 0;
  TkvWaitFunction fWait = [this](const std::function<bool()>& done, int timeoutMs) {
    if (fOnWait) fOnWait();
    fClock.Advance(timeoutMs);
    fWaitedMs += timeoutMs;
    return done();
  };
  TkvTakeEngine fEngine{fPage, fWait};
};
