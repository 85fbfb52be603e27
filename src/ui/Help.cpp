/*
 * Builds the modal help viewer: a text browser reading pages from the program's resources, with
 * Home, Back and Close buttons. The newest viewer registers itself as the global show-help hook,
 * so ShowHelpHook routes page requests to it. Its destructor removes the hook only while it is
 * still the registered viewer. ShowPage sets the page, then enters the modal loop only when the
 * viewer is not already visible.
 */
#include "Help.h"

#include <QGridLayout>
#include <QPointer>
#include <QTextBrowser>

#include "kvButton.h"

namespace {
// Null once the registered viewer is destroyed, so the hook then answers false instead of reaching
// a deleted page.
QPointer<THelp> gHelp;

bool ShowHelpHook(const QString& page) { return gHelp && gHelp->ShowPage(page); }
}  // namespace

THelp::THelp(QWidget* parent)
    : TkvForm(parent),
      fBrowser(new QTextBrowser(this)),
      fHome(new TkvButton(QStringLiteral("Home"), this)),
      fBack(new TkvButton(QStringLiteral("Back"), this)),
      fClose(new TkvButton(QStringLiteral("Close"), this)) {
  setObjectName(QStringLiteral("Help"));
  fBrowser->setObjectName(QStringLiteral("Browser"));
  fBrowser->setSearchPaths({PagesLocation()});
  fBrowser->setOpenExternalLinks(false);
  // Links are followed inside the browser and not passed on to the system.
  fBrowser->setOpenLinks(true);
  fBrowser->setStyleSheet(QStringLiteral("background-color: #F4F1EA; color: #14171C; font-size: 20px;"));
  fHome->setObjectName(QStringLiteral("BtnHome"));
  fBack->setObjectName(QStringLiteral("BtnBack"));
  fClose->setObjectName(QStringLiteral("BtnClose"));
  fHome->SetOnClickAddon([this](TkvButton*) { fBrowser->setSource(QUrl(kHomeHelpPage)); });
  fBack->SetOnClickAddon([this](TkvButton*) { fBrowser->backward(); });
  fClose->SetOnClickAddon([this](TkvButton*) { CloseModal(mrCancel); });
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(fBrowser, 0, 0, 1, 4);
  layout->addWidget(fHome, 1, 1);
  layout->addWidget(fBack, 1, 2);
  layout->addWidget(fClose, 1, 3);
  layout->setColumnStretch(0, 1);
  SetEnableExit(true);
  gHelp = this;
  KvSetShowHelpHook(&ShowHelpHook);
}

THelp::~THelp() {
  // Destroying an older viewer leaves a newer viewer's hook in place.
  if (gHelp == this) KvSetShowHelpHook(nullptr);
}

QString THelp::PagesLocation() { return QStringLiteral(":/help"); }

QString THelp::CurrentPage() const { return fBrowser->source().toString(); }

bool THelp::ShowPage(const QString& page) {
  // An empty page name falls back to the home page.
  fBrowser->setSource(QUrl(page.isEmpty() ? kHomeHelpPage : page));
  // Already in its modal loop, so moving to the page is enough; calling ShowModal again would nest
  // a second loop.
  if (isVisible()) return true;
  SetEnableExit(true);
  setEnabled(true);
  ShowModal();
  return true;
}

void THelp::HandleKeyPressed(int key) {
  if (key == kkSettingsHome) fBrowser->setSource(QUrl(kHomeHelpPage));
}
