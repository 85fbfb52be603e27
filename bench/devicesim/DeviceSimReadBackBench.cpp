// The read-back of a whole Tern2 device (3855 values, about 37 KB) from korva-sim over
// loopback TCP, as the console's second-generation driver receives it. The CPU time is the
// console process's own (the simulator runs in a child process).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "BenchWait.h"
#include "SimFamilyDrivers.h"
#include "SimProcess.h"

namespace {

class TSimulatedTern2 {
 public:
  bool Start() {
    const QString address = QStringLiteral("127.0.%1.2").arg(100 + QCoreApplication::applicationPid() % 150);
    if (!fSim.StartDevices({"--device", "tern2:tcp:" + address + ":10500"})) return false;
    fDriver.SetOnAfterVariableChange([this](TDeviceDriver*, int varIndex, const TListIndex&) {
      if (varIndex == Tern2VarIndex(TTern2Var::DIESE)) ++fDieseChanges;
    });
    fDriver.GetComDriver()->SetConType(ctTCP);
    fDriver.GetComDriver()->SetIPRemoteAddress(address);
    fDriver.GetComDriver()->SetIPRemotePort(10500);
    return fDriver.OpenConnection() && ProcessUntil([this] { return fDriver.GetComDriver()->IsTCPConnected(); });
  }

  // "1#": DIESE goes to 1 and back to 0 once every value has been reported.
  bool ReadBack() {
    const int before = fDieseChanges;
    fDriver.GetComDriver()->Send("1#");
    return ProcessUntil([&] { return fDieseChanges >= before + 2; });
  }

  ~TSimulatedTern2() {
    fDriver.CloseConnection();
    fSim.Stop();
  }

 private:
  TSimProcess fSim;
  TSimTestTern2Driver fDriver;
  int fDieseChanges = 0;
};

void BM_Tern2FullReadBack(benchmark::State& state) {
  TSimulatedTern2 device;
  if (!device.Start()) {
    state.SkipWithError("korva-sim did not start");
    return;
  }
  for (auto _ : state) {
    if (!device.ReadBack()) {
      state.SkipWithError("the read-back did not complete");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 3855);
}
BENCHMARK(BM_Tern2FullReadBack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
