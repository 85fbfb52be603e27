#pragma once
// TEditLAN: the address editor: an IPv4 address and two ports set with the console's
// coders. A caller sets the values and which ports show, opens it modally and on OK
// reads the values back.

#include "kvFormConfig.h"
#include "kvFrame.h"

class TEditLANIP;
class TkvButton;
class TkvPageControl;
class TkvTunerCoder;

// TEditLANPort: the remote port on coder 1 and the local port on coder 4.
class TEditLANPort : public TkvFrame {
  Q_OBJECT
 public:
  explicit TEditLANPort(QWidget* parent = nullptr);

  qint32 GetRemotePort() const { return fRemotePort; }
  qint32 GetLocalPort() const { return fLocalPort; }
  // Clamped to 0..65535.
  void SetRemotePort(qint32 value);
  void SetLocalPort(qint32 value);
  qint32 GetDefaultRemotePort() const { return fDefaultRemotePort; }
  qint32 GetDefaultLocalPort() const { return fDefaultLocalPort; }
  // A default outside 0..65535 is refused (the default stays).
  void SetDefaultRemotePort(qint32 value);
  void SetDefaultLocalPort(qint32 value);
  bool GetShowRemotePort() const { return fShowRemotePort; }
  bool GetShowLocalPort() const { return fShowLocalPort; }
  void SetShowRemotePort(bool value);
  void SetShowLocalPort(bool value);
  // "Default": after "Are you sure ?", both ports to their defaults.
  void RestoreDefaults();

  TkvTunerCoder* TunerCoderRemotePort;
  TkvTunerCoder* TunerCoderLocalPort;
  TkvButton* BtnDefaultValues;

 private:
  qint32 fRemotePort = 10500;
  qint32 fLocalPort = 10500;
  qint32 fDefaultRemotePort = 10500;
  qint32 fDefaultLocalPort = 10500;
  bool fShowRemotePort = true;
  bool fShowLocalPort = true;
};

class TEditLAN : public TkvFormConfig {
  Q_OBJECT
 public:
  explicit TEditLAN(QWidget* parent = nullptr);
  void SetCoreVars(TkvCoreVars* coreVars) override;

  void SetIPAddress(const QString& value);
  QString GetIPAddress() const;
  void SetRemotePort(qint32 value);
  qint32 GetRemotePort() const;
  void SetLocalPort(qint32 value);
  qint32 GetLocalPort() const;
  void SetShowRemotePort(bool value);
  void SetShowLocalPort(bool value);

  TkvPageControl* PageControl;
  TEditLANIP* EditLANIP;
  TEditLANPort* EditLANPort;

 protected:
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PageChange(int index);
  void SetCoderLights();
};
