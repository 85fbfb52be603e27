#pragma once
// The byte pipe under the console link: the serial port on the console, a fake in tests.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TComPort2;
class TLogUnit;

class IKeyboardTransport {
 public:
  using TReceiver = std::function<void(const QByteArray& bytes)>;

  virtual ~IKeyboardTransport() = default;
  // False with a reason when the device cannot be opened.
  virtual bool Open(const QString& port, QString& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void Send(const QByteArray& bytes) = 0;
  // The console's reset line.
  virtual void SetDTR(bool raised) = 0;
  virtual void SetReceiver(TReceiver receiver) = 0;
};

// The console's serial line: 115200 baud, 8 data bits, no parity, raw reception.
class TKeyboardSerialTransport : public IKeyboardTransport {
 public:
  static constexpr quint32 kBaud = 115200;

  explicit TKeyboardSerialTransport(TLogUnit* logger = nullptr);
  ~TKeyboardSerialTransport() override;

  bool Open(const QString& port, QString& error) override;
  void Close() override;
  bool IsOpen() const override;
  void Send(const QByteArray& bytes) override;
  void SetDTR(bool raised) override;
  void SetReceiver(TReceiver receiver) override;

  TComPort2& ComPort() { return *fComPort; }

 private:
  std::unique_ptr<TComPort2> fComPort;
};
