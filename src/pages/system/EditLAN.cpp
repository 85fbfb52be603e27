/*
 * Builds the address editor as two frames on tabs of a page control: TEditLANIP for the address
 * and TEditLANPort for the two ports. TEditLAN forwards its getters and setters to those frames
 * and passes the core services on to them. Switching tabs marks which frame is displayed and
 * lights only the console keys that the displayed frame's coders use: all four for the address,
 * and keys 1 and 4 for the ports when those ports are shown. Hiding the form turns the four keys
 * off again.
 */
#include "EditLAN.h"

#include <QHideEvent>

#include "EditLANIP.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvPageControl.h"
#include "kvTunerCoder.h"

namespace {
// The highest value a 16-bit port can take; defaults beyond it are refused.
constexpr qint32 kMaxPort = 65535;
}

TEditLANPort::TEditLANPort(QWidget* parent)
    : TkvFrame(parent),
      TunerCoderRemotePort(new TkvTunerCoder(this)),
      TunerCoderLocalPort(new TkvTunerCoder(this)),
      BtnDefaultValues(new TkvButton(QStringLiteral("Default"), this)) {
  setObjectName(QStringLiteral("EditLANPort"));
  resize(600, 480);
  TunerCoderRemotePort->setObjectName(QStringLiteral("TunerCoderRemotePort"));
  TunerCoderRemotePort->setToolTip(QStringLiteral("Remote Port"));
  TunerCoderRemotePort->setGeometry(20, 20, 400, 70);
  TunerCoderRemotePort->SetCoderNumber(1);
  TunerCoderRemotePort->SetValue(fRemotePort);
  // Each tuner's changes are copied into the port field, so the getters never read the widgets.
  TunerCoderRemotePort->SetOnChange([this](TkvTunerCoder* tuner) { fRemotePort = tuner->GetValue(); });
  TunerCoderLocalPort->setObjectName(QStringLiteral("TunerCoderLocalPort"));
  TunerCoderLocalPort->setToolTip(QStringLiteral("Local Port"));
  TunerCoderLocalPort->setGeometry(20, 110, 400, 70);
  TunerCoderLocalPort->SetCoderNumber(4);
  TunerCoderLocalPort->SetValue(fLocalPort);
  TunerCoderLocalPort->SetOnChange([this](TkvTunerCoder* tuner) { fLocalPort = tuner->GetValue(); });
  BtnDefaultValues->setObjectName(QStringLiteral("BtnDefaultValues"));
  BtnDefaultValues->setGeometry(440, 20, 140, 60);
  BtnDefaultValues->SetOnClickAddon([this](TkvButton*) { RestoreDefaults(); });
}

void TEditLANPort::SetRemotePort(qint32 value) {
  TunerCoderRemotePort->SetValue(value);
  // The field is read back from the tuner rather than taken from the argument, so it holds
  // whatever value the tuner kept.
  fRemotePort = TunerCoderRemotePort->GetValue();
}

void TEditLANPort::SetLocalPort(qint32 value) {
  TunerCoderLocalPort->SetValue(value);
  fLocalPort = TunerCoderLocalPort->GetValue();
}

void TEditLANPort::SetDefaultRemotePort(qint32 value) {
  // A default outside 0..65535, such as -1 or 70000, is ignored and the previous default stays.
  if (value >= 0 && value <= kMaxPort) fDefaultRemotePort = value;
}

void TEditLANPort::SetDefaultLocalPort(qint32 value) {
  if (value >= 0 && value <= kMaxPort) fDefaultLocalPort = value;
}

void TEditLANPort::SetShowRemotePort(bool value) {
  fShowRemotePort = value;
  TunerCoderRemotePort->setVisible(value);
}

void TEditLANPort::SetShowLocalPort(bool value) {
  fShowLocalPort = value;
  TunerCoderLocalPort->setVisible(value);
}

void TEditLANPort::RestoreDefaults() {
  IkvDialogs* dialogs = fCoreVars ? fCoreVars->GetDialogs() : nullptr;
  // Without dialogs the question cannot be asked, so nothing is restored; any answer but Yes also
  // leaves both ports unchanged.
  if (!dialogs || dialogs->ShowMessage(QStringLiteral("Are you sure ?"), amtQuestion, amcYes | amcNo) != mrYes) return;
  SetRemotePort(fDefaultRemotePort);
  SetLocalPort(fDefaultLocalPort);
}

// The two frames are created without a parent and then placed on their tab widgets, and addTab
// gives the page control those tabs.
TEditLAN::TEditLAN(QWidget* parent)
    : TkvFormConfig(parent), PageControl(new TkvPageControl(this)), EditLANIP(new TEditLANIP), EditLANPort(new TEditLANPort) {
  setObjectName(QStringLiteral("EditLAN"));
  SetHelpPageURL(QStringLiteral("Help_12.html"));
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
  PageControl->setTabPosition(QTabWidget::West);
  auto* tabIP = new QWidget;
  tabIP->setObjectName(QStringLiteral("TabIP"));
  EditLANIP->setParent(tabIP);
  EditLANIP->SetDefaultIP(QStringLiteral("192.168.0.10"));
  auto* tabPorts = new QWidget;
  tabPorts->setObjectName(QStringLiteral("TabPorts"));
  EditLANPort->setParent(tabPorts);
  EditLANPort->SetDefaultRemotePort(10500);
  EditLANPort->SetDefaultLocalPort(10500);
  PageControl->addTab(tabIP, QStringLiteral("IP Address"));
  PageControl->addTab(tabPorts, QStringLiteral("Ports"));
  // Each tab change updates the frames' displayed flags and the key lights.
  PageControl->SetOnChange([this](TkvPageControl*, int index) { PageChange(index); });
}

void TEditLAN::SetCoreVars(TkvCoreVars* coreVars) {
  TkvFormConfig::SetCoreVars(coreVars);
  // The frames sit inside the page control, not directly on the page.
  EditLANIP->SetCoreVars(coreVars);
  EditLANPort->SetCoreVars(coreVars);
}

void TEditLAN::SetIPAddress(const QString& value) { EditLANIP->SetIP(value); }
QString TEditLAN::GetIPAddress() const { return EditLANIP->GetIP(); }
void TEditLAN::SetRemotePort(qint32 value) { EditLANPort->SetRemotePort(value); }
qint32 TEditLAN::GetRemotePort() const { return EditLANPort->GetRemotePort(); }
void TEditLAN::SetLocalPort(qint32 value) { EditLANPort->SetLocalPort(value); }
qint32 TEditLAN::GetLocalPort() const { return EditLANPort->GetLocalPort(); }
void TEditLAN::SetShowRemotePort(bool value) { EditLANPort->SetShowRemotePort(value); }
void TEditLAN::SetShowLocalPort(bool value) { EditLANPort->SetShowLocalPort(value); }

void TEditLAN::FormShow() {
  TkvFormConfig::FormShow();
  // The page control's signals are blocked while the form returns to the first tab, and PageChange
  // is called directly so the flags and lights are set once, from here.
  const QSignalBlocker quiet(PageControl);
  PageControl->setCurrentIndex(0);
  PageChange(0);
}

void TEditLAN::PageChange(int index) {
  EditLANIP->SetDisplayed(index == 0);
  EditLANPort->SetDisplayed(index == 1);
  // The lights follow the page just chosen, so they are set after both displayed flags.
  SetCoderLights();
}

void TEditLAN::SetCoderLights() {
  const bool address = EditLANIP->GetDisplayed();
  const bool ports = EditLANPort->GetDisplayed();
  // Key 1 drives the first octet or the remote port, and key 4 the fourth octet or the local port;
  // keys 2 and 3 serve the address only. A hidden port leaves its key dark.
  SetKeyUsable(kkSettingsSet1, address || (ports && EditLANPort->GetShowRemotePort()), false);
  SetKeyUsable(kkSettingsSet2, address, false);
  SetKeyUsable(kkSettingsSet3, address, false);
  SetKeyUsable(kkSettingsSet4, address || (ports && EditLANPort->GetShowLocalPort()), false);
}

void TEditLAN::hideEvent(QHideEvent* event) {
  // A spontaneous hide comes from the window system, not from the form closing, so only the form's
  // own hide turns the four keys off.
  if (!event->spontaneous())
    for (const int key : {kkSettingsSet1, kkSettingsSet2, kkSettingsSet3, kkSettingsSet4}) SetKeyUsable(key, false, false);
  TkvFormConfig::hideEvent(event);
}
