// Received bytes through the first-generation reception path, with the Tern table: line
// assembly, the ten-character trimming, report matching, array elements chosen by index
// variables. The first input byte cuts the rest into reads of that many bytes.
//
//   fuzz_comm_first_generation -max_total_time=60 [corpus folder]

#include <QCoreApplication>
#include <cstdlib>

#include "ComDriver.h"
#include "TernVarTable.h"

namespace {

class TFuzzComDriver : public TComDriver {
 public:
  TFuzzComDriver() { CreateVariables(TernVarTable); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a match promises: the line is the answer code followed by digits only.
void CheckMatch(const TComDriver& driver, const QByteArray& line) {
  quint16 value = 0;
  bool outOfRange = false;
  const int index = driver.MatchReportLine(line, value, outOfRange);
  if (index < 0) return;
  const QByteArray& answer = driver.GetVarData(index)->GetAnswer();
  if (!line.startsWith(answer) || line.size() == answer.size()) std::abort();
  for (qsizetype i = answer.size(); i < line.size(); ++i)
    if (!IsDigit(line[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static TFuzzComDriver driver;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const qsizetype readSize = qsizetype(data[0]) + 1;
  for (qsizetype offset = 0; offset < input.size(); offset += readSize) driver.ProcessReceived(input.mid(offset, readSize));
  for (const QByteArray& line : input.split('\n')) CheckMatch(driver, line.endsWith('\r') ? line.chopped(1) : line);
  return 0;
}
