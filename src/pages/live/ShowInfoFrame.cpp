/*
 * Builds fixed-geometry labels for a title, a description and a source, and fills the last two
 * from the describe callback whenever the current item is made actual or Select steps to another.
 */
#include "ShowInfoFrame.h"

#include <QLabel>

TShowInfoFrame::TShowInfoFrame(const QString& objectName, const QString& title, TDescribe describe, QWidget* parent)
    : TkvFrame(parent),
      fDescribe(std::move(describe)),
      fTitle(new QLabel(title, this)),
      fDescription(new QLabel(this)),
      fSource(new QLabel(this)) {
  setObjectName(objectName);
  setGeometry(0, 60, 800, 380);
  fTitle->setGeometry(20, 10, 760, 40);
  fDescription->setObjectName(QStringLiteral("LblDescription"));
  fDescription->setGeometry(20, 60, 760, 220);
  fDescription->setWordWrap(true);
  fDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Names come from show files: never read as markup.
  fDescription->setTextFormat(Qt::PlainText);
  fSource->setObjectName(QStringLiteral("LblSource"));
  fSource->setGeometry(20, 300, 760, 40);
  fSource->setTextFormat(Qt::PlainText);
}

void TShowInfoFrame::ActualOnCurrent() {
  // Without a callback both texts are empty, which clears the labels.
  const QPair<QString, QString> texts = fDescribe ? fDescribe() : QPair<QString, QString>();
  // The descriptions end their lines as the console's texts do ("\r\n").
  fDescription->setText(QString(texts.first).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  fSource->setText(texts.second);
}

void TShowInfoFrame::Select(int direction) {
  if (fOnSelect) fOnSelect(direction);
  // Refreshes after the handler, so the labels show the item it stepped to; with no handler the
  // current item is only redrawn.
  ActualOnCurrent();
}

QString TShowInfoFrame::DescriptionText() const { return fDescription->text(); }
QString TShowInfoFrame::SourceText() const { return fSource->text(); }
