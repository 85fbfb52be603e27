#include "kvUser.h"

#include <sodium.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "kvFileUtils.h"
#include "kvSafety.h"
#include "kvXml.h"

namespace {
TkvPasswordCost gPasswordCost = TkvPasswordCost::Interactive;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

const QString kPasswordKey = QStringLiteral("Password");
}  // namespace

void KvSetPasswordCost(TkvPasswordCost cost) { gPasswordCost = cost; }

QString KvHashPassword(const QString& plain) {
  if (!SodiumReady()) return {};
  const QByteArray bytes = plain.toUtf8();
  const bool fastest = gPasswordCost == TkvPasswordCost::Fastest;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                        fastest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        fastest ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(hash);
}

bool KvIsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

TkvUser::TkvUser(const QString& name, const QString& password)
    : TkvListItem(name), fShows(std::make_unique<TkvShowList>()) {
  SetPassword(password);
}

TkvUser::~TkvUser() = default;

void TkvUser::Assign(const TkvListItem& source) {
  TkvListItem::Assign(source);
  if (const auto* user = dynamic_cast<const TkvUser*>(&source)) {
    fPassword = user->fPassword;
    fLegacyPassword = user->fLegacyPassword;
    fShows->Assign(*user->fShows);
  }
}

bool TkvUser::CheckPassword(const QString& typed) const {
  if (!fLegacyPassword.isEmpty()) return typed == fLegacyPassword;
  if (fPassword.isEmpty()) return typed.isEmpty();
  if (!SodiumReady()) return false;
  const QByteArray hash = fPassword.toLatin1();
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

void TkvUser::SetPassword(const QString& plain) {
  fLegacyPassword.clear();
  fPassword = plain.isEmpty() ? QString() : KvHashPassword(plain);
}

QString TkvUser::GetStoredPassword() const {
  if (!fLegacyPassword.isEmpty()) {
    // The plain value of an older file never goes back to disk.
    fPassword = KvHashPassword(fLegacyPassword);
    fLegacyPassword.clear();
  }
  return fPassword;
}

bool TkvUser::IsAdministrator() const { return fName.compare(kAdministratorName, Qt::CaseInsensitive) == 0; }

void TkvUser::WriteProperties(QDomElement node) const {
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteText(node, kPasswordKey, GetStoredPassword());
}

void TkvUser::ReadObject(const QDomElement& node) {
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("User")));
  const QString stored = KvReadText(node, kPasswordKey, QString());
  fPassword.clear();
  fLegacyPassword.clear();
  if (KvIsPasswordHash(stored)) fPassword = stored;
  else fLegacyPassword = stored;
}

QString KvUserResultText(TkvUserResult result) {
  switch (result) {
    case TkvUserResult::Done: return {};
    case TkvUserResult::NoSelection: return QStringLiteral("Please select a user.");
    case TkvUserResult::EmptyName: return QStringLiteral("Please input a name.");
    case TkvUserResult::NameExists: return QStringLiteral("A user with the same name already exists.");
    case TkvUserResult::BadName:
      return QStringLiteral("This name cannot be used.\r\nAvoid / \\ : * ? \" < > | and a dot or blank at either end.");
    case TkvUserResult::Administrator: return QStringLiteral("Administrator cannot be deleted.");
    case TkvUserResult::WrongPassword: return QStringLiteral("Wrong password !");
  }
  return {};
}

QString TkvUserList::UserFolder(const QString& name) const { return QDir(fDataPath).filePath(name); }

TkvListItem* TkvUserList::Add(std::unique_ptr<TkvListItem> item) {
  TkvListItem* added = TkvList::Add(std::move(item));
  if (added && !fDataPath.isEmpty() && IsSafePathComponent(added->GetName())) QDir(fDataPath).mkdir(added->GetName());
  return added;
}

TkvListItem* TkvUserList::Insert(int index, std::unique_ptr<TkvListItem> item) {
  TkvListItem* inserted = TkvList::Insert(index, std::move(item));
  if (inserted && !fDataPath.isEmpty() && IsSafePathComponent(inserted->GetName()))
    QDir(fDataPath).mkdir(inserted->GetName());
  return inserted;
}

void TkvUserList::SetItemIndex(int value) {
  TkvList::SetItemIndex(value);
  if (TkvUser* user = GetCurrent()) user->GetShows()->LoadFromFile(QDir(UserFolder(user->GetName())).filePath(kShowsFileName));
}

int TkvUserList::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetName().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TkvUserList::CurrentIsAdministrator() const {
  const TkvUser* user = GetCurrent();
  return user && user->IsAdministrator();
}

void TkvUserList::DropUnsafeNames(const QString& fileName) {
  for (int i = Count() - 1; i >= 0; --i) {
    if (IsSafePathComponent(GetItem(i)->GetName())) continue;
    qWarning().noquote() << "Users: entry" << i << "of" << fileName << "skipped, its name cannot be a folder name";
    Delete(i);
  }
}

void TkvUserList::PlaceAdministratorFirst(const QString& administratorPassword, bool& changed) {
  const int index = AdministratorIndex();
  if (index == 0) return;
  changed = true;
  if (index < 0) {
    Insert(0, std::make_unique<TkvUser>(kAdministratorName, administratorPassword));
    return;
  }
  auto moved = std::make_unique<TkvUser>();
  moved->Assign(*GetItem(index));
  Delete(index);
  Insert(0, std::move(moved));
}

void TkvUserList::LoadAtStart(const QString& administratorPassword) {
  const QString fileName = QDir(fDataPath).filePath(kUsersFileName);
  const bool exists = QFileInfo::exists(fileName);
  bool changed = false;
  if (!LoadFromFile(fileName) && exists) {
    const QString aside =
        fileName + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(fileName, aside)) qWarning().noquote() << "Users: unreadable" << fileName << "kept as" << aside;
    else qWarning().noquote() << "Users: unreadable" << fileName << "could not be renamed";
    Clear();
  }
  DropUnsafeNames(fileName);
  PlaceAdministratorFirst(administratorPassword, changed);
  for (int i = 0; i < Count() && !changed; ++i) changed = GetItem(i)->HasLegacyPassword();
  SetFilePathName(fileName);
  if (changed) Save();
}

bool TkvUserList::Save() {
  if (fDataPath.isEmpty()) return false;
  QDir().mkpath(fDataPath);
  return SaveToFile(QDir(fDataPath).filePath(kUsersFileName));
}

TkvUserResult TkvUserList::CheckNewName(const QString& name) const {
  if (name.isEmpty()) return TkvUserResult::EmptyName;
  if (!IsSafePathComponent(name)) return TkvUserResult::BadName;
  if (IndexOf(name) >= 0) return TkvUserResult::NameExists;
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::AddUser(const QString& name, const QString& password, int* index) {
  const TkvUserResult check = CheckNewName(name);
  if (check != TkvUserResult::Done) return check;
  Add(std::make_unique<TkvUser>(name, password));
  Save();
  if (index) *index = Count() - 1;
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::LogOn(int index, const QString& typedPassword) {
  const TkvUser* user = GetItem(index);
  if (!user) return TkvUserResult::NoSelection;
  if (!user->CheckPassword(typedPassword)) return TkvUserResult::WrongPassword;
  SetItemIndex(index);
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::LogOnRecoveryMode(const QString& administratorPassword) {
  const TkvUser* administrator = GetItem(AdministratorIndex());
  if (!administrator || !administrator->CheckPassword(administratorPassword)) return TkvUserResult::WrongPassword;
  int index = IndexOf(kRecoveryModeName);
  if (index < 0) {
    Add(std::make_unique<TkvUser>(kRecoveryModeName, QString()));
    index = Count() - 1;
  }
  GetItem(index)->SetPassword(QString());
  SetItemIndex(index);
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::DeleteUser(int index) {
  const TkvUser* user = GetItem(index);
  if (!user) return TkvUserResult::NoSelection;
  if (user->IsAdministrator()) return TkvUserResult::Administrator;
  const QString name = user->GetName();
  if (IsSafePathComponent(name) && !fDataPath.isEmpty()) {
    const QString folder = UserFolder(name);
    TkvShowList shows;
    shows.LoadFromFile(QDir(folder).filePath(kShowsFileName));
    while (shows.Count() > 0) shows.DeleteShow(0);
    QFile::remove(QDir(folder).filePath(kShowsFileName));
    QDir(fDataPath).rmdir(name);  // a folder that still holds other files stays
  }
  Delete(index);
  Save();
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::DeletePassword(int index) {
  TkvUser* user = GetItem(index);
  if (!user) return TkvUserResult::NoSelection;
  if (user->IsAdministrator()) return TkvUserResult::Administrator;
  user->SetPassword(QString());
  Save();
  return TkvUserResult::Done;
}

TkvProfileChoice KvChooseLanguage(int index) {
  return {0, index == 0 ? QString() : QStringLiteral("Not available yet.")};
}

TkvProfileChoice KvChooseMode(int index) {
  const int available = 2;
  return {available, index == available ? QString() : QStringLiteral("Not available yet.")};
}
