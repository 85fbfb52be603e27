/*
 * Builds the log text of the logging controls and the hierarchy path they are logged under.
 */
#include "kvCustomControl.h"

#include <QStringList>

#include "kvForm.h"
#include "kvFrame.h"

void TkvLoggedControl::AddToLog(const QString& eventName, const QString& kind, const QString& value) const {
  // Without a handler nothing is logged. Example: kind "kvButton", hierarchy "\Setup\Menu\Ok" and
  // value "Ok" give "kvButton : \Setup\Menu\Ok -> Ok".
  if (fOnAddToLog) fOnAddToLog(eventName, kind + QStringLiteral(" : ") + fContainersHierarchy + QStringLiteral(" -> ") + value);
}

TkvCustomControl::TkvCustomControl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void TkvCustomControl::OnKeyboardEvent(QObject*, const TKeyboardEvent&) {}

// Plain containers between pages and frames add nothing to the path. A null control gives just
// "\".
QString KvContainersHierarchy(const QWidget* control) {
  QStringList names;
  for (const QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
    if (qobject_cast<const TkvForm*>(w) || qobject_cast<const TkvFrame*>(w)) names.prepend(w->objectName());
  QString text;
  for (const QString& name : names) text += QLatin1Char('\\') + name;
  return text + QLatin1Char('\\') + (control ? control->objectName() : QString());
}
