#pragma once
// TSystemUpdate: the "Update" page of the system configuration. It lists the update
// programs on the USB key, shows the application's version and the console
// controller's identifier, and hands over to the chosen update: copied, checked and
// started by TkvUpdateLauncher; the application then ends 5 s later.

#include <functional>
#include <memory>

#include "kvFrame.h"
#include "kvUpdateLauncher.h"
#include "kvUsbKey.h"

class IkvDialogs;
class QLabel;
class TkvButton;
class TkvListBox;

struct TSystemUpdateContext {
  TkvUsbKey UsbKey{QString(), true};
  // None: the dialogs of the core services in use when a message comes up.
  IkvDialogs* Dialogs = nullptr;
  std::shared_ptr<TkvUpdateLauncher> Launcher;
  quint16 Major = 0, Minor = 0, Build = 0;
  // The console controller's identifier (hex text), read each time the page shows.
  std::function<QString()> KeyboardId;
  // Called once the update runs: the application arranges its end (TimeToClose).
  std::function<void()> OnUpdateStarted;
};

class TSystemUpdate : public TkvFrame {
  Q_OBJECT
 public:
  static constexpr qint64 kCloseDelayMs = 5000;

  explicit TSystemUpdate(TSystemUpdateContext context, QWidget* parent = nullptr);

  // Lists the key's updates again ("Refresh", and whenever the page shows).
  void Refresh();
  // "Update from USB Key".
  void UpdateFromUsbKey();

  TkvListBox* List() const { return fList; }
  TkvButton* RefreshButton() const { return fRefresh; }
  TkvButton* UpdateButton() const { return fUpdate; }
  QString VersionText() const;
  QString IdText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IkvDialogs* Dialogs() const;
  int Message(const QString& text);

  TSystemUpdateContext fContext;
  QList<TkvUpdateEntry> fEntries;
  TkvListBox* fList;
  TkvButton* fRefresh;
  TkvButton* fUpdate;
  QLabel* fVersion;
  QLabel* fId;
};
