// The reference program of the rest benchmarks: one 25 ms timer with an empty handler, in
// Qt's event loop, until killed.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [] {});
  tick.start(25);
  return app.exec();
}
