#pragma once
// TFakeConsoleTransport: the console link's byte pipe without a console. It keeps what the
// driver writes and hands received bytes to the driver through its receiver; with CanOpen
// false it stands for a console that is not plugged in.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "KeyboardTransport.h"

class TFakeConsoleTransport : public IKeyboardTransport {
 public:
  bool Open(const QString& port, QString& error) override {
    if (!canOpen) {
      error = "no device";
      return false;
    }
    openedPort = port;
    open = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void Send(const QByteArray& bytes) override {
    written += bytes;
    if (onSend) onSend(bytes);
  }
  void SetDTR(bool raised) override { dtr.push_back(raised); }
  void SetReceiver(TReceiver receiver) override { this->receiver = std::move(receiver); }

  // The frames written since the last call, without their CR LF.
  QList<QByteArray> TakeFrames() {
    QList<QByteArray> frames = written.split('\n');
    frames.removeLast();
    for (QByteArray& frame : frames) {
      EXPECT_TRUE(frame.endsWith('\r')) << frame.constData();
      frame.chop(1);
    }
    written.clear();
    return frames;
  }

  bool canOpen = true;
  bool open = false;
  QString openedPort;
  QByteArray written;
  std::vector<bool> dtr;
  TReceiver receiver;
  std::function<void(const QByteArray&)> onSend;
};

// A factory for the core services that hands out one fake and keeps a pointer to it.
inline std::function<std::unique_ptr<IKeyboardTransport>()> FakeConsoleFactory(TFakeConsoleTransport** made,
                                                                               bool canOpen = true) {
  return [made, canOpen] {
    auto transport = std::make_unique<TFakeConsoleTransport>();
    transport->canOpen = canOpen;
    if (made) *made = transport.get();
    return transport;
  };
}
