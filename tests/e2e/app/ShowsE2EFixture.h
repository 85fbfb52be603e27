#pragma once
// The application's pages in this process against korva-sim's console (a pseudo-terminal)
// and, when a test starts them, its simulated units: a data folder of the test's own,
// settings naming the console's port, and a fake network and displays.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "DemoShowSteps.h"
#include "FormCreation.h"
#include "FormShowRoot.h"
#include "ShellTestSupport.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "kvFakeSystem.h"
#include "kvProgramSettings.h"
#include "kvTimer.h"

class TShowsE2EFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSim.StartConsole()) << "korva-sim console did not start: " << fSim.Error().toStdString();
    KorvaSetClosing(false);
    fNetwork.LocalIP = QStringLiteral("10.1.1.1");
    const QByteArray ini = "[RUN]\nOn_Board=false\n[PATH]\nData=" + fData.path().toUtf8() +
                           "\nUsb_Root=" + fData.filePath(QStringLiteral("usb")).toUtf8() +
                           "\n[COM]\nPort=" + fSim.Port().toUtf8() + "\n";
    fSettings = TkvProgramSettings::FromText(ini, fData.path());
  }
  void TearDown() override {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    KorvaSetClosing(false);
  }

  // Starts the simulated units of that demo rig, named d1, d2, ... on addresses of this run's
  // own, and writes the demo show for them; fRig keeps the rig as written.
  void StartDemoRig(TSimProcess& units, TkvDemoShowSpec rig) {
    rig.FirstAddress = UniqueLoopbackAddress();
    rig.DataFolder = fData.path();
    ASSERT_TRUE(units.StartDevices(
        {QStringLiteral("--wall"),
         QStringLiteral("%1:%2:%3:name=d").arg(rig.Units * rig.Screens).arg(rig.FirstAddress).arg(rig.Port)}))
        << units.Error().toStdString();
    QString error;
    ASSERT_TRUE(KvWriteDemoShow(rig, &error)) << error.toStdString();
    fRig = rig;
  }

  // Runs the steps from the start of the program. Should they stall, the live page is closed
  // 5 s before the time-out, so that the test fails instead of waiting in the page's loop.
  void Run(TKorvaForms& forms, std::vector<TUiScript::TStep> steps, int timeoutMs) {
    TUiScript script(steps);
    TkvTimer giveUp([&] { forms.Find(QStringLiteral("TShowRoot"))->CloseModal(mrCancel); }, timeoutMs - 5000);
    giveUp.SetEnabled(true);
    forms.StartUp();
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }, timeoutMs)) << "steps done: " << script.StepsDone();
  }

  TSimProcess fSim;
  TkvDemoShowSpec fRig;
  QTemporaryDir fData;
  TkvFakeNetwork fNetwork;
  TkvScopedSystemService<IkvNetwork> fNetworkScope{fNetwork};
  TkvFakeDisplays fDisplays;
  TkvScopedSystemService<IkvDisplays> fDisplaysScope{fDisplays};
  TkvProgramSettings fSettings;
};
