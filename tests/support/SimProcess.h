#pragma once
// korva-sim as a child process, driven through its control channel on stdin and stdout: the
// simulated console ("console", on a pseudo-terminal) or simulated devices ("devices", on
// loopback sockets). A test that starts it depends on the korva-sim target.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class TSimProcess {
 public:
  TSimProcess() = default;
  ~TSimProcess() { Stop(); }
  TSimProcess(const TSimProcess&) = delete;
  TSimProcess& operator=(const TSimProcess&) = delete;

  // The build tree's korva-sim.
  static QString Program();

  // "korva-sim console --quit-on-eof extraArgs": true once it offers its port.
  bool StartConsole(const QStringList& extraArgs = {});
  // "korva-sim devices arguments": true once it is ready; its "ok added ..." lines are kept.
  bool StartDevices(const QStringList& arguments);
  void Stop();

  bool Running() const { return fProcess.state() == QProcess::Running; }
  // The console's pseudo-terminal.
  const QString& Port() const { return fPort; }
  // The console's web panel, "http://ADDRESS:PORT/?token=TOKEN", when started with --panel.
  const QString& PanelUrl() const { return fPanelUrl; }
  // "d1 tern2 tcp 127.0.0.2:10500" for each device, in order.
  const QStringList& Added() const { return fAdded; }
  // Why the start failed.
  const QString& Error() const { return fError; }

  // Runs one control command; returns its answer line ("ok ..." / "error ..."), or an empty
  // text when none came in time. Detail lines before it go to details (indent removed).
  QString Command(const QString& line, QStringList* details = nullptr, int timeoutMs = 5000);
  // Sends a command without waiting for its answer: a step that runs inside the program's
  // loops must not wait there, since the program may open a box (a nested loop, holding
  // that wait) while the answer is on its way. The answers are read in order later.
  void Post(const QString& line);
  // The answers of the posted commands, in order, waiting at most timeoutMs for each.
  QStringList TakePostedAnswers(int timeoutMs = 5000);
  // The value of "key=value" (or key="quoted value") in an answer line.
  static QString Field(const QString& line, const QString& key);

  // Milliseconds of the monotonic clock the simulator stamps its answers with.
  static double NowMs();
  // The time an "ok ... at <ms>" answer carries; negative when it has none.
  static double AnswerTimeMs(const QString& answer);
  // The reads of a "received NAME stamped" answer: when each arrived (ms of the same
  // monotonic clock) and its bytes as the simulator escapes them; empty for another answer.
  struct TArrival {
    double TimeMs = 0;
    QString Text;
  };
  static QList<TArrival> StampedArrivals(const QString& answer);
  // Processes events until done() or timeoutMs; wakes at once on input, never sleeps blindly.
  static bool WaitFor(const std::function<bool()>& done, int timeoutMs);

 private:
  bool Start(const QStringList& arguments);
  bool ReadLine(QString& line, int timeoutMs);

  QProcess fProcess;
  QByteArray fBuffer;
  QString fPort;
  QString fPanelUrl;
  QStringList fAdded;
  QString fError;
  bool fQuitsOnEndOfInput = false;
  int fUnanswered = 0;  // posted commands whose answers have not been read
  QStringList fPostedAnswers;
};

// A loopback address of its own for each simulated device, so that tests running side by
// side never meet: 127.<from the process id>.<counter>.2.
QString UniqueLoopbackAddress();
