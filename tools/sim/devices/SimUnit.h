#pragma once
// One simulated device as the operator sees it: a name, the device state and the transport
// it is reached on, plus the misbehaviours that the control channel can switch on.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "SimDevice.h"
#include "SimRouter.h"
#include "SimTern2Unit.h"
#include "SimTransport.h"

struct TSimUnitSettings {
  QString Name;
  TSimFamily Family = TSimFamily::Tern2;
  TSimTransportKind Transport = TSimTransportKind::Tcp;
  QHostAddress Address;
  quint16 Port = 10500;
  quint16 ModelCode = 0;
  QString LinkPath;  // pseudo-terminal only
  bool Echo = true;
  bool Silent = false;
  // A matrix router of that model (TMatrixSupported) and id; -1 for a switcher. The Tern-
  // series router is a Tern unit and keeps -1.
  int RouterModel = -1;
  int RouterId = 1;
};

class TSimUnit : public QObject {
  Q_OBJECT
 public:
  explicit TSimUnit(const TSimUnitSettings& settings);

  bool Start(QString* error);

  const QString& Name() const { return fSettings.Name; }
  TSimDevice& Device() { return fDevice; }
  // The router this unit plays; nullptr for a switcher.
  TSimRouter* Router() const { return fRouter.get(); }
  const TSimDevice& Device() const { return fDevice; }
  TSimTransport& Transport() { return *fTransport; }

  // A silent device reads and drops everything and answers nothing.
  bool Silent() const { return fSilent; }
  void SetSilent(bool value) { fSilent = value; }

  // Bytes the device sends of its own accord (a changed value, junk, a flood).
  void SendOwn(const QByteArray& bytes) { fTransport->SendToPeers(bytes); }

  // The operations of a Tern2 unit; nullptr for the other families.
  TSimTern2Unit* Tern2() { return fTern2.get(); }

  // Values back to defaults and connections dropped, as after a power cycle.
  void Reboot();

  // Every byte the device received from any peer, oldest first, silent or not, so that a
  // test can check exactly what reached each unit. The record keeps the newest
  // kMaxRecordedBytes; older bytes are dropped and counted.
  static constexpr qsizetype kMaxRecordedBytes = 64 * 1024;
  const QByteArray& Received() const { return fReceived; }
  qint64 ReceivedDropped() const { return fReceivedDropped; }
  void ClearReceived() {
    fReceived.clear();
    fReceivedArrivals.clear();
    fReceivedDropped = 0;
  }
  // The same bytes as they arrived: each read with the time it arrived, in microseconds of
  // the monotonic clock (the clock the console simulator stamps its frames with, so times
  // compare across the two). Together they are exactly Received().
  struct TArrival {
    qint64 TimeUs = 0;
    QByteArray Bytes;
  };
  std::vector<TArrival> ReceivedArrivals() const;

  // "d1 tern2 model=71 tcp 127.0.0.2:10500 peers=1 silent=off echo=on rx=.. tx=.. ..."
  QString StateLine() const;
  // "d1 tern2 tcp 127.0.0.2:10500"
  QString Summary() const;

 signals:
  void Traffic(const QString& unit, bool received, const QByteArray& bytes);
  void Note(const QString& unit, const QString& text);

 private:
  void AttachFamilyBehaviour();
  QByteArray Receive(TSimCommandReader& reader, QByteArrayView bytes);
  void Record(QByteArrayView bytes);

  TSimUnitSettings fSettings;
  TSimDevice fDevice;
  std::unique_ptr<TSimRouter> fRouter;
  std::unique_ptr<TSimTransport> fTransport;
  std::unique_ptr<TSimTern2Unit> fTern2;
  bool fSilent;
  QByteArray fReceived;
  // When each piece of fReceived arrived and how long it is, oldest first.
  struct TArrivalMark {
    qint64 TimeUs;
    qsizetype Size;
  };
  std::deque<TArrivalMark> fReceivedArrivals;
  qint64 fReceivedDropped = 0;
};
