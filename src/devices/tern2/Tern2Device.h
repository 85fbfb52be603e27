#pragma once
// TTern2Device: one Tern2 switcher as a screen's multi-driver sees it. It owns the driver
// and keeps the device's settings (name, connection, place in the screen, soft-edge black
// levels and curves), the bookkeeping of which show element sits on which layer, and the
// waiting status with which the multi-driver follows a running operation.
//
// The device object keeps KORVA at 1 on the device: the device drops it to 0 when it is no
// longer driven, and the console answers at once.
//
// Main thread only. Event handlers may close the driver; they must not delete the device
// (use deleteLater).

#include <QDomElement>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "Tern2Consts.h"
#include "Tern2Driver.h"
#include "kvEvent.h"

class TLogCommander;

class TTern2Device : public QObject {
 public:
  using TNotifyEvent = TDeviceDriver::TNotifyEvent;
  using TVariableEvent = TDeviceDriver::TVariableEvent;

  static inline const QString kDefaultName = QStringLiteral("Tern2Device");

  // Layer bookkeeping: Which 0 = Current (device preset 0), 1 = Next (device preset 1);
  // Kind 1 = live layers (Index 0..3), 2 = frame (Index 0), 3 = logos (Index 0..1).
  enum : int { kWhichCurrent = 0, kWhichNext = 1 };
  enum : int { kKindLive = 1, kKindFrame = 2, kKindLogo = 3 };

  // With a commander the driver logs (the commander must outlive the device). Every
  // device starts with the default settings and its driver's events bound.
  explicit TTern2Device(TLogCommander* logCommander = nullptr);
  explicit TTern2Device(const QString& name, TLogCommander* logCommander = nullptr);
  ~TTern2Device() override;

  TTern2Driver* GetDriver() const { return fDriver.get(); }

  TDeviceWaiting GetWaitingStatus() const { return fWaitingStatus; }
  void SetWaitingStatus(TDeviceWaiting value) { fWaitingStatus = value; }
  QString GetName() const { return fName; }
  void SetName(const QString& value) { fName = value; }
  // The device's position in the screen, -1 when it is not placed.
  int GetPlacement() const { return fPlacement; }
  void SetPlacement(int value) { fPlacement = value; }
  int GetTBarStartPosition() const { return fTBarStartPosition; }
  void SetTBarStartPosition(int value) { fTBarStartPosition = value; }

  // Soft-edge black levels per side (Index 0..1): stored settings, which the multi-driver
  // sends. Other indices read 0 and are not written.
  int GetBlackSize(int index) const { return BlackValue(fBlackSize, index); }
  void SetBlackSize(int index, int value) { SetBlackValue(fBlackSize, index, value); }
  int GetBlackRLevel(int index) const { return BlackValue(fBlackRLevel, index); }
  void SetBlackRLevel(int index, int value) { SetBlackValue(fBlackRLevel, index, value); }
  int GetBlackGLevel(int index) const { return BlackValue(fBlackGLevel, index); }
  void SetBlackGLevel(int index, int value) { SetBlackValue(fBlackGLevel, index, value); }
  int GetBlackBLevel(int index) const { return BlackValue(fBlackBLevel, index); }
  void SetBlackBLevel(int index, int value) { SetBlackValue(fBlackBLevel, index, value); }

  // The four soft-edge curves.
  std::array<TTern2SEBCurve, 4> SEBCurves;

  // --- layer bookkeeping (local: never sent, only used to choose layers) ------------------

  // Invalid arguments read the empty element info and are not written.
  TElementInfo GetLayerElementInfo(int which, int kind, int index) const;
  void SetLayerElementInfo(int which, int kind, int index, const TElementInfo& info);
  const TPresetsLayers& GetLayers() const { return fLayers; }
  // One line for the log: "Current -> Live 3(a/2) ... Frame ... Logo ... / Next -> Live ...".
  QString GetLayersInfo() const;
  // The live layer (1..4) of Current (Which 0) or Next (Which 1) showing the source; -1 when
  // none does.
  int GetSourcePresetLayer(int source, int which) const;

  // --- look-ups in the device's own layer variables (device presets 0 and 1, layers 1..4)

  // True when a layer with an input shows the source.
  bool CheckSourceUsed(int source) const;
  // The zero-based input and the plug of the first layer showing the source through an
  // input 1..8; (-1, -1) when there is none.
  void GetSourceInputPlug(int source, int& input, int& plug) const;

  // Waiting status dwNothing, every layer empty, T-bar start 0.
  void Reset();

  // --- persistence ------------------------------------------------------------------------

  // Adds a child named NodeName to Node and writes the settings into it, one child element
  // each; an empty NodeName writes into Node itself.
  void WriteObject(const QString& nodeName, QDomElement node) const;
  // Reads each setting separately: a missing or broken one takes its default.
  void ReadObject(const QDomElement& node);

  // --- events (the sender is the driver) ---------------------------------------------------

  void SetOnDeviceConnectionChange(TNotifyEvent handler) { KvSetHandler(fOnDeviceConnectionChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnDeviceAfterVariableChange(TVariableEvent handler) { KvSetHandler(fOnDeviceAfterVariableChange, std::move(handler), Q_FUNC_INFO); }
  void SetOnDeviceAfterVariableReceived(TVariableEvent handler) {
    KvSetHandler(fOnDeviceAfterVariableReceived, std::move(handler), Q_FUNC_INFO);
  }

 private:
  using TBlackValues = std::array<int, 2>;
  static int BlackValue(const TBlackValues& values, int index);
  static void SetBlackValue(TBlackValues& values, int index, int value);
  // The slot of a (Which, Kind, Index) in Layers; nullptr for invalid arguments.
  template <class TLayers>
  static auto LayerSlot(TLayers& layers, int which, int kind, int index) -> decltype(&layers.Current.frame);

  void OnDriverConnectionChange(TDeviceDriver* sender);
  void OnDriverAfterVariableChange(TDeviceDriver* sender, int varIndex, const TListIndex& listIndex);
  void OnDriverAfterVariableReceived(TDeviceDriver* sender, int varIndex, const TListIndex& listIndex);
  // Ends the waiting status when the change is the one awaited.
  void UpdateWaitingStatus(int varIndex, const TListIndex& listIndex);

  std::unique_ptr<TTern2Driver> fDriver;
  TDeviceWaiting fWaitingStatus = dwNothing;
  QString fName;
  int fPlacement = -1;
  TBlackValues fBlackSize{}, fBlackRLevel{}, fBlackGLevel{}, fBlackBLevel{};
  TPresetsLayers fLayers;
  mutable QString fLayersInfo;  // the text of fLayers, empty until asked for after a change
  int fTBarStartPosition = 0;
  TNotifyEvent fOnDeviceConnectionChange;
  TVariableEvent fOnDeviceAfterVariableChange, fOnDeviceAfterVariableReceived;
};
