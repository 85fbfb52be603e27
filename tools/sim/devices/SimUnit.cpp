/*
 * Builds one simulated unit from its settings: the device state, an optional matrix router, the
 * Tern2 operations for that family, and a transport of the chosen kind. The transport calls
 * Receive for every read. Receive first records the bytes, then either gives them to the router or
 * turns them into commands run on the device. Record keeps a bounded copy of what arrived, with
 * arrival marks whose sizes always add up to that copy, and ReceivedArrivals cuts the copy apart
 * along those marks. Reboot and the two text lines work over the same members.
 */
#include "SimUnit.h"

#include <algorithm>

#include "SimClock.h"

TSimUnit::TSimUnit(const TSimUnitSettings& settings)
    : fSettings(settings), fDevice(settings.Family, settings.ModelCode), fSilent(settings.Silent) {
  fDevice.SetEcho(settings.Echo);
  if (settings.RouterModel >= 0)
    fRouter = std::make_unique<TSimRouter>(static_cast<TMatrixSupported>(settings.RouterModel), settings.RouterId);
  AttachFamilyBehaviour();
  const TSimProtocol& protocol = fDevice.Protocol();
  auto handler = [this](TSimCommandReader& reader, QByteArrayView bytes) { return Receive(reader, bytes); };
  switch (settings.Transport) {
    case TSimTransportKind::Tcp:
      fTransport = CreateTcpTransport(protocol, handler, settings.Address, settings.Port);
      break;
    case TSimTransportKind::Udp:
      fTransport = CreateUdpTransport(protocol, handler, settings.Address, settings.Port);
      break;
    case TSimTransportKind::Pty:
      fTransport = CreatePtyTransport(protocol, handler, settings.LinkPath);
      break;
  }
  // Both signals are passed on with the unit's name added, so one listener can serve several
  // units.
  connect(fTransport.get(), &TSimTransport::Traffic, this,
          [this](bool received, const QByteArray& bytes) { emit Traffic(Name(), received, bytes); });
  connect(fTransport.get(), &TSimTransport::Note, this, [this](const QString& text) { emit Note(Name(), text); });
}

void TSimUnit::AttachFamilyBehaviour() {
  if (fSettings.Family != TSimFamily::Tern2) return;
  // What an operation reports when it ends goes out unasked, unless the unit is silent.
  fTern2 = std::make_unique<TSimTern2Unit>(fDevice, [this](const QByteArray& report) {
    // fSilent is read each time a report is due, so SetSilent also holds back reports of
    // operations already running.
    if (!fSilent) SendOwn(report);
  });
}

bool TSimUnit::Start(QString* error) { return fTransport->Start(error); }

QByteArray TSimUnit::Receive(TSimCommandReader& reader, QByteArrayView bytes) {
  // Recording comes before the silent check, so bytes a silent unit drops still show up in
  // Received().
  Record(bytes);
  if (fSilent) return {};
  // A router unit takes the raw bytes and the reader itself, so the device and its counters are
  // never touched.
  if (fRouter) return fRouter->Receive(reader, bytes);
  QByteArray answer;
  // One read can yield no command or several; their answers are joined in order into one reply.
  for (const TSimCommand& command : reader.Feed(bytes)) {
    const QByteArray echo = fDevice.Execute(command);
    // A Tern2 unit reports what the set changed (busy, usable size) before answering it.
    if (fTern2) answer += fTern2->AfterCommand(command);
    answer += echo;
  }
  return answer;
}

void TSimUnit::Record(QByteArrayView bytes) {
  if (bytes.isEmpty()) return;
  // The marks cover fReceived exactly, before and after.
  qsizetype marked = fReceived.size() + bytes.size();
  fReceivedArrivals.push_back({MonotonicNowUs(), bytes.size()});
  // Here the new bytes alone fill the record, so the old bytes and the head of the new bytes are
  // all counted as dropped. For example, with 100 bytes kept and 70000 arriving, dropped grows by
  // 100 + 70000 - 65536 = 4564.
  if (bytes.size() >= kMaxRecordedBytes) {
    fReceivedDropped += fReceived.size() + bytes.size() - kMaxRecordedBytes;
    fReceived = bytes.last(kMaxRecordedBytes).toByteArray();
  } else {
    // For example, with 65530 bytes kept and 10 arriving, 4 bytes are removed from the front,
    // leaving exactly 65536.
    const qsizetype excess = fReceived.size() + bytes.size() - kMaxRecordedBytes;
    if (excess > 0) {
      fReceived.remove(0, excess);
      fReceivedDropped += excess;
    }
    fReceived.append(bytes);
  }
  // The oldest marks give way as their bytes do.
  while (marked > fReceived.size()) {
    TArrivalMark& oldest = fReceivedArrivals.front();
    const qsizetype excess = std::min(oldest.Size, marked - fReceived.size());
    oldest.Size -= excess;
    marked -= excess;
    if (oldest.Size == 0) fReceivedArrivals.pop_front();
  }
}

std::vector<TSimUnit::TArrival> TSimUnit::ReceivedArrivals() const {
  std::vector<TArrival> arrivals;
  // at moves along fReceived by the mark sizes. Because those sizes add up to the record, each
  // mid() takes whole bytes, and no byte is left out.
  qsizetype at = 0;
  for (const TArrivalMark& mark : fReceivedArrivals) {
    arrivals.push_back({mark.TimeUs, fReceived.mid(at, mark.Size)});
    at += mark.Size;
  }
  return arrivals;
}

void TSimUnit::Reboot() {
  // Reboot leaves the received record, the dropped count and the transport's byte counters as they
  // were.
  fTransport->ClosePeers();
  fDevice.ResetToDefaults();
  if (fRouter) fRouter->Reset();
  if (fTern2) fTern2->Reset();
}

QString TSimUnit::Summary() const {
  if (fRouter)
    return QStringLiteral("%1 matrix %2 id=%3 %4")
        .arg(Name(), MatrixMemberName(fRouter->Model()))
        .arg(fRouter->Id())
        .arg(fTransport->Where());
  return QStringLiteral("%1 %2 %3").arg(Name(), fDevice.Protocol().FamilyName(), fTransport->Where());
}

QString TSimUnit::StateLine() const {
  auto onOff = [](bool value) { return value ? QStringLiteral("on") : QStringLiteral("off"); };
  // A router line reports the router's model, id and command counters in place of the model code
  // and echo.
  if (fRouter)
    return QStringLiteral(
               "%1 matrix %2 id=%3 %4 peers=%5 silent=%6 rx=%7 tx=%8 skipped=%9 commands=%10 refused=%11 "
               "crosspoints=%12 recorded=%13 dropped=%14")
        .arg(Name(), MatrixMemberName(fRouter->Model()))
        .arg(fRouter->Id())
        .arg(fTransport->Where())
        .arg(fTransport->PeerCount())
        .arg(onOff(fSilent))
        .arg(fTransport->BytesReceived())
        .arg(fTransport->BytesSent())
        .arg(fTransport->BytesSkipped())
        .arg(fRouter->Commands())
        .arg(fRouter->Refused())
        .arg(fRouter->CrosspointsText())
        .arg(fReceived.size())
        .arg(fReceivedDropped);
  // A switcher line takes its counts from the device.
  const TSimDevice::TCounters& c = fDevice.Counters();
  return QStringLiteral(
             "%1 %2 model=%3 %4 peers=%5 silent=%6 echo=%7 rx=%8 tx=%9 skipped=%10 sets=%11 queries=%12 "
             "refused=%13 readbacks=%14 recorded=%15 dropped=%16")
      .arg(Name(), fDevice.Protocol().FamilyName())
      .arg(fDevice.ModelCode())
      .arg(fTransport->Where())
      .arg(fTransport->PeerCount())
      .arg(onOff(fSilent), onOff(fDevice.Echo()))
      .arg(fTransport->BytesReceived())
      .arg(fTransport->BytesSent())
      .arg(fTransport->BytesSkipped())
      .arg(c.Sets)
      .arg(c.Queries)
      .arg(c.Refused)
      .arg(c.ReadBacks)
      .arg(fReceived.size())
      .arg(fReceivedDropped);
}
