// Korva Keyboard Updater (rehearsal): loads the firmware image of its package into the
// simulated console over the serial line named by the inherited settings (KORVA_INI,
// [COM] Port). Exit 0 when the console took the image, 1 otherwise.
//   "Korva Keyboard Updater" -s -x      (the arguments are the real updater's; ignored)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <cstdio>

#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "kvProgramSettings.h"

namespace {

constexpr quint8 kFirmwareBegin = 90;
constexpr quint8 kFirmwareEnd = 91;
constexpr int kAnswerLimitMs = 3000;
constexpr int kMaxImageRecords = 70000;

class TFirmwareLink {
 public:
  explicit TFirmwareLink(QSerialPort& port) : fPort(port) {}

  // Sends one frame and waits for its acknowledgement; a NACK or silence fails. The
  // answer frames that come first are kept in fAnswers.
  bool Send(const QByteArray& frame) {
    TIntelHexCommand sent;
    if (!IntelHexCmdDecodeOk(frame, sent)) return false;
    fPort.write(frame + "\r\n");
    if (!fPort.waitForBytesWritten(kAnswerLimitMs)) return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kAnswerLimitMs) {
      QByteArray text;
      while (fReader.NextFrame(text)) {
        TIntelHexCommand answer;
        if (!IntelHexCmdDecodeOk(text, answer)) continue;
        if (answer.CommandType == KORVA_CMD_NACK || answer.CommandType == KORVA_CMD_NOT_READY) return false;
        if (answer.CommandType == KORVA_CMD_ACK && !answer.Data.isEmpty() && quint8(answer.Data[0]) == sent.CommandType)
          return true;
        fAnswers << answer;
      }
      if (fPort.waitForReadyRead(100)) fReader.Append(fPort.readAll());
    }
    return false;
  }

  QList<TIntelHexCommand> fAnswers;

 private:
  QSerialPort& fPort;
  TIntelHexFrameReader fReader;
};

int Fail(const char* reason) {
  std::fprintf(stderr, "Korva Keyboard Updater: %s\n", reason);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const TkvProgramSettings settings = TkvProgramSettings::FromDefaultFile();

  QFile imageFile(QCoreApplication::applicationDirPath() + QStringLiteral("/firmware/KV800.hex"));
  if (!imageFile.open(QIODevice::ReadOnly)) return Fail("no firmware image in the package");
  QList<QByteArray> records;
  quint16 sum = 0;
  while (!imageFile.atEnd() && records.size() < kMaxImageRecords) {
    const QByteArray line = imageFile.readLine(kIntelHexMaxFrameChars + 2).trimmed();
    if (line.isEmpty()) continue;
    TIntelHexCommand record;
    if (!IntelHexCmdDecodeOk(line, record)) return Fail("the firmware image is damaged");
    if (record.CommandType == 0)
      for (const char byte : record.Data) sum = quint16(sum + quint8(byte));
    records << line.toUpper();
  }

  QSerialPort port(settings.ComPort());
  port.setBaudRate(115200);
  if (!port.open(QIODevice::ReadWrite)) return Fail("the console's serial port cannot be opened");
  TFirmwareLink link(port);
  if (!link.Send(IntelHexCmdEncode(kFirmwareBegin, 0))) return Fail("the console does not take a firmware load");
  for (const QByteArray& record : records)
    if (!link.Send(record)) return Fail("the console refused a record");
  link.fAnswers.clear();
  if (!link.Send(IntelHexCmdEncode(kFirmwareEnd, 0, QByteArray(1, char(sum >> 8)) + QByteArray(1, char(sum & 0xFF)))))
    return Fail("the console did not confirm the end of the load");
  for (const TIntelHexCommand& answer : link.fAnswers)
    if (answer.CommandType == kFirmwareEnd && !answer.Data.isEmpty())
      return answer.Data[0] == 1 ? 0 : Fail("the console kept its old firmware");
  return Fail("the console did not report the load");
}
