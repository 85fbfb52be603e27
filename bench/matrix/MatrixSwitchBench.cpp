// Timed tool: how long a screen's switching call takes to reach a router. A korva-sim Extron
// router runs in a child process on loopback TCP; each of 1000 switches is timed from the
// call until the router's answer to that very route is back. The round trip bounds the
// one-way time from above (the screen then waits 500 to 750 ms; the command must not add to
// it). Prints median, p99 and max; exit status 1 when the p99 is 5 ms or more.
//
//   bench_matrix_switch [COUNT]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchStats.h"
#include "BenchWait.h"
#include "MatrixMultiDriver.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
  const QString address = QStringLiteral("127.0.%1.4").arg(100 + QCoreApplication::applicationPid() % 150);

  QProcess sim;
  QByteArray simOut;
  sim.start(QStringLiteral(KORVA_SIM_PROGRAM),
            {"devices", "--device", "matrix:tcp:" + address + ":10500:model=Extron_Matrix_Switcher_1616:id=1:name=r"});
  if (!sim.waitForStarted(5000) || !ProcessUntil([&] { return (simOut += sim.readAllStandardOutput()).contains("ok ready"); })) {
    std::fprintf(stderr, "korva-sim did not start: %s\n", simOut.constData());
    return 2;
  }

  TMatrixMultiDriver routers;
  TMatrixDevice* router = routers.AddMatrix("r", Extron_Matrix_Switcher_1616, 1, address, 10500);
  // Answers are not interpreted; raw mode only lets the tool see the router's answer arrive.
  router->GetDriver()->SetConMode(cmRAW);
  QByteArray answers;
  router->SetOnReceived([&](TMatrixDevice*, const QByteArray& bytes) { answers += bytes; });
  if (!ProcessUntil([&] { return router->GetDriver()->GetConnectionInfo() == ciReady; }, 10000)) {
    std::fprintf(stderr, "the router was not ready\n");
    return 2;
  }

  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(count));
  QElapsedTimer timer;
  for (int i = 0; i < count; ++i) {
    const int input = i % 16 + 1;
    const int output = (i / 16) % 16 + 1;
    const QByteArray expected = "ROUTE IN" + QByteArray::number(input) + " OUT" + QByteArray::number(output) + "\r\n";
    answers.clear();
    timer.start();
    if (routers.SwitchSource(1, input, output) == 0) return std::fprintf(stderr, "switch %d refused\n", i), 2;
    if (!ProcessUntil([&] { return answers.contains(expected); }, 2000))
      return std::fprintf(stderr, "no answer to switch %d (%s)\n", i, answers.constData()), 2;
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  routers.Clear();
  sim.terminate();
  sim.waitForFinished(3000);

  std::sort(ms.begin(), ms.end());
  const double p99 = Percentile(ms, 0.99);
  const auto over5 = std::count_if(ms.begin(), ms.end(), [](double t) { return t >= 5.0; });
  std::printf("matrix switch, Extron over loopback, %d switches: median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms, "
              "%ld at 5 ms or more (target p99 < 5 ms: %s)\n",
              count, Percentile(ms, 0.5), Percentile(ms, 0.9), p99, ms.back(), static_cast<long>(over5),
              p99 < 5.0 ? "met" : "NOT met");
  return p99 < 5.0 ? 0 : 1;
}
