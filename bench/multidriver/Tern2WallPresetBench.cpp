// One preset assignment on a 16-unit Tern2 wall, as the take engine runs it on a tick:
// per unit the assignment of the three kinds, the optimisation, the empty layers, the load
// of seven layers and the keying, computed and queued in the drivers. The units are
// loopback peers that went through the handshake; they read and never answer, so the
// drivers hold what the console would have in flight and in their buffers. Log units are
// active, as during a show.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "BenchWait.h"
#include "LogCommander.h"
#include "Tern2MultiDriver.h"

namespace {

constexpr int kUnits = 16;

// A unit that answers the handshake (model 71, an empty read-back) and reads everything else.
class THandshakePeer {
 public:
  explicit THandshakePeer(const QHostAddress& address) {
    fServer.listen(address, 0);
    QObject::connect(&fServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = fServer.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
          const QByteArray bytes = socket->readAll();
          if (bytes.contains('?')) socket->write("DEV71\r\n");
          if (bytes.contains("1#")) socket->write("#1\r\n#0\r\n");
        });
      }
    });
  }
  quint16 Port() const { return fServer.serverPort(); }

 private:
  QTcpServer fServer;
};

void BM_Tern2WallPresetAssignment(benchmark::State& state) {
  QTemporaryDir logs;
  TLogCommander commander(true, logs.path());
  std::vector<std::unique_ptr<THandshakePeer>> peers;
  TTern2MultiDriver wall(QStringLiteral("Screen1"), &commander);
  const QHostAddress local(QHostAddress::LocalHost);
  for (int i = 0; i < kUnits; ++i) {
    peers.push_back(std::make_unique<THandshakePeer>(local));
    wall.AddDevice();
    TDeviceComDriver* com = wall.GetItem(i)->GetDriver()->GetComDriver();
    com->SetConType(ctTCP);
    com->SetIPRemoteAddress(local.toString());
    com->SetIPRemotePort(peers.back()->Port());
  }
  wall.SetActivated(true);
  if (!ProcessUntil([&] { return wall.CheckDevicesReady(false); }, 20000)) {
    state.SkipWithError("the wall did not come up");
    return;
  }
  wall.SetDevicesVarFilter(false, false, false);

  auto queued = [&] {
    std::size_t sets = 0;
    for (int i = 0; i < kUnits; ++i) {
      const TTern2Driver* driver = wall.GetItem(i)->GetDriver();
      sets += driver->GetCommandHistory().size() + driver->GetCommandSendBuffer().size();
    }
    return sets;
  };
  auto clearQueues = [&] {
    for (int i = 0; i < kUnits; ++i) {
      wall.GetItem(i)->GetDriver()->ClearCommandHistory();
      wall.GetItem(i)->GetDriver()->ClearCommandSendBuffer();
    }
  };

  int round = 0;
  std::size_t setsPerPreset = 0;
  for (auto _ : state) {
    // Values change from one preset to the next, so that no set is one the unit holds.
    const int v = ++round % 2;
    TIntegerList liveIds, liveSources, liveInputs, frameIds, logoIds;
    for (int k = 0; k < 4; ++k) {
      liveIds.Add(10 * v + k);
      liveSources.Add(k + v);
      liveInputs.Add(k + 1);
    }
    frameIds.Add(40 + v);
    logoIds.Add(50 + v);
    logoIds.Add(52 + v);
    const QStringList liveTags{"bg", "a", "b", "c"};
    for (int d = 0; d < kUnits; ++d) {
      wall.SetDeviceAssignPresetElementsToLayers(d, 0, 2, 1, liveIds, liveTags, liveSources, liveInputs);
      wall.SetDeviceAssignPresetElementsToLayers(d, 0, 2, 2, frameIds, {"f"}, {}, {});
      wall.SetDeviceAssignPresetElementsToLayers(d, 0, 2, 3, logoIds, {"l1", "l2"}, {}, {});
    }
    wall.SetDevicesOptimizePresetElementsAssignment(false, 2);
    wall.SetDevicesPresetEmpty(false, 2, 2);
    for (int layer = 0; layer < 7; ++layer) {
      wall.SetDevicesPresetLayerInput(false, 2, layer, 1, (layer + v) % 8 + 1);
      wall.SetDevicesPresetLayerSource(false, 2, layer, layer + v + 1);
      wall.SetDevicesPresetLayerPosition(false, 2, layer, QPoint(10 * layer + v + 1, -v - 1));
      wall.SetDevicesPresetLayerSize(false, 2, layer, QPoint(640 + v, 480 + v));
      wall.SetDevicesPresetLayerMaskPosition(false, 2, layer, QPoint(100 + v, 100 + v));
      wall.SetDevicesPresetLayerMaskSize(false, 2, layer, QPoint(10 + v, 10 + v));
      wall.SetDevicesPresetLayerTransition(false, 2, layer, 3 + v, 20 + v, 4 + v, 30 + v);
      wall.SetDevicesPresetLayerBorder(false, 2, layer, 1, QPoint(3 + v, 4 + v), 60 + v, 70 + v, 1 + v);
      wall.SetDevicesPresetLayerAlpha(false, 2, layer, 90 + v);
      wall.SetDevicesPresetLayerFreeze(false, 2, layer, v == 1);
    }
    wall.SetDevicesPresetKeyingEnable(false, 2, v == 1);
    wall.SetDevicesPresetKeyingSource(false, 2, 1 + v);

    state.PauseTiming();
    setsPerPreset = queued();
    clearQueues();
    QCoreApplication::processEvents();  // the peers read what was written
    state.ResumeTiming();
  }
  state.counters["sets"] = double(setsPerPreset);
  state.counters["per_set"] = benchmark::Counter(double(setsPerPreset), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
  wall.SetActivated(false);
}
BENCHMARK(BM_Tern2WallPresetAssignment)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
