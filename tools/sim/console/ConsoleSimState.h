#pragma once
// What the simulated console holds and shows: key and section lamps, colour intensity, the
// three LCDs, the positions of its controls, the chaser and the firmware identity. The PC's
// display commands land here; the link behaviour (answers, faults) lives in TConsoleSimulator.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <map>

#include "IntelHex.h"
#include "KeyboardConsts.h"

// One of the console's small LCDs.
struct TConsoleSimLcd {
  QByteArray Text;  // the last string written, drawn at the cursor
  quint16 CursorX = 0;
  quint16 CursorY = 0;
  int ShownBitmap = -1;  // -1: no bitmap on screen
  int BargraphType = -1;
  int BargraphValue = -1;
  std::map<int, QByteArray> Bitmaps;  // stored bitmaps by number
};

class TConsoleSimState {
 public:
  static constexpr int kLcdCount = 3;
  static constexpr int kTBarCount = 1;
  static constexpr int kCoderCount = 5;
  static constexpr int kJoystickAxisCount = 3;
  // Bitmap memory per stored bitmap: the most the PC can send (255 chunks of 31 bytes).
  static constexpr int kMaxBitmapBytes = 255 * 31;
  static constexpr quint8 kPowerOnIntensity = 7;
  static constexpr quint8 kJoystickRestPosition = 128;

  TConsoleSimState() { PowerOn(); }

  // Back to what the console shows after power-on; the firmware identity is kept.
  void PowerOn();

  // Applies a display command from the PC. Returns an empty text when the command changed
  // the console (or needs no change), otherwise why it was ignored (for the frame log).
  QString ApplyDisplayCommand(const TIntelHexCommand& command);

  // Lamps and LCDs.
  std::array<TKeyLight, kKeyboardKeyCount> KeyLights{};
  std::array<TSectionLight, kKeyboardSectionCount> SectionLights{};
  std::array<quint8, kColorChannelCount> ColorIntensity{};
  std::array<TConsoleSimLcd, kLcdCount> Lcds{};
  int BitmapChunkSize = 31;

  // Controls, as the operator left them.
  std::array<bool, kKeyboardKeyCount> KeyPressed{};
  quint16 TBarPosition = 0;
  std::array<quint8, kJoystickAxisCount> JoystickAxes{};
  bool JoystickButton = false;

  // Light chaser.
  bool ChaserRunning = false;
  quint8 ChaserPattern = 0;

  // Firmware identity, answered to the PC's requests.
  QByteArray Version = QByteArray::fromHex("0105");
  QByteArray Checksum = QByteArray::fromHex("5A3C");
  QByteArray ID = QByteArray::fromHex("4B560001");
  quint16 Dev = 0x0001;
  quint8 UpdateMajor = 1;
  quint8 UpdateMinor = 0;
  quint16 Options = 0;
  bool Error = false;

  // Reports, one line per item, for the control channel (empty for an index out of range).
  QString DescribeKeyLight(int key) const;
  QString DescribeSection(int section) const;
  QString DescribeIntensity() const;
  QString DescribeLcd(int index) const;
  QStringList DescribeLitKeys() const;   // only keys with a lamp on
  QStringList DescribeControls() const;  // keys held, T-bar, joystick
};

// Printable form of bytes from the wire: quotes, backslashes and control bytes escaped.
QString ConsoleSimEscape(QByteArrayView bytes);
