#include "KvDeviceCom.h"

#include <algorithm>

#include <QPointer>

#include "ComText.h"
#include "LogUnit.h"

TDeviceComDriver::TDeviceComDriver(QObject* parent) : QObject(parent) {
  fTransport.SetComPort("1");
  fTransport.SetOnReceived([this](const QByteArray& data) { ProcessReceived(data); });
  fTransport.SetOnTCPFailure([this](const QString&) {
    if (fOnConnectionError) fOnConnectionError(this);
  });
  fTransport.SetOnTCPConnected([this] {
    if (fOnConnected) fOnConnected(this);
  });
  fTransport.SetLogHandler([this](const QString& tag, const QString& text) { Log(tag, text); });
}

TDeviceComDriver::~TDeviceComDriver() {
  fTransport.SetOnReceived(nullptr);
  fTransport.SetOnTCPFailure(nullptr);
  fTransport.SetOnTCPConnected(nullptr);
  fTransport.SetLogHandler(nullptr);
  fTransport.CloseAll();
}

bool TDeviceComDriver::Open() { return fTransport.Open(); }
void TDeviceComDriver::Close() { fTransport.Close(); }

bool TDeviceComDriver::Send(const QByteArray& text) {
  if (!GetOpened() || text.isEmpty()) return false;
  return fTransport.Send(text);
}

void TDeviceComDriver::ChangeSetting(const std::function<void()>& apply, const TNotifyEvent& changed) {
  const bool wasOpen = GetOpened();
  if (wasOpen) Close();
  apply();
  if (changed) changed(this);
  if (wasOpen) Open();
}

void TDeviceComDriver::SetConType(TConnectionType value) {
  ChangeSetting([&] { fTransport.SetConType(value); }, fConTypeChange);
}

void TDeviceComDriver::SetConMode(TConnectionMode value) {
  fConMode = value;
  if (fConModeChange) fConModeChange(this);
}

void TDeviceComDriver::SetComPort(const QString& value) {
  ChangeSetting([&] { fTransport.SetComPort(value); }, nullptr);
}

void TDeviceComDriver::SetIPLocalPort(int value) {
  ChangeSetting([&] { fTransport.SetIPLocalPort(value); }, fOnIPLocalPortChange);
}

void TDeviceComDriver::SetIPRemoteAddress(const QString& value) {
  ChangeSetting([&] { fTransport.SetIPRemoteAddress(value); }, fOnIPRemoteAddressChange);
}

void TDeviceComDriver::SetIPRemotePort(int value) {
  ChangeSetting([&] { fTransport.SetIPRemotePort(value); }, fOnIPRemotePortChange);
}

void TDeviceComDriver::ProcessReceived(const QByteArray& data) {
  receptionBuffer.Append(data);
  if (fConMode == cmVAR) {
    QPointer<TDeviceComDriver> self(this);
    ParseReception();
    if (!self) return;
  }
  if (const qsizetype dropped = receptionBuffer.DiscardOverflow())
    Log("Overflow", QString("%1 bytes without a line end discarded").arg(dropped));
  if (fOnReceptionDone) fOnReceptionDone(this);
}

void TDeviceComDriver::ParseReception() {
  QPointer<TDeviceComDriver> self(this);
  // The command's name and indices keep their storage from line to line. The line itself
  // is a view into the buffer: it is read before any handler runs (a handler may process
  // events and receive more).
  QByteArrayView line;
  TDeviceCommand command;
  while (self && receptionBuffer.TakeLine(line)) {
    if (ParseLine(line, command)) {
      if (fOnCommandReceived) fOnCommandReceived(this, command.Name, command.ListIndex, command.Value);
    } else if (fOnDebugReceived) {
      fOnDebugReceived(this, line.toByteArray());
    }
  }
}

bool TDeviceComDriver::ParseLine(QByteArrayView line, TDeviceCommand& command) {
  // InsertToken: the comma goes before the first digit (the last character excepted),
  // or before the last character when there is none: "iK2,1,13" -> "iK,2,1,13",
  // "READY" -> "READ,Y".
  qsizetype split = line.size() - 1;
  for (qsizetype i = 0; i + 1 < line.size(); ++i) {
    if (line[i] >= '0' && line[i] <= '9') {
      split = i;
      break;
    }
  }
  if (split < 0) return false;  // an empty line
  const QByteArrayView name = line.first(split);
  // A comma before the first digit would make a digit-free part, never an integer.
  if (name.contains(',')) return false;
  const QByteArrayView rest = line.sliced(split);

  // Split the rest at the commas; a trailing empty part is not a part. The last part is
  // the value, the ones before it are the list indices.
  // Resizing an unshared array keeps its storage: no allocation per line.
  command.Name.resize(name.size());
  std::copy(name.begin(), name.end(), command.Name.data());
  command.ListIndex.clear();
  int number = 0;
  qsizetype start = 0;
  bool haveValue = false;
  while (start < rest.size()) {
    qsizetype comma = rest.indexOf(',', start);
    const bool last = comma < 0;
    if (last) comma = rest.size();
    if (!ComText::ParseInteger(rest.sliced(start, comma - start), number)) return false;
    if (haveValue) command.ListIndex.push_back(command.Value);
    command.Value = number;
    haveValue = true;
    start = comma + 1;
  }
  return haveValue;
}

void TDeviceComDriver::Log(const QString& tag, const QString& text) const { KvLog(fLogUnit, tag, text); }
