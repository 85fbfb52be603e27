#pragma once
// TkvCoreVars: the one core services object. It owns the setup, the users, the log
// commander, the console keyboard driver and the automatic player; it answers who is
// logged on and which show is open, formats the console clock, proposes and checks
// device addresses, and configures the PC's network address and external display.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>

#include "KeyboardTransport.h"
#include "kvProgramSettings.h"
#include "kvRuntimeLinks.h"
#include "kvSetup.h"
#include "kvEvent.h"

class IkvConsoleOutput;
class IkvDialogs;
class TKeyboardDriverHard;
class TkvKeyboardOutput;
class TLogCommander;
class TLogUnit;
class TkvShow;
class TkvUser;
class TkvUserList;

// The addresses of the open show's devices and matrix routers (filled by the show runtime).
class IkvShowAddresses {
 public:
  virtual ~IkvShowAddresses() = default;
  // The devices' addresses of screen 0..5, in device order.
  virtual QStringList ScreenDeviceAddresses(int screen) const = 0;
  virtual QStringList MatrixAddresses() const = 0;
};

inline constexpr int kScreenCount = 6;

// Makes the console link's byte pipe; none (or an empty factory) means the serial port of
// the settings. Tests hand in a fake console instead of a device path.
using TKeyboardTransportFactory = std::function<std::unique_ptr<IKeyboardTransport>()>;

class TkvCoreVars : public QObject {
  Q_OBJECT
 public:
  static constexpr qint32 kLogMaxHD = 25000000;
  static constexpr qint32 kLogMaxRAMUnit = 200000;
  static constexpr quint32 kLogMaxDumpTimeUnit = 60000;
  static constexpr int kConfigureDisplayWaitMs = 2000;
  static constexpr int kConfigureDisplaySettleMs = 3000;

  // Reads the settings and creates, in this order: the data folder, the bot, the setup
  // (loaded), the users (loaded, administrator ensured), the log commander and the
  // keyboard driver (5 coders, 1 joystick, 137 keys, 1 T-bar) over the factory's transport.
  explicit TkvCoreVars(const TkvProgramSettings& settings, QObject* owner = nullptr,
                       const TKeyboardTransportFactory& transportFactory = {});
  ~TkvCoreVars() override;

  bool GetOnBoard() const { return fOnBoard; }
  const QString& GetAppPath() const { return fAppPath; }
  const QString& GetDataPath() const { return fDataPath; }
  const QString& GetUsbPath() const { return fUsbPath; }
  const TkvProgramSettings& GetSettings() const { return fSettings; }
  TKeyboardDriverHard* GetKeyboard() const { return fKeyboard.get(); }
  // Where pages and engines set the console's lights and LCDs: the keyboard driver, or the
  // output a test installed.
  IkvConsoleOutput* GetConsoleOutput() const;
  TkvUserList* GetUsers() const { return fUsers.get(); }
  TkvSetup* GetSetup() const { return fSetup.get(); }
  IkvBot* GetBot() const { return fBot.get(); }
  TLogCommander* GetLogCommander() const { return LogCommander.get(); }
  bool GetRefreshClock() const { return fRefreshClock; }
  void SetRefreshClock(bool value) { fRefreshClock = value; }
  TkvUser* GetCurrentUser() const;
  TkvShow* GetCurrentShow() const;
  TKorvaDisplayMode GetCurrentDisplayMode() const { return fCurrentDisplayMode; }
  TKorvaDisplayResolution GetCurrentDisplayResolution() const { return fCurrentDisplayResolution; }
  // The administrator's password of a first start ([USERS] Administrator_Password); an
  // empty setting is refused (logged) and the built-in default used.
  QString GetAdministratorDefaultPassword() const;
  // Data files found broken (set aside, entries skipped) since the start, for the screen.
  const QStringList& GetFileNotices() const { return fFileNotices; }
  // The notices not shown yet, joined for one message; they count as shown afterwards.
  QString TakeUnshownFileNotices();

  // The show runtime installs the player and the open show's addresses.
  void SetBot(std::unique_ptr<IkvBot> bot);
  void SetShowAddresses(const IkvShowAddresses* addresses) { fShowAddresses = addresses; }
  void SetDialogs(IkvDialogs* dialogs) { fDialogs = dialogs; }
  IkvDialogs* GetDialogs() const { return fDialogs; }
  // Replaces the console output (not owned); nullptr goes back to the keyboard driver.
  void SetConsoleOutput(IkvConsoleOutput* output) { fConsoleOutput = output; }
  // Pauses a sequence while events go on (the display's settling time). Tests put in one
  // that only records; none puts back the real one.
  using TkvPause = std::function<void(int ms)>;
  void SetPause(TkvPause pause);
  void SetOnMultipleDisplayEvent(std::function<void()> handler) { KvSetHandler(fOnMultipleDisplayEvent, std::move(handler), Q_FUNC_INFO); }

  // More than one display device.
  bool CheckMultipleDisplay() const;
  // "Hard -> %s / Nb Display -> %d / KeyboardID -> %s / SoftPC -> %d.%d.%d / SoftCPLD -> %s"
  QString GetKorvaInfo() const;
  // The console clock: the PC's local time plus the setup's time offset, "hh:mm:ss".
  QString GetKorvaTime() const;
  static QString FormatKorvaTime(const QTime& localTime, qint32 offsetHour, qint32 offsetMinute);

  // An address for a device being added: the first free one of the network of the first
  // screen's first device (or of the PC, or of the setup); empty when none of these is a
  // valid address. When every address is taken, the bare network prefix.
  QString GetNewDeviceIPAddress() const;
  // False for the PC's own address and for one a device or matrix router of the open
  // show has, except the one whose address is OwnAddress (the device being edited).
  bool CheckIPAddressAvailable(const QString& address, const QString& ownAddress) const;
  // Sets the PC's address (when given, not the loopback and different), then checks what
  // the PC really has: false, after an error message, when the address did not take.
  bool SetLocalIPAddress(const QString& address);
  // Nothing with a single display; otherwise switches the external display and reports
  // the change through OnMultipleDisplayEvent.
  void ConfigureMultipleDisplay(TKorvaDisplayMode mode, TKorvaDisplayResolution resolution);

 private:
  void ShowSplash(const QString& caption);
  void CloseSplash();
  int ShowMessage(const QString& caption, int type, int ctrls);
  void FileNotice(const QString& text);

  TkvProgramSettings fSettings;
  bool fOnBoard;
  QString fAppPath;
  QString fDataPath;
  QString fUsbPath;
  std::unique_ptr<TkvUserList> fUsers;
  std::unique_ptr<TkvSetup> fSetup;
  // The clock text of the current second: the pages ask for it on every 75 ms tick, and
  // reading the local time costs a look at the time zone each time.
  mutable qint64 fKorvaTimeSecond = -1;
  mutable TTimeOffset fKorvaTimeOffset;
  mutable QString fKorvaTime;
  std::unique_ptr<IkvBot> fBot;
  std::unique_ptr<TLogCommander> LogCommander;
  std::unique_ptr<TKeyboardDriverHard> fKeyboard;
  std::unique_ptr<TkvKeyboardOutput> fKeyboardOutput;
  IkvConsoleOutput* fConsoleOutput = nullptr;
  bool fRefreshClock = false;
  TKorvaDisplayMode fCurrentDisplayMode = admExtended;
  TKorvaDisplayResolution fCurrentDisplayResolution = adrSXGA;
  std::function<void()> fOnMultipleDisplayEvent;
  TkvPause fPause;
  const IkvShowAddresses* fShowAddresses = nullptr;
  IkvDialogs* fDialogs = nullptr;
  QStringList fFileNotices;
  int fFileNoticesShown = 0;
  TLogUnit* fFileLog = nullptr;
};

// The one core services object of the running program (null before the dispatcher made it).
TkvCoreVars* KvCoreVars();
void KvSetCoreVars(TkvCoreVars* coreVars);
