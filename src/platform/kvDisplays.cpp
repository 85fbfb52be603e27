/*
 * Turns the text of "xrandr --query" into one record per output, plans from those records the
 * xrandr argument lists that detach, clone or stack the outputs other than the primary one, and
 * runs them through a process starter. Each xrandr run waits for its end within
 * kXrandrTimeLimitMs. The settings give the xrandr path, and the starter is either the injected
 * one or the program's own. Only an application showing on an X server (platform "xcb") queries
 * xrandr; elsewhere the output list is empty, so counting falls back to Qt's screens and
 * SetExtendedDesktop runs nothing.
 */
#include "kvDisplays.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "kvProcess.h"
#include "kvSystem.h"

namespace {

const QString kOutput = QStringLiteral("--output");

// The primary output: the one xrandr marks, else the first active, else the first connected.
int PrimaryIndex(const QList<TkvDisplayOutput>& outputs) {
  // Three passes give a fixed order of choice: a connected output that is marked primary wins over
  // one that is only active, which wins over one that is only connected; -1 when nothing is
  // connected.
  for (int i = 0; i < outputs.size(); ++i)
    if (outputs[i].Connected && outputs[i].Primary) return i;
  for (int i = 0; i < outputs.size(); ++i)
    if (outputs[i].Connected && outputs[i].Active) return i;
  for (int i = 0; i < outputs.size(); ++i)
    if (outputs[i].Connected) return i;
  return -1;
}

// Output names are short printable words; one that could pass for an option is refused.
bool IsOutputName(const QString& word) {
  // The name is later passed right after "--output" as its own argument, so one starting with '-'
  // could be read by xrandr as an option.
  if (word.startsWith(u'-')) return false;
  return std::all_of(word.begin(), word.end(), [](QChar c) { return c > u' ' && c <= u'~'; });
}

}  // namespace

QList<TkvDisplayOutput> ParseXrandrOutputs(const QByteArray& text) {
  // Matches a geometry word such as "1920x1080+0+0" or "1280x1024+-1280+0"; a word such as
  // "(normal" does not match, and the output then stays inactive with zero size.
  static const QRegularExpression geometry(QStringLiteral("^(\\d{1,5})x(\\d{1,5})\\+(-?\\d{1,5})\\+(-?\\d{1,5})$"));
  QList<TkvDisplayOutput> outputs;
  for (const QByteArray& line : text.split('\n')) {
    // Output lines start at the margin; mode lines are indented.
    if (line.isEmpty() || line.front() == ' ' || line.front() == '\t' || line.startsWith("Screen ")) continue;
    const QStringList words = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || !IsOutputName(words[0])) continue;
    if (words[1] != u"connected" && words[1] != u"disconnected" && words[1] != u"unknown") continue;
    TkvDisplayOutput output;
    output.Name = words[0];
    output.Connected = words[1] == u"connected";
    int at = 2;
    // "primary" sits between the state and the geometry, so the geometry is looked for one word
    // later when it is there.
    if (at < words.size() && words[at] == u"primary") {
      output.Primary = true;
      ++at;
    }
    if (at < words.size()) {
      const QRegularExpressionMatch match = geometry.match(words[at]);
      if (match.hasMatch()) {
        output.Active = true;
        output.Width = match.captured(1).toInt();
        output.Height = match.captured(2).toInt();
        output.X = match.captured(3).toInt();
        output.Y = match.captured(4).toInt();
      }
    }
    outputs << output;
  }
  return outputs;
}

QList<QStringList> DesktopPasses(const QList<TkvDisplayOutput>& outputs, bool extended, int width, int height) {
  const int primary = PrimaryIndex(outputs);
  if (primary < 0) return {};
  QList<int> externals;
  for (int i = 0; i < outputs.size(); ++i)
    if (i != primary && outputs[i].Connected) externals << i;

  QList<QStringList> passes;
  QStringList detach;
  for (const int i : externals)
    if (outputs[i].Active) detach << kOutput << outputs[i].Name << QStringLiteral("--off");
  if (!detach.isEmpty()) passes << detach;

  QStringList attach;
  if (extended) {
    // No usable size: only the detach pass (if any) is returned, so the external outputs are
    // switched off and none is attached again.
    if (width <= 0 || height <= 0) return passes;
    const QString mode = QStringLiteral("%1x%2").arg(width).arg(height);
    // Example: a 1920x1080 primary, HDMI-1 and DP-1 connected, 1280x1024 asked: HDMI-1 goes to
    // "0x1080" and DP-1 to "0x2104". The primary's Height is 0 when it has no geometry, so
    // stacking then starts at y 0.
    int y = outputs[primary].Height;
    for (const int i : externals) {
      attach << kOutput << outputs[i].Name << QStringLiteral("--mode") << mode << QStringLiteral("--pos")
             << QStringLiteral("0x%1").arg(y);
      y += height;
    }
  } else {
    for (const int i : externals)
      attach << kOutput << outputs[i].Name << QStringLiteral("--auto") << QStringLiteral("--same-as")
             << outputs[primary].Name;
  }
  if (!attach.isEmpty()) passes << attach;
  return passes;
}

TkvLinuxDisplays::TkvLinuxDisplays(const TkvProgramSettings& settings, IkvProcessStarter* starter)
    : fSettings(settings), fStarter(starter) {}

// A null starter means the program-wide one from KorvaSystem.
IkvProcessStarter& TkvLinuxDisplays::Starter() const { return fStarter ? *fStarter : KorvaSystem::Processes(); }

bool TkvLinuxDisplays::UsesXrandr() const {
  // The cast checks that a GUI application exists before its platform name is asked for.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::platformName() == u"xcb";
}

QList<TkvDisplayOutput> TkvLinuxDisplays::QueryOutputs() const {
  if (!UsesXrandr()) return {};
  TkvProcessRequest request;
  request.Program = fSettings.XrandrPath();
  request.Arguments = {QStringLiteral("--query")};
  request.Wait = true;
  request.TimeLimitMs = kXrandrTimeLimitMs;
  request.CaptureOutput = true;
  const TkvProcessResult result = Starter().Run(request);
  // A failed, timed-out or unstarted run gives no outputs rather than a partial list.
  return result.Succeeded() ? ParseXrandrOutputs(result.Output) : QList<TkvDisplayOutput>();
}

int TkvLinuxDisplays::GetNbDisplayDevices() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Without a GUI application there is no display to ask about, so one display is assumed.
  if (!application) return 1;
  // Connected outputs count whether extended, mirrored or off: a mirrored output is no
  // screen of its own for Qt, and the display page must stay reachable to extend it again.
  int connected = 0;
  for (const TkvDisplayOutput& output : QueryOutputs())
    if (output.Connected) ++connected;
  if (connected > 0) return connected;
  // Reached when xrandr is not used, failed, or lists nothing connected: the screens Qt knows,
  // never fewer than one.
  return qMax(1, int(QGuiApplication::screens().size()));
}

bool TkvLinuxDisplays::SetExtendedDesktop(bool extended, int width, int height) {
  const QList<TkvDisplayOutput> outputs = QueryOutputs();
  // Each pass is a separate xrandr run, applied in order, so the detach has finished before the
  // attach starts; the run results are not checked.
  for (const QStringList& pass : DesktopPasses(outputs, extended, width, height)) {
    TkvProcessRequest request;
    request.Program = fSettings.XrandrPath();
    request.Arguments = pass;
    request.Wait = true;
    request.TimeLimitMs = kXrandrTimeLimitMs;
    Starter().Run(request);
  }
  return false;
}
