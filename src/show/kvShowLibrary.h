#pragma once
// TkvShowLibrary: the logged-on user's show library and the one open show. Library
// operations address a show by its index in the user's list and leave the open show
// open, except that deleting, renaming or importing over the open show closes it first.
// Opening a show points the logging at the show's "Logs" folder.
//
// Shows travel on the USB key below "Korva/Shows" of its root. Every copy (import,
// export, "Copy show to...") is written into a hidden sibling folder first and swapped
// in only when every file arrived; the show it replaces goes only after the swap, so a
// failed copy changes nothing. Symbolic links and special files are never copied, and a
// name is used in a path only when it is one path component.
//
// The operations answer a result whose text is what the operator reads; questions
// (overwrite, are you sure) are the page's, asked before the operation.

#include <QString>
#include <functional>
#include <memory>

#include "kvOpenShow.h"
#include "kvShow.h"
#include "kvUsbKey.h"

class TLogCommander;
class TkvUser;

enum class TkvShowResult {
  Done,
  NoSelection,
  EmptyName,
  NameExists,
  BadName,
  NoUsbKey,
  NotCompatibleKV800,
  NotCompatibleFirmware,
  FilesMissing,  // opened, with defaults where files were missing
  CopyFailed,
  RenameFailed,
};
// What the operator reads; empty for Done.
QString KvShowResultText(TkvShowResult result);

inline const QString kUsbShowsFolder = QStringLiteral("Korva/Shows");
inline const QString kShowLogsFolder = QStringLiteral("Logs");

struct TkvShowLibraryContext {
  TLogCommander* LogCommander = nullptr;  // none: nothing logs
  std::function<QString()> DumpInfo;      // the system description heading every log dump
  TkvUsbKey UsbKey{QString(), true};
  TkvScreen::TStatusMessage StatusMessage;  // the screens' status messages (live page)
};

class TkvShowLibrary {
 public:
  explicit TkvShowLibrary(TkvShowLibraryContext context);
  ~TkvShowLibrary();
  TkvShowLibrary(const TkvShowLibrary&) = delete;
  TkvShowLibrary& operator=(const TkvShowLibrary&) = delete;

  // Where the screens of the shows opened from now on send their status messages.
  void SetStatusMessage(TkvScreen::TStatusMessage handler) { fContext.StatusMessage = std::move(handler); }
  // Called just before the open show's lists go away (whoever closes it: the menu, a
  // log-on, a delete, rename or import over it), so that pages drop what they hold of it.
  void SetOnShowClosing(std::function<void()> handler) { fOnShowClosing = std::move(handler); }

  // The user whose library is used; another user closes the open show. The same user
  // again makes the open show the current item of its list (read again at a log-on).
  void SetUser(TkvUser* user);
  TkvUser* GetUser() const { return fUser; }
  // The user's show list; none without a user.
  TkvShowList* GetShows() const;
  QString GetLibraryFolder() const;

  // The open show's lists, and its entry in the user's list; none when no show is open.
  TkvOpenShow* GetOpenShow() const { return fOpen.get(); }
  TkvShow* GetOpenShowItem() const;
  bool IsShowOpen() const { return fOpen != nullptr; }

  // A name a new show may take: not empty, a path component, not taken (any case).
  TkvShowResult CheckNewName(const QString& name) const;

  // Adds the show, writes all its files and opens it.
  TkvShowResult NewShow(const QString& name);
  // Closes the open show, then opens that one when its format is this program's:
  // Done, FilesMissing (open with defaults), or a refusal that leaves it untouched.
  TkvShowResult OpenShow(int index);
  void CloseShow();
  // Removes the show's folder and its entry.
  TkvShowResult DeleteShow(int index);
  // Renames the folder, then the entry; when the folder cannot be renamed nothing changes.
  TkvShowResult RenameShow(int index, const QString& newName);
  // "Copy show to...": a new show NewName with a copy of the show's files.
  TkvShowResult CopyShow(int index, const QString& newName);
  // Copies the show's files and sub-folders (not "Logs", none with a full stop in its
  // name) into Destination, replacing it whole once every file arrived.
  bool CopyShowTo(int index, const QString& destination);

  // The key's show folder: root + "Korva/Shows".
  QString GetUsbShowsFolder() const;
  bool IsUsbKeyPresent() const { return fContext.UsbKey.IsPresent(); }
  // Reads the key's show list into Shows, creating nothing on the key: entries whose
  // name is no path component, or without their folder, are left out (and logged).
  TkvShowResult ReadUsbShows(TkvShowList& shows) const;
  // Copies the key's show into the library under its name, replacing a show of that
  // name (the caller asked whether to overwrite).
  TkvShowResult ImportShow(const TkvShowList& usbShows, int usbIndex);
  // Copies the show without its logs to the key, packs its log files into
  // "Logs/LogPack.tar" there, adds it to the key's list, and flushes the key.
  TkvShowResult ExportShow(int index);

 private:
  void PointLogsAt(const QString& showName);
  void ResyncOpenIndex();
  QString ShowFolder(const QString& name) const;
  void Notice(const QString& text) const;

  TkvShowLibraryContext fContext;
  TkvUser* fUser = nullptr;
  std::unique_ptr<TkvOpenShow> fOpen;
  std::function<void()> fOnShowClosing;
  QString fOpenName;
};

// Copies a show folder as the library does: its regular files, and its sub-folders
// except "Logs" and any with a full stop in its name; links and special files are
// skipped. The copy lands in a hidden sibling of Target and replaces Target only when
// every file arrived; on failure Target is untouched. Before the swap, Prepare may add
// to the copy (false fails it).
bool KvCopyShowFolder(const QString& source, const QString& target,
                      const std::function<bool(const QString& copy)>& prepare = {});
