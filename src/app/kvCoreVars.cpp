/*
 * Builds and holds the program's core services. The constructor loads the setup and users, starts
 * the log commander and configures the console keyboard driver. Later calls go through this one
 * object for the current user and show, the console clock, device addresses, the PC's network
 * address and the external display. Data-file problems met during loading are stored as notices
 * before the log exists, replayed into a log unit of their own once it does, and shown through the
 * dialogs once those are installed. Splash and message calls do nothing while no dialogs object is
 * set.
 */
#include "kvCoreVars.h"

#include <QDate>
#include <QDateTime>
#include <QDir>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "LogCommander.h"
#include "UtilsNetwork.h"
#include "kvDialogs.h"
#include "kvFileUtils.h"
#include "kvSystem.h"
#include "kvTimer.h"
#include "kvUser.h"
#include "kvVersion.h"

namespace {
// Set through KvSetCoreVars and cleared by the destructor of the object it points to, so
// KvCoreVars returns null once that object is gone.
TkvCoreVars* gCoreVars = nullptr;

const QString kLoopbackAddress = QStringLiteral("127.0.0.1");

// Addresses compare as numbers: "10.0.0.01" is "10.0.0.1"; a text that is no address
// matches nothing.
std::optional<quint32> ParseAddress(const QString& text) {
  int a = 0, b = 0, c = 0, d = 0;
  // When SplitIPAddress refuses the text, nullopt is returned, which compares unequal to every
  // parsed address.
  if (!SplitIPAddress(text, a, b, c, d)) return std::nullopt;
  return (quint32(a) << 24) | (quint32(b) << 16) | (quint32(c) << 8) | quint32(d);
}

bool SameAddress(const QString& left, const QString& right) {
  const auto l = ParseAddress(left);
  // Both texts must parse, so an unparsable left side gives false even when the right side is the
  // same text.
  return l && l == ParseAddress(right);
}

// An empty address or the loopback address counts as having no LAN. SetLocalIPAddress uses this
// both to excuse an unchanged address and to warn.
bool NoNetwork(const QString& localAddress) { return localAddress.isEmpty() || localAddress == kLoopbackAddress; }

// The result always lies in 0..divisor-1 for a positive divisor, unlike %: FloorMod(-5, 60) is 55,
// where -5 % 60 is -5.
int FloorMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }
}  // namespace

TkvCoreVars* KvCoreVars() { return gCoreVars; }
void KvSetCoreVars(TkvCoreVars* coreVars) { gCoreVars = coreVars; }

TkvCoreVars::TkvCoreVars(const TkvProgramSettings& settings, QObject* owner,
                         const TKeyboardTransportFactory& transportFactory)
    : QObject(owner),
      fSettings(settings),
      fOnBoard(settings.OnBoard()),
      fAppPath(GetApplicationDirectory()),
      fDataPath(settings.DataPath()),
      fUsbPath(settings.UsbPath()) {
  // An empty function installs the real pause, so fPause is callable before
  // ConfigureMultipleDisplay ever runs.
  SetPause({});
  QDir().mkpath(fDataPath);

  fBot = std::make_unique<TkvIdleBot>();

  fSetup = std::make_unique<TkvSetup>();
  QString setupProblem;
  // At this point fFileLog is still null, so FileNotice only stores the text for the replay below.
  if (!fSetup->LoadFromFile(TkvSetup::FilePathIn(fDataPath), &setupProblem)) FileNotice(setupProblem);

  fUsers = std::make_unique<TkvUserList>();
  fUsers->SetDataPath(fDataPath);
  // Problems the user list finds reach FileNotice, both during this load and later while the
  // object lives. The destructor removes this callback before the list goes.
  fUsers->SetOnFileNotice([this](const QString& text) { FileNotice(text); });
  fUsers->LoadAtStart(GetAdministratorDefaultPassword());

  LogCommander = std::make_unique<TLogCommander>(fSetup->GetLogActivated(), fDataPath, kLogMaxHD, kLogMaxRAMUnit,
                                                 kLogMaxDumpTimeUnit);
  // What was found broken before the log existed goes to a log file of its own now.
  fFileLog = LogCommander->CreateLogUnit(QStringLiteral("DataFiles"), true);
  // Replays every notice gathered so far, and a single dump follows only when there were any.
  for (const QString& text : std::as_const(fFileNotices)) KvLog(fFileLog, QStringLiteral("DataFiles"), text);
  if (!fFileNotices.isEmpty()) fFileLog->DumpLog(QStringLiteral("Data files set aside"));

  fKeyboard = std::make_unique<TKeyboardDriverHard>(nullptr, LogCommander.get(),
                                                    transportFactory ? transportFactory() : nullptr);
  fKeyboardOutput = std::make_unique<TkvKeyboardOutput>(*fKeyboard);
  fKeyboard->SetPort(settings.ComPort());
  fKeyboard->SetCoderCount(5);
  fKeyboard->SetJoystickCount(1);
  fKeyboard->SetKeyCount(kKeyboardKeyCount);
  fKeyboard->SetTBarCount(1);

  fCurrentDisplayMode = fSetup->GetDisplayMode();
  fCurrentDisplayResolution = fSetup->GetDisplayResolution();
  fRefreshClock = false;
}

TkvCoreVars::~TkvCoreVars() {
  if (gCoreVars == this) gCoreVars = nullptr;
  // The keyboard output was built on *fKeyboard, so it goes first. The log commander, which the
  // driver and fFileLog use, is released last.
  fKeyboardOutput.reset();
  fKeyboard.reset();
  // Drops the callback that captures this, so nothing the list does while it is destroyed calls
  // back into a half-destroyed object.
  if (fUsers) fUsers->SetOnFileNotice({});
  fUsers.reset();
  fSetup.reset();
  fBot.reset();
  LogCommander.reset();
}

QString TkvCoreVars::GetAdministratorDefaultPassword() const {
  const QString password = fSettings.ReadString(QStringLiteral("USERS"), QStringLiteral("Administrator_Password"),
                                                kDefaultAdministratorPassword);
  if (!password.isEmpty()) return password;
  // An administrator without a password would open every account to anyone.
  qWarning("Settings: [USERS] Administrator_Password is empty, refused; the built-in default is used");
  return kDefaultAdministratorPassword;
}

void TkvCoreVars::FileNotice(const QString& text) {
  // Notices are kept for the whole run, so GetFileNotices also lists those already shown.
  fFileNotices << text;
  // Before the log commander exists this is skipped, and the constructor replays these texts
  // later.
  if (fFileLog) {
    KvLog(fFileLog, QStringLiteral("DataFiles"), text);
    fFileLog->DumpLog(QStringLiteral("Data file set aside"));
  }
  // Once the pages exist, a problem found later (a user's show list) is shown at once.
  if (fDialogs && fFileLog) {
    // Takes every notice not yet shown, including older ones gathered while no dialogs were set,
    // so one message may carry several texts.
    const QString unshown = TakeUnshownFileNotices();
    if (!unshown.isEmpty()) ShowMessage(unshown, amtWarning, amcOk);
  }
}

QString TkvCoreVars::TakeUnshownFileNotices() {
  // With three notices and one shown, the second and third are returned joined by CR LF and the
  // shown count becomes 3. A second call right after returns an empty text.
  const QStringList unshown = fFileNotices.mid(fFileNoticesShown);
  fFileNoticesShown = int(fFileNotices.size());
  return unshown.join(QStringLiteral("\r\n"));
}

IkvConsoleOutput* TkvCoreVars::GetConsoleOutput() const {
  return fConsoleOutput ? fConsoleOutput : fKeyboardOutput.get();
}

TkvUser* TkvCoreVars::GetCurrentUser() const { return fUsers ? fUsers->GetCurrent() : nullptr; }

TkvShow* TkvCoreVars::GetCurrentShow() const {
  const TkvUser* user = GetCurrentUser();
  // Null when no user is logged on, or when the user has no current show.
  return user ? user->GetShows()->GetCurrent() : nullptr;
}

// A null bot is replaced by the idle one, so GetBot does not return null.
void TkvCoreVars::SetBot(std::unique_ptr<IkvBot> bot) { fBot = bot ? std::move(bot) : std::make_unique<TkvIdleBot>(); }

bool TkvCoreVars::CheckMultipleDisplay() const { return GetNbDisplayDevices() > 1; }

QString TkvCoreVars::GetKorvaInfo() const {
  quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  GetApplicationVersion(GetApplicationFileName(), v1, v2, v3, v4);
  return QString::asprintf("Hard -> %s / Nb Display -> %d / KeyboardID -> %s / SoftPC -> %d.%d.%d / SoftCPLD -> %s",
                           qUtf8Printable(GetHardwareVersionKorva()), GetNbDisplayDevices(),
                           qUtf8Printable(fKeyboard->GetID()), v1, v2, v4, qUtf8Printable(fKeyboard->GetVersion()));
}

QString TkvCoreVars::FormatKorvaTime(const QTime& localTime, qint32 offsetHour, qint32 offsetMinute) {
  // Offsets outside their ranges (a hand-edited setup) are brought back into them, so the
  // clock always shows a time of day.
  const int H = qBound(-23, offsetHour, 23);
  const int M = qBound(-59, offsetMinute, 59);
  int h = localTime.hour();
  const int m = localTime.minute();
  // For 10:05 with an offset of -10 minutes, m + M is -5, so h steps back to 9. Then (m + M) / 60
  // truncates toward zero to 0, giving hour FloorMod(0 + 9 + 0 + 24, 24) = 9 and minute
  // FloorMod(55, 60) = 55, "09:55:ss". Since m is at least 0 and M at least -59, m + M is never
  // below -59, so one hour back is enough.
  if (m + M < 0) h = (h + 23) % 24;
  // Going forward, 10:55 with +10 minutes gives m + M = 65, so 65 / 60 adds 1 and the hour is 11,
  // minute FloorMod(125, 60) = 5. The +24 keeps a negative H inside the day: 00:xx with -23 hours
  // gives hour 1.
  const int hour = FloorMod((m + M) / 60 + h + H + 24, 24);
  const int minute = FloorMod(m + M + 60, 60);
  return QString::asprintf("%.2d:%.2d:%.2d", hour, minute, localTime.second());
}

QString TkvCoreVars::GetKorvaTime() const {
  const TTimeOffset offset = fSetup->GetTimeOffset();
  // Time zones differ from UTC by whole seconds: the local time's second changes exactly
  // when the UTC second does.
  const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
  // Recomputes only when the epoch second moved or the setup's offset changed. Every other call
  // within one second returns the cached text.
  if (second != fKorvaTimeSecond || !(offset == fKorvaTimeOffset)) {
    fKorvaTime = FormatKorvaTime(QTime::currentTime(), offset.Hour, offset.Minute);
    fKorvaTimeSecond = second;
    fKorvaTimeOffset = offset;
  }
  return fKorvaTime;
}

QString TkvCoreVars::GetNewDeviceIPAddress() const {
  QString base;
  if (fShowAddresses) {
    // Stops at the first screen whose first device has a parsable address. Screens without
    // devices, or with an unparsable first entry, are passed over.
    for (int screen = 0; screen < kScreenCount && base.isEmpty(); ++screen) {
      const QStringList devices = fShowAddresses->ScreenDeviceAddresses(screen);
      if (!devices.isEmpty() && ParseAddress(devices.first())) base = devices.first();
    }
  }
  if (base.isEmpty() && ParseAddress(GetLocalIP())) base = GetLocalIP();
  if (base.isEmpty() && ParseAddress(fSetup->GetIpAddress())) base = fSetup->GetIpAddress();
  if (base.isEmpty()) return {};

  const quint32 network = *ParseAddress(base) & 0xFFFFFF00u;
  const QString prefix = QString::asprintf("%u.%u.%u.", network >> 24, (network >> 16) & 0xFF, (network >> 8) & 0xFF);
  // Hosts 1 to 253 are tried in order with an empty own address, so any device holding a candidate
  // makes it unavailable. The first free one is returned.
  for (int host = 1; host <= 253; ++host) {
    const QString candidate = prefix + QString::number(host);
    if (CheckIPAddressAvailable(candidate, QString())) return candidate;
  }
  return prefix;
}

bool TkvCoreVars::CheckIPAddressAvailable(const QString& address, const QString& ownAddress) const {
  const auto wanted = ParseAddress(address);
  if (!wanted) return false;
  if (SameAddress(address, GetLocalIP())) return false;
  if (!fShowAddresses) return true;
  // A match counts as taken unless that entry is ownAddress. Re-checking a device's unchanged
  // address therefore succeeds, while the same address held by another entry fails. An empty
  // ownAddress excludes nothing.
  const auto taken = [&](const QString& other) { return ParseAddress(other) == wanted && !SameAddress(other, ownAddress); };
  for (const QString& matrix : fShowAddresses->MatrixAddresses())
    if (taken(matrix)) return false;
  for (int screen = 0; screen < kScreenCount; ++screen)
    for (const QString& device : fShowAddresses->ScreenDeviceAddresses(screen))
      if (taken(device)) return false;
  return true;
}

bool TkvCoreVars::SetLocalIPAddress(const QString& address) {
  bool applied = true;
  // Nothing is configured for an empty text, the loopback address or the address the PC already
  // has. In those cases applied stays true and only the LAN check below runs.
  if (!address.isEmpty() && address != kLoopbackAddress && !SameAddress(address, GetLocalIP())) {
    ShowSplash(QStringLiteral("Configuring Network\r\nOne moment please..."));
    SetIpConfig(address, QString());
    CloseSplash();
    const QString now = GetLocalIP();
    // Losing the network altogether is not counted as a failure here. The warning below covers it,
    // and the call still returns true.
    if (!SameAddress(now, address) && !NoNetwork(now)) {
      ShowMessage(QStringLiteral("The network address could not be changed to %1.\r\nThe console keeps %2.").arg(address, now),
                  amtError, amcCancel);
      applied = false;
    }
  }
  // Checked whether or not a change was attempted, so a start with no LAN always warns.
  if (NoNetwork(GetLocalIP())) ShowMessage(QStringLiteral("Not connected to LAN"), amtWarning, amcCancel);
  return applied;
}

void TkvCoreVars::SetPause(TkvPause pause) { fPause = pause ? std::move(pause) : TkvPause(&SleepAndProcess); }

void TkvCoreVars::ConfigureMultipleDisplay(TKorvaDisplayMode mode, TKorvaDisplayResolution resolution) {
  // With one display device nothing happens: the current mode and resolution are kept and no event
  // is sent.
  if (!CheckMultipleDisplay()) return;
  ShowSplash(QStringLiteral("Configuring Display\r\nOne moment please..."));
  // The new choice is stored before the waits, so anything reading it while fPause processes
  // events already sees the target mode.
  fCurrentDisplayMode = mode;
  fCurrentDisplayResolution = resolution;
  // With the real pause, the call waits 2000 ms before switching and 3000 ms after, about five
  // seconds in all. A test pause that only records takes no time.
  fPause(kConfigureDisplayWaitMs);
  const QSize size = KvDisplayResolutionSize(resolution);
  SetExtendedDesktop(mode == admExtended, size.width(), size.height());
  fPause(kConfigureDisplaySettleMs);
  // The handler runs while the splash is still up. The dispatcher installs one that passes the
  // event to every page.
  if (fOnMultipleDisplayEvent) fOnMultipleDisplayEvent();
  CloseSplash();
}

void TkvCoreVars::ShowSplash(const QString& caption) {
  if (fDialogs) fDialogs->ShowSplash(caption);
}

void TkvCoreVars::CloseSplash() {
  if (fDialogs) fDialogs->CloseSplash();
}

int TkvCoreVars::ShowMessage(const QString& caption, int type, int ctrls) {
  // Without dialogs the answer is 0, which is none of the modal results IkvDialogs lists.
  return fDialogs ? fDialogs->ShowMessage(caption, TkvMsgType(type), ctrls) : 0;
}
