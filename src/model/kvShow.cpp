/*
 * Keeps a user's list of shows in a list file and ties each entry to a sub-folder of the folder
 * that holds that file. Loading drops entries whose names IsSafePathComponent rejects, and it
 * renames an unreadable list file aside rather than leaving it to be overwritten. After each
 * successful load and after each save, PlaceShows sets every show's full path and creates any
 * missing folder. DeleteShow removes a show's folder and its entry, then rewrites the list file.
 */
#include "kvShow.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include "kvDataFile.h"
#include "kvFileUtils.h"
#include "kvSafety.h"
#include "kvXml.h"

TkvShow::TkvShow(const QString& name, qint32 fileVersion, const QString& fileType)
    : TkvListItem(name), fFileType(fileType), fFileVersion(fileVersion) {}

// Show fields are copied only when the source really is a TkvShow; any other item gets just the
// base copy.
void TkvShow::Assign(const TkvListItem& source) {
  TkvListItem::Assign(source);
  if (const auto* show = dynamic_cast<const TkvShow*>(&source)) {
    fFullPath = show->fFullPath;
    fFileType = show->fFileType;
    fFileVersion = show->fFileVersion;
  }
}

void TkvShow::WriteProperties(QDomElement node) const {
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteText(node, QStringLiteral("FileType"), fFileType);
  KvWriteInt(node, QStringLiteral("FileVersion"), fFileVersion);
}

// Missing keys give the name "Show", an empty type and version -1, and IsCompatible rejects that
// combination.
void TkvShow::ReadObject(const QDomElement& node) {
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Show")));
  fFileType = KvReadText(node, QStringLiteral("FileType"), QString());
  fFileVersion = KvReadInt(node, QStringLiteral("FileVersion"), -1);
}

// A linear scan in which the first match wins, so names that differ only in letter case resolve to
// the earlier entry.
int TkvShowList::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetName().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TkvShowList::GetLibraryFolder() const {
  if (GetFilePathName().isEmpty()) return {};
  return QFileInfo(GetFilePathName()).absolutePath();
}

void TkvShowList::PlaceShows() {
  const QDir library(GetLibraryFolder());
  for (int i = 0; i < Count(); ++i) {
    TkvShow* show = GetItem(i);
    show->SetFullPath(library.filePath(show->GetName()));
    library.mkpath(show->GetName());
  }
}

void TkvShowList::Notice(const QString& text) const {
  qWarning().noquote() << text;
  if (fOnFileNotice) fOnFileNotice(text);
}

bool TkvShowList::LoadFromFile(const QString& fileName) {
  if (!TkvList::LoadFromFile(fileName)) {
    // A file that is missing (not even a dangling link) returns false without touching the list or
    // the disk.
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) return false;
    // A list that cannot be read is never replaced by an empty one: its show folders
    // would be left without their list.
    Clear();
    const QString aside = KvSetFileAside(fileName);
    if (!aside.isEmpty()) Notice(QStringLiteral("Shows: unreadable %1 kept as %2").arg(fileName, aside));
    else Notice(QStringLiteral("Shows: unreadable %1 could not be renamed").arg(fileName));
    return false;
  }
  DeleteIf([&](int index, const TkvListItem& item) {
    if (IsSafePathComponent(item.GetName())) return false;
    Notice(QStringLiteral("Shows: entry %1 of %2 skipped, its name cannot be a folder name").arg(index).arg(fileName));
    return true;
  });
  PlaceShows();
  return true;
}

bool TkvShowList::Load() { return LoadFromFile(GetFilePathName()); }

bool TkvShowList::Save() {
  if (GetFilePathName().isEmpty()) return false;
  // The folder is created first so SaveToFile has somewhere to write; PlaceShows runs even when
  // saving failed.
  QDir().mkpath(GetLibraryFolder());
  const bool saved = SaveToFile(GetFilePathName());
  PlaceShows();
  return saved;
}

void TkvShowList::DeleteShow(int index) {
  TkvShow* show = GetItem(index);
  if (!show) return;
  if (!GetLibraryFolder().isEmpty() && IsSafePathComponent(show->GetName()))
    RemoveFullDir(QDir(GetLibraryFolder()).filePath(show->GetName()));
  Delete(index);
  Save();
  SetItemIndex(-1);
}
