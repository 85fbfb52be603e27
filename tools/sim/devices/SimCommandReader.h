#pragma once
// Splits the console's unterminated command stream into commands, the way a device reads it:
// first generation, an optional decimal value then a request code ("128H", "H");
// second generation, comma-separated numbers then a request code ("2,1,13iK", "2,1iK").
// Request codes are prefix-free, so the code that matches is the only one. Bytes that start
// no command are skipped and counted; the pending text never grows past kMaxPending.

#include <QByteArray>
#include <vector>

#include "SimProtocol.h"

struct TSimCommand {
  int Row = -1;
  std::vector<quint32> Numbers;  // list indices then the value; the device tells which is which
};

class TSimCommandReader {
 public:
  static constexpr int kMaxPending = 4096;
  static constexpr int kMaxDigits = 9;   // more cannot be a 16-bit value or an index
  static constexpr int kMaxNumbers = 5;  // three dimensions and a value, with room to spare

  explicit TSimCommandReader(const TSimProtocol& protocol) : fProtocol(&protocol) {}

  // Appends received bytes and returns the commands they complete, in order.
  std::vector<TSimCommand> Feed(QByteArrayView bytes);

  void Clear() {
    fPending.clear();
    fFramePending.clear();
  }
  const QByteArray& Pending() const { return fPending; }
  qint64 SkippedBytes() const { return fSkipped; }

  // For units that frame the stream by their own rules (the matrix routers): the bytes of
  // the command begun on this peer's stream, and the bytes they skipped.
  QByteArray& FramePending() { return fFramePending; }
  void CountSkipped(qint64 bytes) { fSkipped += bytes; }

 private:
  enum class TStep { Command, NeedMore, Skip };
  TStep ReadOne(int& pos, TSimCommand& command) const;

  const TSimProtocol* fProtocol;
  QByteArray fPending;
  QByteArray fFramePending;
  qint64 fSkipped = 0;
};
