// The live page's console against the simulated console and a four-unit Tern2 wall: a
// key that is not lit changes nothing anywhere, and the preset status, Take and T-bar keys
// light up before, during and after a take, frame by frame as the console receives them.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FormCoder.h"
#include "FormCreation.h"
#include "FormShowRoot.h"
#include "LogOn.h"
#include "Main.h"
#include "ProgLayer.h"
#include "ShellTestSupport.h"
#include "ShowInfoFrame.h"
#include "ShowMainMenu.h"
#include "ShowSelect.h"
#include "ShowsE2EFixture.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "kvCoreVars.h"
#include "kvDemoShow.h"
#include "kvFakeSystem.h"
#include "kvFrmMenu.h"
#include "kvListBox.h"
#include "kvProgramSettings.h"
#include "kvScreen.h"
#include "kvShowLibrary.h"
#include "kvTimer.h"
#include "kvUser.h"

namespace {

class LiveConsoleE2E : public TShowsE2EFixture {
 protected:
  void SetUp() override {
    TShowsE2EFixture::SetUp();
    if (HasFatalFailure()) return;
    const QString first = UniqueLoopbackAddress();
    ASSERT_TRUE(fUnits.StartDevices({QStringLiteral("--wall"), QStringLiteral("4:%1:10500:name=d").arg(first)}))
        << fUnits.Error().toStdString();
    TkvDemoShowSpec rig;
    rig.DataFolder = fData.path();
    rig.FirstAddress = first;
    QString error;
    ASSERT_TRUE(KvWriteDemoShow(rig, &error)) << error.toStdString();
  }

  // Logs the demo user on, opens the demo show with the console's Enter key and waits for
  // its wall to be initialised on the live page.
  std::vector<TUiScript::TStep> OpenDemoShow(TKorvaForms& forms) {
    TkvCoreVars* coreVars = forms.Main()->GetCoreVars();
    TkvShowLibrary* library = forms.ShowLibrary();
    return {
        {[] { return VisiblePage<TLogOn>() && VisiblePage<TLogOn>()->isEnabled(); },
         [coreVars] {
           TLogOn* logOn = VisiblePage<TLogOn>();
           logOn->UserList()->ClickItem(coreVars->GetUsers()->IndexOf(kDemoUserName));
           logOn->OkButton()->Click();
         }},
        {[coreVars] { return coreVars->GetCurrentUser() && !VisiblePage<TLogOn>(); },
         [&forms] { forms.Main()->Menu->Btn1->Click(); }},
        {[] { return VisiblePage<TShowMainMenu>() && VisiblePage<TShowMainMenu>()->isEnabled(); },
         [] { VisiblePage<TShowMainMenu>()->UseButton()->Click(); }},
        {[] { return VisiblePage<TShowSelect>() && VisiblePage<TShowSelect>()->List()->GetItemIndex() == 0; },
         [this] { fSim.Post(QStringLiteral("tap kkSettingsEnter")); }},
        {[&forms, library] {
           TkvOpenShow* show = library->GetOpenShow();
           return show && show->GetScreens()->GetItem(0)->fScreenInitialized &&
                  forms.Find(QStringLiteral("TShowRoot"))->isVisible();
         },
         [] {}},
    };
  }
  TkvScreen* Screen(TKorvaForms& forms, int index) {
    TkvOpenShow* show = forms.ShowLibrary()->GetOpenShow();
    return show ? show->GetScreens()->GetItem(index) : nullptr;
  }
  // The key light frames the console received since the log was cleared, for one key:
  // the red and green rhythms of each, in order ("EEEE0000").
  QStringList LightFrames(int key) {
    QStringList lines;
    fSim.Command(QStringLiteral("log"), &lines);
    QStringList frames;
    const QRegularExpression light(QStringLiteral("KEY_LIGHT @%1 ([0-9A-F]{8})").arg(key));
    for (const QString& line : lines)
      if (const QRegularExpressionMatch match = light.match(line); match.hasMatch() && line.contains(" rx "))
        frames << match.captured(1);
    return frames;
  }
  // Every file of the show with its last change.
  QMap<QString, QDateTime> ShowFiles() {
    QMap<QString, QDateTime> files;
    QDirIterator it(fData.filePath(QStringLiteral("Demo")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!path.contains(QStringLiteral("/Logs/"))) files[path] = QFileInfo(path).lastModified();
    }
    return files;
  }

  TSimProcess fUnits;
};

TEST_F(LiveConsoleE2E, AKeyThatIsNotLitChangesNothingOnTheWireOrInFiles) {
  TKorvaForms forms(fSettings);
  auto steps = OpenDemoShow(forms);
  QMap<QString, QDateTime> filesBefore;
  bool stageBefore = false;
  QString lightOfScreen2;
  steps.push_back({[] { return true; },
                   [&] {
                     lightOfScreen2 = fSim.Command(QStringLiteral("light kkTransitionScreen2"));
                     stageBefore = Screen(forms, 1)->fStageSelected;
                     filesBefore = ShowFiles();
                     for (int unit = 1; unit <= 4; ++unit)
                       fUnits.Command(QStringLiteral("received d%1 clear").arg(unit));
                     // The second screen has no units: its stage key is dark; the freeze key too
                     // (nothing live on air); then a lit key, so that the dark ones were handled.
                     fSim.Post(QStringLiteral("tap kkTransitionScreen2"));
                     fSim.Post(QStringLiteral("tap kkSourceFreeze"));
                     fSim.Post(QStringLiteral("tap kkElementSaveTo"));
                     fSim.Post(QStringLiteral("tap kkScreen2"));
                   }});
  steps.push_back({[&] { return forms.ShowLibrary()->GetOpenShow()->GetScreens()->GetItemIndex() == 1; },
                   [&] { forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel); }});
  Run(forms, steps, 50000);
  EXPECT_TRUE(lightOfScreen2.contains(QStringLiteral("red=0000 green=0000"))) << lightOfScreen2.toStdString();
  EXPECT_EQ(Screen(forms, 1)->fStageSelected, stageBefore);
  for (int unit = 1; unit <= 4; ++unit) {
    const QString received = fUnits.Command(QStringLiteral("received d%1").arg(unit));
    EXPECT_FALSE(received.contains(QStringLiteral("FRZ"))) << unit << received.toStdString();
  }
  EXPECT_EQ(ShowFiles(), filesBefore);
}

TEST_F(LiveConsoleE2E, PresetStatusTakeAndTBarLightsBeforeDuringAndAfterATake) {
  TKorvaForms forms(fSettings);
  auto steps = OpenDemoShow(forms);
  steps.push_back({[] { return true; }, [&] { fSim.Post(QStringLiteral("tap kkPreset2")); }});
  steps.push_back({[&] { return Screen(forms, 0)->GetPresets().GetItemIndex() == 1; },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionScreen1")); }});
  QMap<int, QString> before;
  steps.push_back({[&] {
                     return Screen(forms, 0)->fStageSelected &&
                            fSim.Command(QStringLiteral("light kkTransitionTake")).contains(QStringLiteral("FFFF"));
                   },
                   [&] {
                     for (int key : {kkPresetActual, kkPresetNext, kkTransitionTake, kkTransitionTakeTBar})
                       before[key] = fSim.Command(QStringLiteral("light %1").arg(key));
                     fSim.Command(QStringLiteral("log clear"));
                     fSim.Post(QStringLiteral("tap kkTransitionTake"));
                   }});
  // Once on air and the Take key dark again, the frames are read before the page closes
  // (closing puts every light out).
  QMap<int, QStringList> frames;
  steps.push_back(
      {[&] {
         return Screen(forms, 0)->fActualPresetIndex == 1 &&
                fSim.Command(QStringLiteral("light kkTransitionTake")).contains(QStringLiteral("red=0000 green=0000"));
       },
       [&] {
         for (int key : {kkPresetActual, kkPresetNext, kkTransitionTake, kkTransitionTakeTBar})
           frames[key] = LightFrames(key);
         forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
       }});
  Run(forms, steps, 60000);

  // Before: the preview preset is ready to take.
  EXPECT_TRUE(before[kkPresetActual].contains(QStringLiteral("red=AAAA green=0000")))
      << before[kkPresetActual].toStdString();
  EXPECT_TRUE(before[kkPresetNext].contains(QStringLiteral("red=FFFF green=0000")))
      << before[kkPresetNext].toStdString();
  EXPECT_TRUE(before[kkTransitionTake].contains(QStringLiteral("red=FFFF green=0000")))
      << before[kkTransitionTake].toStdString();
  // During the take the Take and next keys run; afterwards the preset is on air and
  // nothing is left to take.
  EXPECT_EQ(frames[kkTransitionTake], (QStringList{"EEEE0000", "00000000"}));
  EXPECT_EQ(frames[kkPresetNext], (QStringList{"EEEE0000", "00000000"}));
  EXPECT_EQ(frames[kkPresetActual], (QStringList{"FFFF0000"}));
  // The T-bar key offers a T-bar take while the bar rests; a take by the key leaves it dark.
  EXPECT_TRUE(before[kkTransitionTakeTBar].contains(QStringLiteral("red=FFFF green=0000")))
      << before[kkTransitionTakeTBar].toStdString();
  EXPECT_EQ(frames[kkTransitionTakeTBar], (QStringList{"00000000"}));
}

// A coder turned while the layer frame is in window adjustment moves the layer of the preset
// on preview: the panel slides in at the first turn, the next turn moves the layer, and the
// units receive the new position.
TEST_F(LiveConsoleE2E, ACoderTurnedInWindowModeMovesTheLayerOnPreview) {
  TKorvaForms forms(fSettings);
  auto* page = static_cast<TShowRoot*>(forms.Find(QStringLiteral("TShowRoot")));
  auto* panel = static_cast<TFormCoder*>(forms.Find(QStringLiteral("TFormCoder")));
  auto steps = OpenDemoShow(forms);
  const auto element = [&] { return Screen(forms, 0)->GetElements().GetItem(0); };
  steps.push_back({[] { return true; }, [&] { fSim.Post(QStringLiteral("tap kkPreset2")); }});
  steps.push_back({[&] { return Screen(forms, 0)->GetPresets().GetItemIndex() == 1; },
                   [&] { fSim.Post(QStringLiteral("tap kkElement1")); }});
  steps.push_back({[&] { return page->Frame(lfProgLayer)->Displayed(); },
                   [&] { fSim.Post(QStringLiteral("tap kkSettingsEltPos")); }});
  int hPos = 0;
  QString boundLcd;
  steps.push_back({[&] {
                     boundLcd = fSim.Command(QStringLiteral("lcd 0"));
                     return page->LayerFrame()->Programmer().GetMode() == lpmWindow &&
                            page->Joystick().GetJoyStickKey() == kkSettingsEltPos &&
                            boundLcd.contains(QStringLiteral("text=\"H:"));
                   },
                   [&] {
                     hPos = element()->GetHPos();
                     for (int unit = 1; unit <= 4; ++unit)
                       fUnits.Command(QStringLiteral("received d%1 clear").arg(unit));
                     fSim.Post(QStringLiteral("coder 1 3 start"));
                   }});
  steps.push_back({[&] { return panel->isVisible(); }, [&] { fSim.Post(QStringLiteral("coder 1 3")); }});
  steps.push_back({[&] { return element()->GetHPos() != hPos; },
                   [&] { forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel); }});
  Run(forms, steps, 50000);
  EXPECT_GT(element()->GetHPos(), hPos);
  // Bound to the position, the settings LCD shows its picture and the layer's position.
  const QString text = QString::asprintf("H:%-5d V:%-5d", hPos, element()->GetVPos());
  EXPECT_TRUE(boundLcd.contains(QStringLiteral("text=\"%1\" cursor=%2,24 bitmap=2").arg(text).arg((140 - 7 * 15) / 2)))
      << boundLcd.toStdString();
  EXPECT_EQ(Screen(forms, 0)->GetPresets().GetItem(1)->GetPresetStatus(), apsNext);
  // The first unit holds the layer: its preview memory (index 1), layer 1, gets the new
  // horizontal position; the memory on air (index 0) is left alone.
  const QString first = fUnits.Command(QStringLiteral("received d1"));
  EXPECT_TRUE(first.contains(QStringLiteral("1,1,%1pH").arg(32768 + element()->GetHPos()))) << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("0,1,"))) << first.toStdString();
}

// The preset on air is written to both memories: a coder turned on its layer moves the
// layer on the memory on air (index 0) and on the preview memory (index 1) alike.
TEST_F(LiveConsoleE2E, ACoderTurnedOnThePresetOnAirMovesTheLayerOnBothMemories) {
  TKorvaForms forms(fSettings);
  auto* page = static_cast<TShowRoot*>(forms.Find(QStringLiteral("TShowRoot")));
  auto* panel = static_cast<TFormCoder*>(forms.Find(QStringLiteral("TFormCoder")));
  auto steps = OpenDemoShow(forms);
  const auto element = [&] { return Screen(forms, 0)->GetElements().GetItem(0); };
  // Preset 2 on preview, the wall's stage key, Take: preset 2 is on air.
  steps.push_back({[] { return true; }, [&] { fSim.Post(QStringLiteral("tap kkPreset2")); }});
  steps.push_back({[&] { return Screen(forms, 0)->GetPresets().GetItemIndex() == 1; },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionScreen1")); }});
  steps.push_back({[&] { return Screen(forms, 0)->fStageSelected; },
                   [&] { fSim.Post(QStringLiteral("tap kkTransitionTake")); }});
  steps.push_back({[&] {
                     return Screen(forms, 0)->fActualPresetIndex == 1 &&
                            Screen(forms, 0)->GetPresets().GetItem(1)->GetPresetStatus() == apsActual;
                   },
                   [&] { fSim.Post(QStringLiteral("tap kkPreset2")); }});
  steps.push_back({[&] { return Screen(forms, 0)->GetPresets().GetItemIndex() == 1; },
                   [&] { fSim.Post(QStringLiteral("tap kkElement1")); }});
  steps.push_back({[&] { return page->Frame(lfProgLayer)->Displayed(); },
                   [&] { fSim.Post(QStringLiteral("tap kkSettingsEltPos")); }});
  int hPos = 0;
  steps.push_back({[&] {
                     return page->LayerFrame()->Programmer().GetMode() == lpmWindow &&
                            page->Joystick().GetJoyStickKey() == kkSettingsEltPos;
                   },
                   [&] {
                     hPos = element()->GetHPos();
                     for (int unit = 1; unit <= 4; ++unit)
                       fUnits.Command(QStringLiteral("received d%1 clear").arg(unit));
                     fSim.Post(QStringLiteral("coder 1 3 start"));
                   }});
  steps.push_back({[&] { return panel->isVisible(); }, [&] { fSim.Post(QStringLiteral("coder 1 3")); }});
  QString first;
  const auto onMemory = [&](int memory) {
    // A command follows the two-letter code of the one before it, or starts the record.
    return QRegularExpression(QStringLiteral("(^|[ A-Za-z?#])%1,[0-9]+,%2pH").arg(memory).arg(32768 + element()->GetHPos()))
        .match(first)
        .hasMatch();
  };
  steps.push_back({[&] {
                     if (element()->GetHPos() == hPos) return false;
                     first = fUnits.Command(QStringLiteral("received d1"));
                     return onMemory(0) && onMemory(1);
                   },
                   [&] { forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel); }});
  Run(forms, steps, 50000);
  EXPECT_GT(element()->GetHPos(), hPos);
  EXPECT_EQ(Screen(forms, 0)->GetPresets().GetItem(1)->GetPresetStatus(), apsActual);
  EXPECT_TRUE(onMemory(0)) << "memory on air: " << first.toStdString();
  EXPECT_TRUE(onMemory(1)) << "preview memory: " << first.toStdString();
}

// Holding an element key marks the presets that hold the element; holding the preset-save
// key shows in green the elements that no preset uses. Released, the keys go back.
TEST_F(LiveConsoleE2E, HeldElementAndPresetSaveKeys) {
  TKorvaForms forms(fSettings);
  auto steps = OpenDemoShow(forms);
  const auto light = [&](const char* key) { return fSim.Command(QStringLiteral("light %1").arg(QLatin1String(key))); };
  steps.push_back({[] { return true; }, [&] { fSim.Post(QStringLiteral("tap kkPreset1")); }});
  steps.push_back({[&] { return light("kkElement1").contains(QStringLiteral("red=FFFF green=FFFF")); },
                   [&] { fSim.Post(QStringLiteral("press kkElement1")); }});
  QString held;
  steps.push_back({[&] { return light("kkPreset2").contains(QStringLiteral("red=EAEA green=EAEA")); },
                   [&] {
                     held = light("kkPreset6");
                     fSim.Post(QStringLiteral("release kkElement1"));
                   }});
  steps.push_back({[&] { return light("kkPreset2").contains(QStringLiteral("red=AAAA green=AAAA")); },
                   [&] { fSim.Post(QStringLiteral("press kkPresetSave")); }});
  steps.push_back({[&] { return light("kkElement2").contains(QStringLiteral("red=0000 green=FFFF")); },
                   [&] { fSim.Post(QStringLiteral("release kkPresetSave")); }});
  bool back = false;
  steps.push_back({[&] { return light("kkElement2").contains(QStringLiteral("red=0000 green=AAAA")); },
                   [&] {
                     back = true;
                     forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel);
                   }});
  Run(forms, steps, 50000);
  EXPECT_TRUE(back);
  // Preset 6 is empty: it does not hold the element.
  EXPECT_TRUE(held.contains(QStringLiteral("red=0000 green=AAAA"))) << held.toStdString();
}

}  // namespace
