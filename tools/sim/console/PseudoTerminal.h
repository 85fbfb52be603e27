#pragma once
// TPseudoTerminal: the master side of a pseudo-terminal in raw mode, standing in for the
// console's serial line. The PC opens the slave path like any serial port. As on a real line,
// bytes written while no program holds the port open are lost rather than kept for later,
// and what the PC does not read in time is bounded.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QSocketNotifier;

class TPseudoTerminal : public QObject {
  Q_OBJECT
 public:
  // Bytes waiting for a PC that reads slowly; more is refused.
  static constexpr qsizetype kMaxQueuedBytes = 16 * 1024 * 1024;
  static constexpr int kPeerPollMs = 10;

  explicit TPseudoTerminal(QObject* parent = nullptr);
  ~TPseudoTerminal() override;

  bool Open(QString* error);
  QString GetSlavePath() const { return fSlavePath; }
  // True while a program holds the slave side open.
  bool GetPeerConnected() const { return fPeerConnected; }

  // Queues bytes for the PC; false (with the reason) when they are dropped.
  bool Write(const QByteArray& bytes, QString* reason);

  std::function<void(QByteArrayView)> OnReceive;
  std::function<void(bool connected)> OnPeerChanged;

 private:
  void ReadAvailable();
  void FlushQueue();
  void CheckPeer();
  void SetPeerConnected(bool connected);
  bool SlaveHungUp() const;

  int fMaster = -1;
  QString fSlavePath;
  QSocketNotifier* fReadNotifier = nullptr;
  QSocketNotifier* fWriteNotifier = nullptr;
  QTimer fPeerPoll;
  QByteArray fQueue;
  qsizetype fQueueStart = 0;  // bytes of fQueue already written
  bool fPeerConnected = false;
};
