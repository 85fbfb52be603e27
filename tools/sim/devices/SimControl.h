#pragma once
// The control language of the device simulator: one command per line, one answer line per
// command ("ok ..." or "error ..."). The same commands come from the command line
// (--device), from a configuration file, from stdin and from the local control socket.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "SimUnit.h"

class TSimControl : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxUnits = 128;  // six 16-unit screens and then some
  static constexpr int kMaxFloodBytes = 1024 * 1024;

  explicit TSimControl(QObject* parent = nullptr) : QObject(parent) {}
  ~TSimControl() override;

  // Runs one control line and returns its answer line.
  QString Execute(const QString& line);

  static QString HelpText();

  // Parses "FAMILY:TRANSPORT[:ADDRESS[:PORT]][:key=value...]" into settings. A missing
  // address becomes 127.0.0.<ordinal + 1>; only loopback addresses are accepted.
  static bool ParseDeviceDefinition(const QString& definition, int ordinal, TSimUnitSettings& settings, QString* error);

  TSimUnit* Unit(const QString& name) const;
  int UnitCount() const { return static_cast<int>(fUnits.size()); }

  void SetVerbose(bool value) { fVerbose = value; }
  // The settle time of every tern2 unit, now and added later (timing NAME settle MS sets
  // one unit's); false outside 0..TSimTern2Unit::kMaxDurationMs.
  bool SetSettleTime(int ms);

 signals:
  void QuitRequested();

 private:
  static bool ParseRouterDefinition(const QStringList& parts, int ordinal, TSimUnitSettings& settings, QString* error);
  QString Add(const QString& definition);
  // "N[:ADDRESS[:PORT]][:name=PREFIX][:model=N]": N Tern2 units on consecutive loopback
  // addresses from ADDRESS (127.0.1.1), named PREFIX1..PREFIXN ("w").
  QString AddWall(const QString& definition);
  QString Timing(TSimUnit& unit, const QStringList& words);
  QString Remove(const QStringList& words);
  QString Get(TSimUnit& unit, const QStringList& words);
  QString Received(TSimUnit& unit, const QStringList& words);
  QString Set(TSimUnit& unit, const QStringList& words);
  QString Switch(TSimUnit& unit, const QString& what, const QStringList& words);
  QString Send(TSimUnit& unit, const QString& command, const QString& rest);
  QString Connection(TSimUnit& unit, const QString& command, const QStringList& words);

  // "PENA", "PENA[3]", "iK" is not a name; "15" and "15[2,1]" name a row by number.
  bool ParseVariable(const TSimUnit& unit, const QString& text, int& row, int& element, QString* error) const;

  void LogTraffic(const QString& unit, bool received, const QByteArray& bytes) const;

  std::vector<std::unique_ptr<TSimUnit>> fUnits;
  int fAdded = 0;
  bool fVerbose = false;
  int fSettleMs = 0;
};

// "\r", "\n", "\t", "\\", "\0" and "\xNN" in control text; false on a broken escape.
bool DecodeEscapes(const QString& text, QByteArray& bytes);
// Control characters of device traffic made visible for logs: "HP12\r\n" -> "HP12\r\n" text.
QString EscapeBytes(QByteArrayView bytes, int limit = 200);
// Microseconds as "<ms>.<us>", the console simulator's stamps.
QString StampText(qint64 timeUs);
