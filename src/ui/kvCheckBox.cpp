/*
 * Logs each check-box click, then runs the add-on when one is set.
 */
#include "kvCheckBox.h"

TkvCheckBox::TkvCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QCheckBox::clicked, this, [this] {
    AddToLog(QStringLiteral("OnClickEvent"), QStringLiteral("kvCheckBox"), text());
    if (fOnClickAddon) fOnClickAddon(this);
  });
}
