#pragma once
// Headless Chromium driven through its DevTools protocol over a WebSocket: open a page,
// evaluate script in it, dispatch pointer and touch input, take pictures. Shared by the
// panel's browser tests and the panel benchmark.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>
#include <functional>
#include <memory>

class THeadlessChromium {
 public:
  THeadlessChromium();
  ~THeadlessChromium();
  THeadlessChromium(const THeadlessChromium&) = delete;
  THeadlessChromium& operator=(const THeadlessChromium&) = delete;

  // The browser program: $KORVA_CHROMIUM, else chromium or chromium-browser on the PATH;
  // empty when there is none.
  static QString FindProgram();

  // Starts the browser and connects to it; false with the reason.
  bool Start(QString* error);
  // Opens url in a new tab of width x height CSS pixels and waits until ready() (script,
  // evaluated in the page) is true.
  bool OpenPage(const QString& url, int width, int height, const QString& ready, QString* error);

  // One DevTools command to the page (or to the browser with page false); the result, or an
  // object with "error" when it failed or timed out.
  QJsonObject Command(const QString& method, const QJsonObject& params = {}, bool page = true, int timeoutMs = 10000);
  // Evaluates script in the page; its value (returned by value), or undefined on an error.
  QJsonValue Evaluate(const QString& expression);
  // Evaluates until the value is true or timeoutMs passes.
  bool WaitForTrue(const QString& expression, int timeoutMs = 5000);

  // Mouse events at page coordinates ("mousePressed", "mouseMoved", "mouseReleased").
  void Mouse(const char* type, double x, double y);
  // The centre of the first element matching selector; false when there is none.
  bool Centre(const QString& selector, double& x, double& y);
  QImage Screenshot();

  // Every event from the page: method and params.
  std::function<void(const QString& method, const QJsonObject& params)> OnEvent;

 private:
  void Receive(const QString& text);

  QProcess fProcess;
  QTemporaryDir fProfile;
  QWebSocket fSocket;
  QString fSession;
  int fNextId = 1;
  QHash<int, QJsonObject> fReplies;
};
