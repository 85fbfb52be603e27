#pragma once
// The console PC's display outputs: how many there are, and the external ones set as a
// clone of the console's display or as an extended desktop stacked below it.
// IkvDisplays is the interface the application uses (see kvSystem.h); TkvLinuxDisplays
// asks xrandr, started through the process starter with an argument list.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "kvProgramSettings.h"

class IkvProcessStarter;

class IkvDisplays {
 public:
  virtual ~IkvDisplays() = default;
  virtual int GetNbDisplayDevices() = 0;
  // Reconfigures every output but the primary one; the result is always false.
  virtual bool SetExtendedDesktop(bool extended, int width, int height) = 0;
};

// One output line of "xrandr --query".
struct TkvDisplayOutput {
  QString Name;
  bool Connected = false;
  bool Primary = false;
  bool Active = false;  // has a mode on the desktop (geometry shown)
  int Width = 0;
  int Height = 0;
  int X = 0;
  int Y = 0;
};

QList<TkvDisplayOutput> ParseXrandrOutputs(const QByteArray& text);

// The xrandr argument lists that set the outputs, one list per pass, each pass applied
// at once. First every active output but the primary is detached. Then, extended: each
// external output gets the requested resolution at x 0, stacked below the primary (the
// first at the primary's height, each next one the requested height lower); clone:
// each external output shows the primary's picture. No pass without an output to set.
QList<QStringList> DesktopPasses(const QList<TkvDisplayOutput>& outputs, bool extended, int width, int height);

class TkvLinuxDisplays : public IkvDisplays {
 public:
  static constexpr int kXrandrTimeLimitMs = 15000;

  // The starter is not owned; nullptr uses the program's (KorvaSystem::Processes()).
  explicit TkvLinuxDisplays(const TkvProgramSettings& settings, IkvProcessStarter* starter = nullptr);

  // The connected outputs as xrandr lists them, switched on or not; without xrandr the
  // screens Qt knows; 1 without a graphical application.
  int GetNbDisplayDevices() override;
  // Nothing happens when xrandr is missing or the display is not an X server.
  bool SetExtendedDesktop(bool extended, int width, int height) override;

 protected:
  // xrandr only speaks to an X server: true when the application shows on one.
  virtual bool UsesXrandr() const;

 private:
  IkvProcessStarter& Starter() const;
  // The outputs, or nothing when xrandr cannot be run.
  QList<TkvDisplayOutput> QueryOutputs() const;

  TkvProgramSettings fSettings;
  IkvProcessStarter* fStarter;
};
