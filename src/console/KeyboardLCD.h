#pragma once
// TLCD: one of the console's three small LCDs. It turns display requests into LCD commands
// and remembers what the LCD shows, so that repeated requests send nothing. What it
// remembers changes only when the command was really queued for the console.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>

class TLogUnit;

class TLCD {
 public:
  // The command sink: command code, address, data as hex digits; true when queued.
  using TSendCommand = std::function<bool(quint8 command, quint16 address, const QByteArray& hexData)>;

  static constexpr int kBitmapChunkSize = 31;
  // The chunk number travels in one byte.
  static constexpr int kMaxBitmapBytes = 255 * kBitmapChunkSize;

  explicit TLCD(int displayIndex, TSendCommand sendCmd = {}, TLogUnit* logger = nullptr);

  // STRING_CURSOR then STRING_DISPLAY, when forced or the text differs from the one shown
  // (the position is not compared). Coordinates are clamped to the 16-bit range.
  void DisplayString(QPoint position, const QString& text, bool force = false);
  // BITMAP_DISPLAY of a stored picture (number 0..255); forgets the string shown.
  void DisplayBitmap(int number, bool force = false);
  // Stores a picture in the console: BITMAP_LOAD_SIZE, then BITMAP_LOAD chunks of 31 bytes.
  // False (and nothing sent) for a number outside 0..255 or a picture too large.
  bool LoadBitmap(int number, const QImage& bitmap);
  // BARGRAPH_TYPE with the pattern byte (a TBargraphType value).
  void DisplayBargraph(int pattern, bool force = false);
  // Value 0..1023 (clamped) sent as the percentage Value * 100 div 1024.
  void UpdateBargraph(int value, bool force = false);

  // The console did not get a command of this LCD: forget what it would have shown.
  void ForgetCommand(quint8 command);

  // Column by column from the left, top page first, one byte per 8 rows (whole pages
  // only), top pixel in the most significant bit; a black pixel is a 1 bit.
  static QByteArray ConvertBitmapToString(const QImage& bitmap);

  int GetDisplayIndex() const { return fDisplayIndex; }
  void SetSendCmd(TSendCommand sendCmd) { fSendCmd = std::move(sendCmd); }
  void SetLogger(TLogUnit* logger) { fLogger = logger; }
  int GetCurrentBitmap() const { return fcurrentBitmap; }
  QString GetCurrentString() const { return fcurrentString; }
  int GetCurrentBargraphPattern() const { return fcurrentBargraphPattern; }
  int GetCurrentBargraphValue() const { return fcurrentBargraphValue; }

 private:
  bool Send(quint8 command, quint16 address, const QByteArray& hexData = {});

  int fDisplayIndex;
  TSendCommand fSendCmd;
  int fcurrentBitmap = -1;
  QString fcurrentString;
  int fcurrentBargraphPattern = -1;
  int fcurrentBargraphValue = -1;
  TLogUnit* fLogger;
};
