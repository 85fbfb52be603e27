#pragma once
// TConsoleSimControl: the simulator's line-based control protocol. One line in, one final
// line out: "ok ..." or "error <reason>". Commands that print more (state, log, help) give
// their detail lines first, each indented by two spaces, so that a script reads up to the
// first line starting with "ok" or "error".

#include <QString>
#include <QStringList>
#include <functional>

class TConsoleSimulator;

struct TConsoleSimReply {
  QStringList Details;  // printed before the final line, indented
  QString Final;        // "ok ..." or "error ..."
  int WaitMs = 0;       // "wait": the channel holds the final line and later commands this long
  bool Quit = false;
};

class TConsoleSimControl {
 public:
  // Longest control line taken (a raw frame of 255 data bytes is about 520 characters).
  static constexpr int kMaxLineLength = 65536;
  static constexpr int kMaxFloodBytes = 16 * 1024 * 1024;
  static constexpr int kMaxTBarBatch = 64;
  static constexpr int kMaxWaitMs = 600000;

  // linkStatus describes the serial side ("port /dev/pts/5 peer=connected").
  TConsoleSimControl(TConsoleSimulator& simulator, std::function<QString()> linkStatus);

  TConsoleSimReply Execute(const QString& line);
  // One line per command: syntax and what it does.
  static QStringList HelpLines();

 private:
  struct TCommand {
    const char* Name;
    const char* Syntax;
    const char* Help;
    TConsoleSimReply (TConsoleSimControl::*Run)(const QStringList& args);
  };
  static const TCommand kCommands[];
  static const TCommand* FindCommand(const QString& name);

  TConsoleSimReply Help(const QStringList& args);
  TConsoleSimReply Status(const QStringList& args);
  TConsoleSimReply State(const QStringList& args);
  TConsoleSimReply Light(const QStringList& args);
  TConsoleSimReply Section(const QStringList& args);
  TConsoleSimReply Lcd(const QStringList& args);
  TConsoleSimReply Bitmap(const QStringList& args);
  TConsoleSimReply Intensity(const QStringList& args);
  TConsoleSimReply Press(const QStringList& args);
  TConsoleSimReply Release(const QStringList& args);
  TConsoleSimReply Tap(const QStringList& args);
  TConsoleSimReply TBar(const QStringList& args);
  TConsoleSimReply Coder(const QStringList& args);
  TConsoleSimReply Joystick(const QStringList& args);
  TConsoleSimReply Error(const QStringList& args);
  TConsoleSimReply Frame(const QStringList& args);
  TConsoleSimReply Raw(const QStringList& args);
  TConsoleSimReply Bytes(const QStringList& args);
  TConsoleSimReply Bad(const QStringList& args);
  TConsoleSimReply Flood(const QStringList& args);
  TConsoleSimReply Silent(const QStringList& args);
  TConsoleSimReply NotReady(const QStringList& args);
  TConsoleSimReply Nack(const QStringList& args);
  TConsoleSimReply WrongAck(const QStringList& args);
  TConsoleSimReply Normal(const QStringList& args);
  TConsoleSimReply Chaser(const QStringList& args);
  TConsoleSimReply Reset(const QStringList& args);
  TConsoleSimReply Firmware(const QStringList& args);
  TConsoleSimReply Log(const QStringList& args);
  TConsoleSimReply Wait(const QStringList& args);
  TConsoleSimReply Quit(const QStringList& args);

  TConsoleSimReply SetKeyCommand(const QStringList& args, bool pressed, const char* verb);
  TConsoleSimReply FaultCommand(const QStringList& args, int kind, const char* name);
  // "ok <what> at <time>" once the bytes went out, "error not sent: ..." otherwise.
  TConsoleSimReply Sent(bool sent, const QString& what, const QString& reason) const;

  TConsoleSimulator& fSimulator;
  std::function<QString()> fLinkStatus;
};
