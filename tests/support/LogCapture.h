#pragma once
// TLogCapture: keeps the Qt messages (qWarning, qCritical, ...) logged while it lives, for
// tests of refusals that are only logged.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TLogCapture {
 public:
  TLogCapture() {
    Messages().clear();
    fPrevious = qInstallMessageHandler(&TLogCapture::Record);
  }
  ~TLogCapture() { qInstallMessageHandler(fPrevious); }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  static QStringList& Messages() {
    static QStringList messages;
    return messages;
  }
  // The messages that contain that text.
  static QStringList Containing(const QString& text) {
    QStringList found;
    for (const QString& message : Messages())
      if (message.contains(text)) found << message;
    return found;
  }

 private:
  static void Record(QtMsgType, const QMessageLogContext&, const QString& message) { Messages() << message; }
  QtMessageHandler fPrevious = nullptr;
};

// What the event helper logs when a handler is set over another one.
inline QStringList HandlerOverwrites() { return TLogCapture::Containing(QStringLiteral("set a handler over another one")); }
