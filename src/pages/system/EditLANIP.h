#pragma once
// TEditLANIP: an IPv4 address set with the console's coders 1 to 4, one octet each.
// It is the system configuration's "Network" page and the address tab of TEditLAN.

#include <QString>

#include "kvFrame.h"

class QLabel;
class TkvButton;
class TkvTunerCoder;

class TEditLANIP : public TkvFrame {
  Q_OBJECT
 public:
  explicit TEditLANIP(QWidget* parent = nullptr);

  // Exactly four dot-separated decimal numbers 0..255; any other text changes nothing.
  void SetIP(const QString& value);
  QString GetIP() const;
  void SetDefaultIP(const QString& value) { fDefaultIP = value; }
  const QString& GetDefaultIP() const { return fDefaultIP; }
  // "Default": after "Are you sure ?", the default address (when it is one).
  void RestoreDefault();

  TkvTunerCoder* TunerCoderIP[4];
  QLabel* LblIP[4];
  TkvButton* BtnDefault;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RefreshLabels();

  QString fDefaultIP = QStringLiteral("192.168.0.10");
};
