/*
 * Frames pass keyboard events down their widget tree, and pass visibility and the core variables
 * on to inner frames.
 */
#include "kvFrame.h"

#include <QPointer>

#include "kvCoreVars.h"
#include "kvCustomControl.h"

TkvFrame::TkvFrame(QWidget* parent) : QFrame(parent), fCoreVars(KvCoreVars()) {}

void TkvFrame::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  QList<QWidget*> pending = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  while (!pending.isEmpty()) {
    // The child is held as a QPointer, so a child deleted by an earlier handler reads as null and
    // is skipped. A frame or control ends the descent because it forwards to its own children
    // itself.
    QPointer<QWidget> child = pending.takeFirst();
    if (auto* frame = qobject_cast<TkvFrame*>(child.data())) frame->OnKeyboardEvent(sender, event);
    else if (auto* control = qobject_cast<TkvCustomControl*>(child.data())) control->OnKeyboardEvent(sender, event);
    else if (child) pending += child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }
}

void TkvFrame::SetDisplayed(bool value) {
  FDisplayed = value;
  setVisible(value);
  for (TkvFrame* frame : findChildren<TkvFrame*>()) frame->SetDisplayed(value);
}

void TkvFrame::SetCoreVars(TkvCoreVars* coreVars) {
  fCoreVars = coreVars;
  for (TkvFrame* frame : findChildren<TkvFrame*>(Qt::FindDirectChildrenOnly)) frame->SetCoreVars(coreVars);
}
