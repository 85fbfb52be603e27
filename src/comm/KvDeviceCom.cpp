#include "KvDeviceCom.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <limits>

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
  // One pass over the line, with no call per character or part: a read-back brings
  // thousands of lines in one chunk.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  if (begin == end) return false;  // an empty line
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // InsertToken: the comma goes before the first digit (the last character excepted),
  // or before the last character when there is none: "iK2,1,13" -> "iK,2,1,13",
  // "READY" -> "READ,Y".
  const char* split = end - 1;
  for (const char* p = begin; p + 1 < end; ++p) {
    if (isDigit(*p)) {
      split = p;
      break;
    }
  }
  const qsizetype nameSize = split - begin;
  // A comma before the first digit would make a digit-free part, never an integer.
  if (nameSize > 0 && std::memchr(begin, ',', std::size_t(nameSize))) return false;

  // Split the rest at the commas; a trailing empty part is not a part. Each part is an
  // integer (an optional sign and at least one digit, within int); the last part is the
  // value, the ones before it are the list indices.
  // The name is copied only when it differs from the last line's (a read-back reports one
  // variable's elements in a row); resizing an unshared array keeps its storage.
  if (command.Name.size() != nameSize || !std::equal(begin, split, command.Name.constData())) {
    command.Name.resize(nameSize);
    std::copy(begin, split, command.Name.data());
  }
  command.ListIndex.clear();
  bool haveValue = false;
  for (const char* p = split; p < end;) {
    bool negative = false;
    if (*p == '+' || *p == '-') {
      negative = *p == '-';
      ++p;
    }
    const quint64 limit =
        negative ? quint64(std::numeric_limits<int>::max()) + 1u : quint64(std::numeric_limits<int>::max());
    quint64 magnitude = 0;
    const char* const digits = p;
    for (; p < end && *p != ','; ++p) {
      if (!isDigit(*p)) return false;
      magnitude = magnitude * 10 + quint64(*p - '0');
      if (magnitude > limit) return false;  // also stops the sum long before it could overflow
    }
    if (p == digits) return false;  // an empty part or a lone sign
    if (haveValue) command.ListIndex.push_back(command.Value);
    command.Value = negative ? int(-qint64(magnitude)) : int(magnitude);
    haveValue = true;
    if (p < end) ++p;  // the comma
  }
  return haveValue;
}

void TDeviceComDriver::Log(const QString& tag, const QString& text) const { KvLog(fLogUnit, tag, text); }
