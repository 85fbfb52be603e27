#pragma once
// TUdpPortHub: one bound UDP socket per local port, shared by every transport that talks
// through that port (several devices of a screen usually answer to the same local port).
// Each datagram goes to the transports whose remote address and port sent it; a datagram
// from any other sender is reported to the port's transports as a stray and dropped.
// Main thread only, like everything that touches the devices.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>
#include <map>
#include <vector>

class QUdpSocket;

class IUdpReceiver {
 public:
  virtual ~IUdpReceiver() = default;
  // A datagram from this receiver's device (at most the hub's read size).
  virtual void UdpDatagramReceived(const QByteArray& data) = 0;
  // A datagram from a sender that no receiver of the port expects; it is dropped.
  virtual void UdpStrayDatagram(const QHostAddress& sender, quint16 senderPort, qsizetype size) = 0;
};

class TUdpPortHub {
 public:
  // At most this many bytes of a datagram are read; the rest of a longer one is lost.
  static constexpr qsizetype kMaxDatagramRead = 8192;

  static TUdpPortHub& Instance();

  // Binds the local port on any address (first subscriber) and registers the receiver for
  // datagrams from remote:remotePort. False with a reason when the port cannot be bound.
  bool Subscribe(IUdpReceiver* receiver, quint16 localPort, const QHostAddress& remote, quint16 remotePort,
                 QString& error);
  // Unregisters the receiver; the last one of a port releases the port at once.
  void Unsubscribe(IUdpReceiver* receiver);
  bool IsSubscribed(const IUdpReceiver* receiver) const;
  // Sends one datagram from the receiver's local port to its remote address and port.
  // False with a reason when the datagram could not be sent.
  bool Send(const IUdpReceiver* receiver, const QByteArray& data, QString& error);
  // Number of sockets bound at the moment (one per local port in use).
  int BoundPortCount() const { return int(fPorts.size()); }

 private:
  struct TSubscriber {
    IUdpReceiver* receiver;
    QHostAddress remote;
    quint16 remotePort;
  };
  struct TPort {
    QUdpSocket* socket = nullptr;
    std::vector<TSubscriber> subscribers;
  };

  TUdpPortHub() = default;
  void ReadPending(quint16 localPort, QUdpSocket* socket);
  const TSubscriber* FindSubscriber(const IUdpReceiver* receiver, quint16* localPort = nullptr) const;

  std::map<quint16, TPort> fPorts;
};
