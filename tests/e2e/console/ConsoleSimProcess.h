#pragma once
// korva-sim console as a child process, driven through its control channel on stdin/stdout.
// Shared by the console end-to-end tests and the console benchmark.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

#include "IntelHex.h"

// One entry of the simulator's frame log.
struct TSimLogEntry {
  double Ms = 0;          // monotonic clock, milliseconds
  bool Received = false;  // from the PC
  bool IsFrame = false;   // a decoded frame (not junk or a port notice)
  TIntelHexCommand Command;
  QString Line;  // as printed
};

class TConsoleSimProcess {
 public:
  TConsoleSimProcess() = default;
  ~TConsoleSimProcess();
  TConsoleSimProcess(const TConsoleSimProcess&) = delete;
  TConsoleSimProcess& operator=(const TConsoleSimProcess&) = delete;

  // Starts "program console --quit-on-eof extraArgs" and reads the port it offers (and the
  // panel's address when extraArgs ask for the panel).
  bool Start(const QString& program, const QStringList& extraArgs, QString* error);
  QString Port() const { return fPort; }
  QString PanelUrl() const { return fPanelUrl; }
  bool Running() const { return fProcess.state() == QProcess::Running; }

  // Runs one control command; returns its final line ("ok ..." / "error ..."), or an empty
  // text when none came in time. Detail lines go to details (indent removed).
  QString Command(const QString& line, QStringList* details = nullptr, int timeoutMs = 5000);
  // The frame log, parsed.
  QList<TSimLogEntry> Log();
  // Received frames of the log with this code.
  QList<TSimLogEntry> Received(int code);

  // Milliseconds of the monotonic clock the simulator stamps with.
  static double NowMs();
  // The time an "ok ... at <ms>" answer carries; negative when it has none.
  static double AnswerTimeMs(const QString& answer);
  // Processes events until done() or timeoutMs; wakes at once on input, never sleeps blindly.
  static bool WaitFor(const std::function<bool()>& done, int timeoutMs);

 private:
  bool ReadLine(QString& line, int timeoutMs);

  QProcess fProcess;
  QByteArray fBuffer;
  QString fPort;
  QString fPanelUrl;
};
