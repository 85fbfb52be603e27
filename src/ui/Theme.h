#pragma once
// TTheme: the one look of every page. The console's display is an 800 x 480 touch screen
// operated with gloves in a dark room: dark backgrounds, high-contrast text, large
// targets (at least 56 pixels high), one stylesheet for all pages.

#include <QColor>
#include <QString>

#include "kvForm.h"

class TTheme : public TkvForm {
  Q_OBJECT
 public:
  explicit TTheme(QWidget* parent = nullptr);
  ~TTheme() override;

  static const QString& StyleSheet();
  // The page takes the theme (the stylesheet is set once per page).
  static void ApplyToForm(QWidget* form);
  // Every top-level page of the application.
  static void ApplyToAllForms();

  // Colours the toolkit draws with.
  static QColor Background();
  static QColor Text();
  static QColor Accent();
  static QColor MessageColor(int msgType);
};
