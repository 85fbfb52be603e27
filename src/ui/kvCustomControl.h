#pragma once
// The console-aware controls: every control the operator acts on reports its user actions
// to the user-action log with its place in the page hierarchy ("\Page\Frame\Control"),
// and controls that follow the console (tuners bound to a coder) receive every console
// event the page forwards to them.

#include <QString>
#include <QWidget>
#include <functional>

#include "kvEvent.h"

class QObject;
class TKeyboardEvent;

// (event name, text) -> the dispatcher's log unit.
using TkvAddToLogEvent = std::function<void(const QString& eventName, const QString& text)>;

// The part every logging control shares.
class TkvLoggedControl {
 public:
  virtual ~TkvLoggedControl() = default;
  void SetContainersHierarchy(const QString& value) { fContainersHierarchy = value; }
  const QString& GetContainersHierarchy() const { return fContainersHierarchy; }
  void SetOnAddToLog(TkvAddToLogEvent handler) { KvSetHandler(fOnAddToLog, std::move(handler), Q_FUNC_INFO); }

 protected:
  // Text is "<kind> : " + hierarchy + " -> " + value.
  void AddToLog(const QString& eventName, const QString& kind, const QString& value) const;

 private:
  QString fContainersHierarchy;
  TkvAddToLogEvent fOnAddToLog;
};

// Base of the controls that receive console events: a transparent panel without caption.
class TkvCustomControl : public QWidget {
  Q_OBJECT
 public:
  explicit TkvCustomControl(QWidget* parent = nullptr);
  // Does nothing by itself; the page forwards every console event.
  virtual void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event);
};

// "\Form\Frame\Control": the names of the enclosing pages and frames from the outermost
// inwards, then the control's own name.
QString KvContainersHierarchy(const QWidget* control);
