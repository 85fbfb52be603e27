#pragma once
// TLineAssembler: collects received bytes and hands out the complete lines that end in
// CR LF, oldest first. The text still waiting for its line end is bounded: a device that
// streams without ever ending a line cannot make the console's memory grow.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class TLineAssembler {
 public:
  static constexpr qsizetype kDefaultMaxPending = 8192;

  explicit TLineAssembler(qsizetype maxPending = kDefaultMaxPending) : fMaxPending(maxPending) {}

  // Appends received bytes; NUL bytes are dropped, the rest is kept.
  void Append(QByteArrayView data);

  // Takes the oldest complete line, without its CR LF; false when none is complete.
  bool TakeLine(QByteArray& line);
  // The same without a copy: the view stays valid until the next Append, KeepLast,
  // DiscardOverflow or Clear.
  bool TakeLine(QByteArrayView& line);

  // Keeps only the last `count` bytes of what is waiting (the first generation trims
  // unterminated text to its last ten characters). Returns how many bytes were dropped.
  qsizetype KeepLast(qsizetype count);

  // Applies the bound: when more than the maximum is waiting, the oldest bytes go.
  // Returns how many bytes were dropped (0 when within the bound).
  qsizetype DiscardOverflow() { return KeepLast(fMaxPending); }

  // The text not yet handed out (complete lines included).
  QByteArrayView Pending() const { return QByteArrayView(fData).sliced(fStart); }
  qsizetype PendingSize() const { return fData.size() - fStart; }
  bool HasLine() const { return FindLineEnd() >= 0; }
  void Clear();
  qsizetype MaxPending() const { return fMaxPending; }

 private:
  void Compact();
  // Where the oldest complete line's CR LF starts, -1 when there is none.
  qsizetype FindLineEnd() const;

  QByteArray fData;
  qsizetype fStart = 0;  // bytes before fStart were handed out already
  qsizetype fMaxPending;
};
