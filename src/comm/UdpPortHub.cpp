/*
 * Shares one bound UDP socket per local port among the receivers registered on it, kept in a map
 * keyed by local port. Subscribe binds the socket for a port's first receiver and hooks its
 * readyRead to ReadPending; Unsubscribe closes the socket and schedules its deletion when the last
 * receiver leaves. ReadPending matches each datagram's sender against the receivers' remote
 * address and port, and Send writes from a receiver's port to its remote. A receiver holds at most
 * one registration, because Subscribe first drops any earlier one.
 */
#include "UdpPortHub.h"

#include <QPointer>
#include <QUdpSocket>
#include <algorithm>

TUdpPortHub& TUdpPortHub::Instance() {
  static TUdpPortHub hub;
  return hub;
}

bool TUdpPortHub::Subscribe(IUdpReceiver* receiver, quint16 localPort, const QHostAddress& remote,
                            quint16 remotePort, QString& error) {
  // Dropping an earlier registration first may release that port's socket, so subscribing again to
  // the same port binds a fresh one.
  Unsubscribe(receiver);
  auto it = fPorts.find(localPort);
  if (it == fPorts.end()) {
    auto* socket = new QUdpSocket();
    // On failure the unbound socket is deleted and no port entry is made, so the map only ever
    // holds bound sockets.
    if (!socket->bind(QHostAddress::AnyIPv4, localPort)) {
      error = QString("Cannot bind UDP port %1 : %2").arg(localPort).arg(socket->errorString());
      delete socket;
      return false;
    }
    // The socket is the connection's context, so the handler goes away with the socket; the
    // captured localPort lets ReadPending find the entry.
    QObject::connect(socket, &QUdpSocket::readyRead, socket, [this, localPort, socket] { ReadPending(localPort, socket); });
    it = fPorts.emplace(localPort, TPort{socket, {}}).first;
  }
  it->second.subscribers.push_back({receiver, remote, remotePort});
  return true;
}

void TUdpPortHub::Unsubscribe(IUdpReceiver* receiver) {
  for (auto it = fPorts.begin(); it != fPorts.end(); ++it) {
    auto& subscribers = it->second.subscribers;
    const auto found = std::find_if(subscribers.begin(), subscribers.end(),
                                    [receiver](const TSubscriber& s) { return s.receiver == receiver; });
    if (found == subscribers.end()) continue;
    subscribers.erase(found);
    if (subscribers.empty()) {
      // Release the port now, so that a transport reopening at once can bind it again;
      // the object itself may be inside its own read handler, so it goes later.
      QUdpSocket* socket = it->second.socket;
      QObject::disconnect(socket, nullptr, nullptr, nullptr);
      socket->close();
      socket->deleteLater();
      fPorts.erase(it);
    }
    // A receiver is registered on one port at most, so the search ends after the first match.
    return;
  }
}

bool TUdpPortHub::IsSubscribed(const IUdpReceiver* receiver) const { return FindSubscriber(receiver) != nullptr; }

bool TUdpPortHub::Send(const IUdpReceiver* receiver, const QByteArray& data, QString& error) {
  quint16 localPort = 0;
  const TSubscriber* subscriber = FindSubscriber(receiver, &localPort);
  if (!subscriber) {
    error = "UDP port not open";
    return false;
  }
  QUdpSocket* socket = fPorts.at(localPort).socket;
  // A short write or a failure (-1) both count as errors.
  if (socket->writeDatagram(data, subscriber->remote, subscriber->remotePort) != data.size()) {
    error = socket->errorString();
    return false;
  }
  return true;
}

const TUdpPortHub::TSubscriber* TUdpPortHub::FindSubscriber(const IUdpReceiver* receiver, quint16* localPort) const {
  for (const auto& [port, entry] : fPorts) {
    for (const TSubscriber& s : entry.subscribers) {
      if (s.receiver != receiver) continue;
      if (localPort) *localPort = port;
      return &s;
    }
  }
  return nullptr;
}

void TUdpPortHub::ReadPending(quint16 localPort, QUdpSocket* rawSocket) {
  QPointer<QUdpSocket> socket(rawSocket);
  QByteArray buffer;
  while (socket && socket->hasPendingDatagrams()) {
    // Restored to the full read size on each turn, since the previous datagram shrank it to its
    // own size.
    buffer.resize(kMaxDatagramRead);
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 size = socket->readDatagram(buffer.data(), kMaxDatagramRead, &sender, &senderPort);
    if (size < 0) break;
    buffer.resize(size);

    // Receivers may close, reopen or delete themselves while they handle a datagram:
    // work on a copy of the list and check each one is still there before calling it.
    auto port = fPorts.find(localPort);
    // Stops reading when the port was released, or when it now holds a different socket after a
    // reopen.
    if (port == fPorts.end() || port->second.socket != socket) return;
    const std::vector<TSubscriber> subscribers = port->second.subscribers;
    bool delivered = false;
    for (const TSubscriber& s : subscribers) {
      // An IPv4-mapped IPv6 sender is compared as plain IPv4.
      if (senderPort != s.remotePort || !sender.isEqual(s.remote, QHostAddress::ConvertV4MappedToIPv4)) continue;
      delivered = true;
      if (IsSubscribed(s.receiver)) s.receiver->UdpDatagramReceived(buffer);
    }
    // A datagram that matched any receiver is never reported as a stray, even if that receiver has
    // since unsubscribed.
    if (delivered) continue;
    // The stray goes to every receiver still on the port, with the size actually read, which is at
    // most kMaxDatagramRead.
    for (const TSubscriber& s : subscribers)
      if (IsSubscribed(s.receiver)) s.receiver->UdpStrayDatagram(sender, senderPort, size);
  }
}
