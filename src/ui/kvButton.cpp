/*
 * Runs a button click as a guarded sequence: log, disable, run the add-on, then restore the forced
 * enabled state.
 */
#include "kvButton.h"

#include <QPointer>

TkvButton::TkvButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // A button never takes keyboard focus.
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

void TkvButton::SetForceEnabled(bool value) {
  fForceEnabled = value;
  if (!fInClick) setEnabled(value);
}

void TkvButton::OnClicked() {
  // Ignores a click that arrives while one is running, or while the button is disabled.
  if (fInClick || !isEnabled()) return;
  QPointer<TkvButton> self(this);
  fInClick = true;
  AddToLog(QStringLiteral("OnClickEvent"), QStringLiteral("kvButton"), text());
  setEnabled(false);
  if (fOnClickAddon) fOnClickAddon(this);
  // The add-on may have deleted the button, so no member is touched afterwards.
  if (!self) return;
  fInClick = false;
  setEnabled(fForceEnabled);
  setDown(false);
}
