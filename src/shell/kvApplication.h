#pragma once
// TkvApplication: the application object. Exceptions never cross the event loop: one that
// reaches the dispatching of an event (a timer, a socket, a posted message, a click) dumps
// every log unit with "Exception : " and its message, and the program ends.

#include <QApplication>

class TkvApplication : public QApplication {
  Q_OBJECT
 public:
  TkvApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Dumps every log unit with "Exception : " + Message and ends the program.
void KvFatalException(const QString& message);
