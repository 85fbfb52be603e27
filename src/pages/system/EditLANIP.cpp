/*
 * Builds an IPv4 address editor from four tuner coders, one per octet, each held to 0..255, with a
 * row of labels that shows the address as dotted numbers. SetIP splits a text address into the
 * tuners, GetIP joins the tuners back into text, and RestoreDefault asks before putting the
 * default address back. The labels follow the tuners through each tuner's change handler, and are
 * also refreshed from the tuners after SetIP and on every show.
 */
#include "EditLANIP.h"

#include <QLabel>
#include <QShowEvent>

#include "UtilsNetwork.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvDialogs.h"
#include "kvForm.h"
#include "kvTunerCoder.h"

TEditLANIP::TEditLANIP(QWidget* parent) : TkvFrame(parent), BtnDefault(new TkvButton(QStringLiteral("Default"), this)) {
  setObjectName(QStringLiteral("EditLANIP"));
  resize(600, 480);
  // Tuner i uses coder i + 1 and sits 80 pixels below the last one: the third tuner (i = 2) uses
  // coder 3 at y 100.
  for (int i = 0; i < 4; ++i) {
    auto* tuner = new TkvTunerCoder(this);
    tuner->setObjectName(QStringLiteral("TunerCoderIP%1").arg(i + 1));
    tuner->setToolTip(QStringLiteral("IP Address [%1]").arg(i + 1));
    tuner->setGeometry(20, 20 + 80 * i, 400, 70);
    tuner->SetCoderNumber(i + 1);
    tuner->SetMini(0);
    tuner->SetMaxi(255);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("LblIP%1").arg(i + 1));
    label->setGeometry(60 + 120 * i, 360, 80, 40);
    label->setAlignment(Qt::AlignCenter);
    // Each label after the first gets a dot just left of it: for i = 1 the label starts at x 180
    // and its dot at x 160.
    if (i > 0) (new QLabel(QStringLiteral("."), this))->setGeometry(40 + 120 * i, 360, 20, 40);
    // The handler captures the label it updates, so each tuner changes only its own octet's label.
    tuner->SetOnChange([label](TkvTunerCoder* changed) { label->setText(QString::number(changed->GetValue())); });
    TunerCoderIP[i] = tuner;
    LblIP[i] = label;
  }
  BtnDefault->setObjectName(QStringLiteral("BtnDefault"));
  BtnDefault->setGeometry(440, 20, 140, 60);
  BtnDefault->SetOnClickAddon([this](TkvButton*) { RestoreDefault(); });
  // Gives the tuners and labels a starting address before any caller sets one.
  SetIP(QStringLiteral("192.168.0.10"));
}

void TEditLANIP::SetIP(const QString& value) {
  int ip[4];
  // Text that does not split into four octets leaves the tuners and labels as they were.
  if (!SplitIPAddress(value, ip[0], ip[1], ip[2], ip[3])) return;
  for (int i = 0; i < 4; ++i) TunerCoderIP[i]->SetValue(ip[i]);
  RefreshLabels();
}

QString TEditLANIP::GetIP() const {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(TunerCoderIP[0]->GetValue())
      .arg(TunerCoderIP[1]->GetValue())
      .arg(TunerCoderIP[2]->GetValue())
      .arg(TunerCoderIP[3]->GetValue());
}

void TEditLANIP::RestoreDefault() {
  // An invalid default is dropped before the question, so the operator is never asked about a
  // change that cannot be made.
  if (!IsIPv4Address(fDefaultIP)) return;
  IkvDialogs* dialogs = fCoreVars ? fCoreVars->GetDialogs() : nullptr;
  // Without dialogs the question cannot be asked: nothing changes.
  if (!dialogs || dialogs->ShowMessage(QStringLiteral("Are you sure ?"), amtQuestion, amcYes | amcNo) != mrYes) return;
  SetIP(fDefaultIP);
}

void TEditLANIP::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  RefreshLabels();
}

void TEditLANIP::RefreshLabels() {
  // The labels are rebuilt from the tuners' values, so they match the tuners even when no change
  // handler ran.
  for (int i = 0; i < 4; ++i) LblIP[i]->setText(QString::number(TunerCoderIP[i]->GetValue()));
}
