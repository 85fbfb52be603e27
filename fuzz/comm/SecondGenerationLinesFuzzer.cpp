// Received bytes through the second-generation reception path, with the Tern2 table: line
// assembly and its bound, the tokeniser, and the application of commands to array
// elements. The first input byte cuts the rest into reads of that many bytes.
//
//   fuzz_comm_second_generation -max_total_time=60 [corpus folder]

#include <QCoreApplication>
#include <cstdlib>

#include "KvDeviceDriver.h"
#include "Tern2VarTable.h"

namespace {

class TFuzzDeviceDriver : public TDeviceDriver {
 public:
  TFuzzDeviceDriver() { CreateVariables(Tern2VarTable); }

 protected:
  bool CheckConnectionAcknowledged() override { return true; }
  bool CheckQueryAllVarsDone() override { return true; }
  void SendConnectionRequest() override {}
  void SendQueryAllVars() override {}
};

// What the tokeniser promises: a name without digits or commas.
void CheckLine(QByteArrayView line) {
  TDeviceCommand command;
  if (!TDeviceComDriver::ParseLine(line, command)) return;
  for (char c : command.Name)
    if ((c >= '0' && c <= '9') || c == ',') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static TFuzzDeviceDriver driver;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  const qsizetype readSize = qsizetype(data[0]) * 64 + 1;
  for (qsizetype offset = 0; offset < input.size(); offset += readSize)
    driver.GetComDriver()->ProcessReceived(input.mid(offset, readSize));
  if (driver.GetComDriver()->GetReceptionBuffer().size() > TLineAssembler::kDefaultMaxPending) std::abort();
  for (const QByteArray& line : input.split('\n')) CheckLine(line);
  return 0;
}
