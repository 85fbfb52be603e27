/*
 * Manages the program's users: their passwords, their data folders and the show list each one
 * owns. Passwords are stored as libsodium Argon2 hash strings. A plain value read from an older
 * file is kept apart as a legacy password; it is still accepted at log-on and is hashed whenever
 * the user is written. LoadAtStart reads the user file, sets an unreadable one aside, drops names
 * that cannot be folder names, puts the administrator first and saves when anything changed.
 * Making a user current creates its folder and loads its show list from there.
 */
#include "kvUser.h"

#include <sodium.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "kvDataFile.h"
#include "kvFileUtils.h"
#include "kvSafety.h"
#include "kvXml.h"

namespace {
TkvPasswordCost gPasswordCost = TkvPasswordCost::Interactive;

// sodium_init runs once, on the first call; if it failed, hashing returns empty text and every
// password check fails.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

const QString kPasswordKey = QStringLiteral("Password");
}  // namespace

void KvSetPasswordCost(TkvPasswordCost cost) { gPasswordCost = cost; }

namespace {
// Returns empty text when libsodium is not ready or hashing fails. Fastest uses the minimum
// operation and memory limits, and every other cost uses the interactive ones.
QString HashPassword(const QString& plain, TkvPasswordCost cost) {
  if (!SodiumReady()) return {};
  const QByteArray bytes = plain.toUtf8();
  const bool fastest = cost == TkvPasswordCost::Fastest;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()),
                        fastest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        fastest ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(hash);
}
}  // namespace

QString KvHashPassword(const QString& plain) { return HashPassword(plain, gPasswordCost); }

// Hash strings from crypto_pwhash_str begin with "$argon2", and ReadObject treats any other stored
// text as a legacy plain password.
bool KvIsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

TkvUser::TkvUser(const QString& name, const QString& password)
    : TkvListItem(name), fShows(std::make_unique<TkvShowList>()) {
  SetPassword(password);
}

TkvUser::~TkvUser() = default;

// The show list is assigned into this user's existing list object; the owning pointer itself is
// not replaced.
void TkvUser::Assign(const TkvListItem& source) {
  TkvListItem::Assign(source);
  if (const auto* user = dynamic_cast<const TkvUser*>(&source)) {
    fPassword = user->fPassword;
    fLegacyPassword = user->fLegacyPassword;
    fShows->Assign(*user->fShows);
  }
}

// The order matters. A legacy password is compared as plain text; with neither form stored, only
// an empty entry matches; otherwise libsodium verifies the typed text against the hash.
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

// The conversion happens at most once: afterwards the legacy field is empty and later calls return
// the hash directly.
QString TkvUser::GetStoredPassword() const {
  if (!fLegacyPassword.isEmpty()) {
    // The plain value of an older file never goes back to disk. It is hashed at the
    // fastest cost here and again at the full cost at the user's next log-on.
    fPassword = HashPassword(fLegacyPassword, TkvPasswordCost::Fastest);
    fLegacyPassword.clear();
  }
  return fPassword;
}

// A nonzero result means the hash was made with other limits than the current cost. For example, a
// Fastest hash from GetStoredPassword while the cost is Interactive makes LogOn hash the password
// again.
bool TkvUser::PasswordNeedsRehash() const {
  if (fPassword.isEmpty() || !SodiumReady()) return false;
  const bool fastest = gPasswordCost == TkvPasswordCost::Fastest;
  const QByteArray hash = fPassword.toLatin1();
  return crypto_pwhash_str_needs_rehash(hash.constData(),
                                        fastest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        fastest ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

bool TkvUser::IsAdministrator() const { return fName.compare(kAdministratorName, Qt::CaseInsensitive) == 0; }

void TkvUser::WriteProperties(QDomElement node) const {
  KvWriteText(node, QStringLiteral("Name"), fName);
  // The password goes through GetStoredPassword, so a legacy plain password is hashed before it
  // reaches the file.
  KvWriteText(node, kPasswordKey, GetStoredPassword());
}

void TkvUser::ReadObject(const QDomElement& node) {
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("User")));
  const QString stored = KvReadText(node, kPasswordKey, QString());
  fPassword.clear();
  fLegacyPassword.clear();
  // Empty stored text also becomes an empty legacy password, which CheckPassword skips, so such a
  // user accepts only an empty password.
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

// Creates only one level, under an existing data folder; an empty data path, or a name rejected by
// IsSafePathComponent, creates nothing.
void TkvUserList::MakeUserFolder(const QString& name) const {
  if (!fDataPath.isEmpty() && IsSafePathComponent(name)) QDir(fDataPath).mkdir(name);
}

void TkvUserList::Notice(const QString& text) const {
  qWarning().noquote() << text;
  if (fOnFileNotice) fOnFileNotice(text);
}

// This runs on every change of current user, so each time the user's folder is ensured and its
// show list is reloaded from that folder.
void TkvUserList::SetItemIndex(int value) {
  TkvList::SetItemIndex(value);
  TkvUser* user = GetCurrent();
  if (!user) return;
  MakeUserFolder(user->GetName());
  TkvShowList* shows = user->GetShows();
  // The list hands its notice on to the show list each time the user becomes current.
  shows->SetOnFileNotice(nullptr);
  shows->SetOnFileNotice(fOnFileNotice);
  shows->LoadFromFile(QDir(UserFolder(user->GetName())).filePath(kShowsFileName));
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

// The notice shows at most kMaxPathComponentLength characters of the name; the result tells
// whether anything was dropped.
bool TkvUserList::DropUnsafeNames(const QString& fileName) {
  const int dropped = DeleteIf([&](int index, const TkvListItem& item) {
    if (IsSafePathComponent(item.GetName())) return false;
    Notice(QStringLiteral("Users: entry %1 (\"%2\") of %3 skipped, its name cannot be a folder name")
               .arg(index)
               .arg(item.GetName().left(kMaxPathComponentLength), fileName));
    return true;
  });
  return dropped > 0;
}

// There are three cases. If the administrator is already first, nothing changes. If it is absent,
// a new administrator with the given password is inserted at 0 together with its folder. If it is
// elsewhere, it is copied, deleted and inserted at 0. changed is only ever set to true.
void TkvUserList::PlaceAdministratorFirst(const QString& administratorPassword, bool& changed) {
  const int index = AdministratorIndex();
  if (index == 0) return;
  changed = true;
  if (index < 0) {
    Insert(0, std::make_unique<TkvUser>(kAdministratorName, administratorPassword));
    MakeUserFolder(kAdministratorName);
    return;
  }
  auto moved = std::make_unique<TkvUser>();
  moved->Assign(*GetItem(index));
  Delete(index);
  Insert(0, std::move(moved));
}

void TkvUserList::LoadAtStart(const QString& administratorPassword) {
  const QString fileName = QDir(fDataPath).filePath(kUsersFileName);
  // A dangling symbolic link still counts as an existing file, so it too is set aside rather than
  // replaced.
  const bool exists = QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink();
  bool changed = false;
  if (!LoadFromFile(fileName) && exists) {
    // Never replaced by a new list: the file is renamed aside and the problem reported.
    const QString aside = KvSetFileAside(fileName);
    if (!aside.isEmpty()) Notice(QStringLiteral("Users: unreadable %1 kept as %2").arg(fileName, aside));
    else Notice(QStringLiteral("Users: unreadable %1 could not be renamed").arg(fileName));
    Clear();
  }
  // Entries are dropped only in memory; the file is rewritten later, and only if changed ends up
  // true.
  if (DropUnsafeNames(fileName)) {
    // The skipped entries stay on disk: the file that holds them is kept before the
    // list is saved without them.
    QByteArray original;
    // The copy's name is the file name followed by ".skipped-" and the local time as
    // yyyyMMdd-HHmmss.
    const QString copy = fileName + QStringLiteral(".skipped-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (KvReadDataFile(fileName, original) && KvSaveDataFile(copy, original)) {
      Notice(QStringLiteral("Users: %1 with the skipped entries kept as %2").arg(fileName, copy));
      changed = true;
    } else {
      Notice(QStringLiteral("Users: %1 could not be copied aside, it is not rewritten now").arg(fileName));
    }
  }
  PlaceAdministratorFirst(administratorPassword, changed);
  // The loop stops at the first true; any legacy password forces a save, which writes that
  // password hashed.
  for (int i = 0; i < Count() && !changed; ++i) changed = GetItem(i)->HasLegacyPassword();
  SetFilePathName(fileName);
  if (changed && !Save()) Notice(QStringLiteral("Users: %1 could not be saved").arg(fileName));
}

// Writes the users file under the data folder, creating that folder first. An empty data path
// fails without touching the disk, and a failed save is logged with its error text.
bool TkvUserList::Save() {
  if (fDataPath.isEmpty()) return false;
  QDir().mkpath(fDataPath);
  QString error;
  if (SaveToFile(QDir(fDataPath).filePath(kUsersFileName), &error)) return true;
  qWarning().noquote() << "Users: not saved:" << error;
  return false;
}

// The checks run in order and the first failure is returned; the duplicate check ignores letter
// case.
TkvUserResult TkvUserList::CheckNewName(const QString& name) const {
  if (name.isEmpty()) return TkvUserResult::EmptyName;
  if (!IsSafePathComponent(name)) return TkvUserResult::BadName;
  if (IndexOf(name) >= 0) return TkvUserResult::NameExists;
  return TkvUserResult::Done;
}

// The new user goes to the end, so index receives Count() - 1; Done is returned whatever Save
// reports.
TkvUserResult TkvUserList::AddUser(const QString& name, const QString& password, int* index) {
  const TkvUserResult check = CheckNewName(name);
  if (check != TkvUserResult::Done) return check;
  Add(std::make_unique<TkvUser>(name, password));
  MakeUserFolder(name);
  Save();
  if (index) *index = Count() - 1;
  return TkvUserResult::Done;
}

TkvUserResult TkvUserList::LogOn(int index, const QString& typedPassword) {
  const TkvUser* user = GetItem(index);
  if (!user) return TkvUserResult::NoSelection;
  if (!user->CheckPassword(typedPassword)) return TkvUserResult::WrongPassword;
  // The password is hashed again from the typed text, the only moment the plain password is at
  // hand.
  if (user->PasswordNeedsRehash()) {
    GetItem(index)->SetPassword(typedPassword);
    Save();
  }
  SetItemIndex(index);
  return TkvUserResult::Done;
}

// An administrator missing from the list also gives WrongPassword. The recovery user is added if
// needed and its password is cleared every time; nothing is saved here.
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
  // Disk cleanup is skipped for rejected names or when there is no data folder, but the entry is
  // still removed.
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

// The administrator keeps its password; anyone else's is cleared, after which only an empty entry
// logs that user on.
TkvUserResult TkvUserList::DeletePassword(int index) {
  TkvUser* user = GetItem(index);
  if (!user) return TkvUserResult::NoSelection;
  if (user->IsAdministrator()) return TkvUserResult::Administrator;
  user->SetPassword(QString());
  Save();
  return TkvUserResult::Done;
}

// Only index 0 gives an empty message; every other index gets "Not available yet."
TkvProfileChoice KvChooseLanguage(int index) {
  return {0, index == 0 ? QString() : QStringLiteral("Not available yet.")};
}

// The first field is always 2, and only index 2 comes back without a message.
TkvProfileChoice KvChooseMode(int index) {
  const int available = 2;
  return {available, index == available ? QString() : QStringLiteral("Not available yet.")};
}
