/*
 * Manages a user's shows on disk: the text for each TkvShowResult, a folder copy that takes its
 * target's place by rename, and TkvShowLibrary, which keeps at most one open show and points the
 * logs at it. The library reaches its TkvShowList through the current user and remembers the open
 * show by name in fOpenName. After each change to the list or to the open show it calls
 * ResyncOpenIndex, so the list's current item follows that name. Copy, import and export all go
 * through KvCopyShowFolder, and the USB reading builds a separate list from the key's own shows
 * file.
 */
#include "kvShowLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "LogCommander.h"
#include "kvFileUtils.h"
#include "kvSafety.h"
#include "kvUser.h"

QString KvShowResultText(TkvShowResult result) {
  switch (result) {
    case TkvShowResult::Done:
      return {};
    case TkvShowResult::NoSelection:
      return QStringLiteral("Please select a show.");
    case TkvShowResult::EmptyName:
      return QStringLiteral("Please input a name.");
    case TkvShowResult::NameExists:
      return QStringLiteral("A show with the same name already exists.");
    case TkvShowResult::BadName:
      return KvUserResultText(TkvUserResult::BadName);
    case TkvShowResult::NoUsbKey:
      return QStringLiteral("No USB key found.");
    case TkvShowResult::NotCompatibleKV800:
      return QStringLiteral("This show cannot be loaded.\r\n(Not compatible with a KV800)");
    case TkvShowResult::NotCompatibleFirmware:
      return QStringLiteral("This show cannot be loaded.\r\n(Not compatible with current firmware)");
    case TkvShowResult::FilesMissing:
      return QStringLiteral(
          "Some files were missing while loading the show.\r\nUnknown values have been set to default value");
    case TkvShowResult::CopyFailed:
      return QStringLiteral("The show could not be copied.\r\nNothing was changed.");
    case TkvShowResult::RenameFailed:
      return QStringLiteral("The show could not be renamed.\r\nNothing was changed.");
  }
  return {};
}

namespace {

// Hidden and system entries are listed as well, so they are copied too.
const QDir::Filters kEveryEntry = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// A sibling of Path that no show can be named like (show names never start with a dot).
QString HiddenSibling(const QString& path, const QString& suffix) {
  const QFileInfo info(path);
  // Example: /lib/Show1 with suffix .copy gives /lib/.Show1.copy, in the same folder as the
  // target.
  return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + suffix);
}

bool RenameEntry(const QString& from, const QString& to) {
  // POSIX rename, which moves the entry in one step; a non-zero result means failure.
  return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool ExistsOrLink(const QString& path) {
  const QFileInfo info(path);
  // exists() follows a symbolic link, so a dangling link reports false. isSymLink catches that
  // case, and the name counts as taken.
  return info.exists() || info.isSymLink();
}

bool CopyShowContent(const QString& source, const QString& target) {
  if (!QDir().mkpath(target)) return false;
  bool copiedAll = true;
  for (const QFileInfo& entry : QDir(source).entryInfoList(kEveryEntry)) {
    // Links are neither followed nor copied.
    if (entry.isSymLink()) continue;
    const QString to = QDir(target).filePath(entry.fileName());
    if (entry.isDir()) {
      // Folders with a dot in their name and the logs folder are left out; ExportShow writes
      // packed logs in their place.
      if (entry.fileName().contains(QLatin1Char('.')) ||
          entry.fileName().compare(kShowLogsFolder, Qt::CaseInsensitive) == 0)
        continue;
      // The copy is written before &&, so every entry is tried even after a failure, and the
      // result still reports the failure.
      copiedAll = CopyFullDir(entry.absoluteFilePath(), to) && copiedAll;
    } else if (entry.isFile()) {
      copiedAll = QFile::copy(entry.absoluteFilePath(), to) && copiedAll;
    }
  }
  return copiedAll;
}

// Every file and folder of the copy on the disk before it takes a show's place, so that a
// power cut after the swap never leaves a show of empty files. False when a sync failed.
bool SyncCopy(const QString& folder) {
  const auto sync = [](const QString& path, int flags, bool data) {
    // O_NOFOLLOW makes open fail on a link. The descriptor is closed whether or not the sync
    // worked.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool synced = (data ? ::fdatasync(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return synced;
  };
  bool synced = true;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    if (entry.isSymLink()) continue;
    // Folders get fsync so their entries reach the disk; files get fdatasync for their content.
    if (entry.isDir())
      synced = sync(entry.filePath(), O_RDONLY | O_DIRECTORY, false) && synced;
    else if (entry.isFile())
      synced = sync(entry.filePath(), O_RDONLY | O_NONBLOCK, true) && synced;
  }
  // The top folder is synced last, after everything inside it.
  return sync(folder, O_RDONLY | O_DIRECTORY, false) && synced;
}

void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes what a removable key still holds in its caches.
void FlushFileSystem(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

}  // namespace

bool KvCopyShowFolder(const QString& source, const QString& target,
                      const std::function<bool(const QString&)>& prepare) {
  const QFileInfo sourceInfo(source);
  if (source.isEmpty() || target.isEmpty() || sourceInfo.isSymLink() || !sourceInfo.isDir()) return false;
  const QString copy = HiddenSibling(target, QStringLiteral(".copy"));
  const QString old = HiddenSibling(target, QStringLiteral(".old"));
  RemoveFullDir(copy);  // left by an interrupted copy
  // The copy is built, prepared and synced entirely under the hidden name. A failure at any step
  // removes it and leaves the target untouched.
  if (!QDir().mkpath(QFileInfo(target).path()) || !CopyShowContent(sourceInfo.absoluteFilePath(), copy) ||
      (prepare && !prepare(copy)) || !SyncCopy(copy)) {
    RemoveFullDir(copy);
    return false;
  }
  // A dangling link at the target also counts as something to move aside.
  const bool replacing = ExistsOrLink(target);
  if (replacing) {
    RemoveFullDir(old);
    // The old show is moved to .old, not deleted, so a failed second rename can bring it back.
    if (!RenameEntry(target, old)) {
      RemoveFullDir(copy);
      return false;
    }
  }
  if (!RenameEntry(copy, target)) {
    // Between the two renames the target name is free; a failure here moves the old show back.
    if (replacing) RenameEntry(old, target);
    RemoveFullDir(copy);
    return false;
  }
  // The new name on the disk before the show it replaces goes.
  SyncFolder(QFileInfo(target).absolutePath());
  // The old show goes only once the new one holds its name on disk.
  if (replacing) RemoveFullDir(old);
  return true;
}

TkvShowLibrary::TkvShowLibrary(TkvShowLibraryContext context) : fContext(std::move(context)) {}

TkvShowLibrary::~TkvShowLibrary() { CloseShow(); }

void TkvShowLibrary::SetUser(TkvUser* user) {
  // Another user closes the open show first; the same user only resyncs.
  if (user != fUser) {
    CloseShow();
    fUser = user;
  }
  // A list read again has lost its current item.
  ResyncOpenIndex();
}

TkvShowList* TkvShowLibrary::GetShows() const { return fUser ? fUser->GetShows() : nullptr; }

QString TkvShowLibrary::GetLibraryFolder() const {
  const TkvShowList* shows = GetShows();
  return shows ? shows->GetLibraryFolder() : QString();
}

QString TkvShowLibrary::ShowFolder(const QString& name) const { return QDir(GetLibraryFolder()).filePath(name); }

TkvShow* TkvShowLibrary::GetOpenShowItem() const {
  const TkvShowList* shows = GetShows();
  // The open show is looked up by name on each call, so reordering the list does not lose it.
  return fOpen && shows ? shows->GetItem(shows->IndexOf(fOpenName)) : nullptr;
}

void TkvShowLibrary::Notice(const QString& text) const { qWarning().noquote() << "Shows:" << text; }

void TkvShowLibrary::ResyncOpenIndex() {
  // The list's current item becomes the open show's index, or -1 when no show is open.
  if (TkvShowList* shows = GetShows()) shows->SetItemIndex(fOpen ? shows->IndexOf(fOpenName) : -1);
}

TkvShowResult TkvShowLibrary::CheckNewName(const QString& name) const {
  // Checked in this order: empty, then unsafe as a path component, then already in the list.
  if (name.isEmpty()) return TkvShowResult::EmptyName;
  if (!IsSafePathComponent(name)) return TkvShowResult::BadName;
  const TkvShowList* shows = GetShows();
  if (shows && shows->IndexOf(name) >= 0) return TkvShowResult::NameExists;
  return TkvShowResult::Done;
}

void TkvShowLibrary::PointLogsAt(const QString& showName) {
  TLogCommander* logs = fContext.LogCommander;
  if (!logs || !fUser) return;
  // The log folder is named user\show\logs, with backslash separators.
  logs->SetFolderSpec(fUser->GetName() + QLatin1Char('\\') + showName + QLatin1Char('\\') + kShowLogsFolder);
  logs->SetDumpInfoAllUnit(fContext.DumpInfo ? fContext.DumpInfo() : QString());
  logs->ActivateAllUnit();
}

TkvShowResult TkvShowLibrary::NewShow(const QString& name) {
  TkvShowList* shows = GetShows();
  if (!shows) return TkvShowResult::NoSelection;
  if (const TkvShowResult check = CheckNewName(name); check != TkvShowResult::Done) return check;
  // The open show is closed only after the new name has passed its checks.
  CloseShow();
  shows->Add(std::make_unique<TkvShow>(name, kShowFileVersion, kShowFileType));
  shows->Save();
  fOpenName = name;
  PointLogsAt(name);
  fOpen = std::make_unique<TkvOpenShow>(fContext.LogCommander, fContext.StatusMessage);
  // The new open show becomes the source context before it loads.
  KvInstallSourceContext(fOpen.get());
  ResyncOpenIndex();
  // No file exists yet: the lists keep their creation content, which is then written.
  fOpen->LoadShow(ShowFolder(name));
  fOpen->SaveShow();
  return TkvShowResult::Done;
}

TkvShowResult TkvShowLibrary::OpenShow(int index) {
  // The current show is closed even when the index then turns out to be invalid.
  CloseShow();
  TkvShowList* shows = GetShows();
  const TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return TkvShowResult::NoSelection;
  // A refused show is left as it is on disk: the logs are pointed at it only once it opens.
  if (show->GetFileType() != kShowFileType) return TkvShowResult::NotCompatibleKV800;
  if (show->GetFileVersion() != kShowFileVersion) return TkvShowResult::NotCompatibleFirmware;
  fOpenName = show->GetName();
  PointLogsAt(fOpenName);
  fOpen = std::make_unique<TkvOpenShow>(fContext.LogCommander, fContext.StatusMessage);
  KvInstallSourceContext(fOpen.get());
  ResyncOpenIndex();
  // A load that returns false still leaves the show open, reported as FilesMissing.
  return fOpen->LoadShow(ShowFolder(fOpenName)) ? TkvShowResult::Done : TkvShowResult::FilesMissing;
}

void TkvShowLibrary::CloseShow() {
  if (!fOpen) return;
  // The closing callback runs while the show and the source context are still in place.
  if (fOnShowClosing) fOnShowClosing();
  // The context is cleared only while it still points at this show.
  if (KvSourceContext() == fOpen.get()) KvInstallSourceContext(nullptr);
  fOpen.reset();
  fOpenName.clear();
  ResyncOpenIndex();
  if (TLogCommander* logs = fContext.LogCommander) {
    logs->DumpAllUnit(QStringLiteral("Exiting Current Show"));
    logs->DesactivateAllUnit();
    logs->SetFolderSpec(QString());
  }
}

TkvShowResult TkvShowLibrary::DeleteShow(int index) {
  TkvShowList* shows = GetShows();
  const TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return TkvShowResult::NoSelection;
  // Names are compared without letter case, and the open show closes before its entry and folder
  // go.
  if (fOpen && show->GetName().compare(fOpenName, Qt::CaseInsensitive) == 0) CloseShow();
  shows->DeleteShow(index);
  ResyncOpenIndex();
  return TkvShowResult::Done;
}

TkvShowResult TkvShowLibrary::RenameShow(int index, const QString& newName) {
  TkvShowList* shows = GetShows();
  TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return TkvShowResult::NoSelection;
  if (const TkvShowResult check = CheckNewName(newName); check != TkvShowResult::Done) return check;
  const QString oldName = show->GetName();
  const QString from = ShowFolder(oldName);
  const QString to = ShowFolder(newName);
  const QFileInfo fromInfo(from);
  // All checks come before the open show is closed, so a refused rename leaves it open.
  if (fromInfo.isSymLink() || !fromInfo.isDir() || ExistsOrLink(to)) return TkvShowResult::RenameFailed;
  if (fOpen && oldName.compare(fOpenName, Qt::CaseInsensitive) == 0) CloseShow();
  if (!RenameEntry(from, to)) return TkvShowResult::RenameFailed;
  show->SetName(newName);
  // The folder already carries the new name when the list is saved; the renamed show is not
  // reopened.
  if (!shows->Save()) {
    // The list still names the old folder: put it back.
    RenameEntry(to, from);
    show->SetName(oldName);
    shows->Save();
    return TkvShowResult::RenameFailed;
  }
  ResyncOpenIndex();
  return TkvShowResult::Done;
}

bool TkvShowLibrary::CopyShowTo(int index, const QString& destination) {
  const TkvShowList* shows = GetShows();
  const TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return false;
  return KvCopyShowFolder(ShowFolder(show->GetName()), destination);
}

TkvShowResult TkvShowLibrary::CopyShow(int index, const QString& newName) {
  TkvShowList* shows = GetShows();
  const TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return TkvShowResult::NoSelection;
  if (const TkvShowResult check = CheckNewName(newName); check != TkvShowResult::Done) return check;
  // The list gets the new entry only after the copy succeeded, and that entry keeps the source's
  // version and type.
  if (!CopyShowTo(index, ShowFolder(newName))) return TkvShowResult::CopyFailed;
  shows->Add(std::make_unique<TkvShow>(newName, show->GetFileVersion(), show->GetFileType()));
  shows->Save();
  ResyncOpenIndex();
  return TkvShowResult::Done;
}

QString TkvShowLibrary::GetUsbShowsFolder() const {
  if (fContext.UsbKey.GetRoot().isEmpty()) return {};
  return QDir(fContext.UsbKey.GetRoot()).filePath(kUsbShowsFolder);
}

TkvShowResult TkvShowLibrary::ReadUsbShows(TkvShowList& shows) const {
  // The list is cleared first, so a missing key leaves it empty.
  shows.Clear();
  if (!IsUsbKeyPresent()) return TkvShowResult::NoUsbKey;
  const QDir folder(GetUsbShowsFolder());
  // The plain list reading: the library's own would create the folders it names.
  shows.TkvList::LoadFromFile(folder.filePath(kShowsFileName));
  shows.DeleteIf([&](int index, const TkvListItem& item) {
    if (!IsSafePathComponent(item.GetName())) {
      Notice(QStringLiteral("USB entry %1 skipped, its name cannot be a folder name").arg(index));
      return true;
    }
    const QFileInfo info(folder.filePath(item.GetName()));
    if (info.isSymLink() || !info.isDir()) {
      Notice(QStringLiteral("USB entry %1 (%2) skipped, its folder is missing").arg(index).arg(item.GetName()));
      return true;
    }
    return false;
  });
  for (int i = 0; i < shows.Count(); ++i) shows.GetItem(i)->SetFullPath(folder.filePath(shows.GetItem(i)->GetName()));
  return TkvShowResult::Done;
}

TkvShowResult TkvShowLibrary::ImportShow(const TkvShowList& usbShows, int usbIndex) {
  TkvShowList* shows = GetShows();
  const TkvShow* source = usbShows.GetItem(usbIndex);
  if (!shows || !source) return TkvShowResult::NoSelection;
  if (!IsUsbKeyPresent()) return TkvShowResult::NoUsbKey;
  const QString name = source->GetName();
  if (!IsSafePathComponent(name)) return TkvShowResult::BadName;
  const int existing = shows->IndexOf(name);
  // Importing over the open show closes it first, matching names without letter case.
  if (existing >= 0 && fOpen && name.compare(fOpenName, Qt::CaseInsensitive) == 0) CloseShow();
  // An existing show of another letter case keeps its folder name.
  const QString folderName = existing >= 0 ? shows->GetItem(existing)->GetName() : name;
  if (!KvCopyShowFolder(QDir(GetUsbShowsFolder()).filePath(name), ShowFolder(folderName)))
    return TkvShowResult::CopyFailed;
  // The old entry is replaced only once the copy has succeeded.
  if (existing >= 0) shows->Delete(existing);
  shows->Add(std::make_unique<TkvShow>(folderName, source->GetFileVersion(), source->GetFileType()));
  shows->Save();
  ResyncOpenIndex();
  return TkvShowResult::Done;
}

TkvShowResult TkvShowLibrary::ExportShow(int index) {
  const TkvShowList* shows = GetShows();
  const TkvShow* show = shows ? shows->GetItem(index) : nullptr;
  if (!show) return TkvShowResult::NoSelection;
  if (!IsUsbKeyPresent()) return TkvShowResult::NoUsbKey;
  TkvShowList usbShows;
  // The key's list is read in order to be updated. Entries whose folder is missing drop out of it
  // and are not written back.
  ReadUsbShows(usbShows);
  const QString usbFolder = GetUsbShowsFolder();
  const QString name = show->GetName();
  const QString showLogs = QDir(ShowFolder(name)).filePath(kShowLogsFolder);
  TLogCommander* logs = fContext.LogCommander;
  // The callback runs on the hidden copy before it is synced, so the packed logs are part of the
  // same swap.
  const bool copied = KvCopyShowFolder(ShowFolder(name), QDir(usbFolder).filePath(name), [&](const QString& copy) {
    // The log files travel packed; a show without logs has no pack.
    if (logs && QFileInfo(showLogs).isDir())
      logs->PackNCopyLogFilesTo(showLogs, QDir(copy).filePath(kShowLogsFolder), false);
    return true;
  });
  if (!copied) {
    // The key is flushed on failure too, so whatever was written or removed reaches it.
    FlushFileSystem(usbFolder);
    return TkvShowResult::CopyFailed;
  }
  const int existing = usbShows.IndexOf(name);
  if (existing >= 0) usbShows.Delete(existing);
  usbShows.Add(std::make_unique<TkvShow>(name, show->GetFileVersion(), show->GetFileType()));
  // Saved with the plain list writer, matching the plain reading in ReadUsbShows.
  usbShows.TkvList::SaveToFile(QDir(usbFolder).filePath(kShowsFileName));
  FlushFileSystem(usbFolder);
  return TkvShowResult::Done;
}
