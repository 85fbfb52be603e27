// The show library on temporary folders: a new show's files, opening (refusals leave the
// show untouched), the open show kept apart from library operations, copies that skip
// logs and dotted folders, and the USB exchange, whose copies never replace a show with
// a half-copied one and never copy links or special files.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "FullDisk.h"
#include "LogCapture.h"
#include "LogCommander.h"
#include "TestSupport.h"
#include "kvShowLibrary.h"
#include "kvUser.h"

namespace {

// The six files expected in every ScreenN folder of a show.
const QStringList kScreenFiles{QStringLiteral("Devices.xml"),  QStringLiteral("Presets.xml"),
                               QStringLiteral("Elements.xml"), QStringLiteral("Inputs.xml"),
                               QStringLiteral("Outputs.xml"),  QStringLiteral("Tallys.xml")};

// Parent folders are created first so that nested paths such as Logs/ can be written in one call.
// A failed open ends only this helper, not the test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing or unreadable file reads as "<missing>", so a tree comparison shows it as changed
// content rather than failing here.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below Folder (hidden ones too) with the content of each file.
QMap<QString, QByteArray> Tree(const QString& folder) {
  // Links are recorded as "<link>" without being followed, and folders as "<dir>". Comparing two
  // snapshots therefore proves that an operation created, removed, changed or relinked nothing
  // below the folder.
  QMap<QString, QByteArray> tree;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    const QString key = QDir(folder).relativeFilePath(path);
    tree[key] = info.isSymLink() ? QByteArray("<link>") : info.isDir() ? QByteArray("<dir>") : ReadFile(path);
  }
  return tree;
}

// The member names of a tar archive (the 512-byte headers, each followed by its content).
QStringList TarMembers(const QByteArray& tar) {
  QStringList names;
  // Each header is 512 bytes. The name is in the first 100 bytes, and fromUtf8 stops it at the
  // first NUL. The size is in octal at offset 124.
  for (qsizetype at = 0; at + 512 <= tar.size();) {
    const QByteArray header = tar.mid(at, 512);
    if (header.count('\0') == 512) break;  // the archive's end
    names << QString::fromUtf8(header.left(100).constData());
    const qint64 size = header.mid(124, 12).trimmed().replace('\0', "").toLongLong(nullptr, 8);
    // The content is rounded up to whole 512-byte blocks. A 12-byte file takes (12 + 511) / 512 *
    // 512 = 512 bytes, so the next header is 1024 bytes on.
    at += 512 + (size + 511) / 512 * 512;
  }
  return names;
}

// Builds a shows list with one ItemN element per show. An empty type leaves out FileType and a
// negative version leaves out FileVersion, so refusal cases can write lists with either missing.
QByteArray ShowsFile(const QList<std::tuple<QString, QString, int>>& shows) {
  QByteArray items;
  for (int i = 0; i < shows.size(); ++i) {
    const auto& [name, type, version] = shows[i];
    items += "<Item" + QByteArray::number(i) + "><Name>" + name.toUtf8() + "</Name>";
    if (!type.isEmpty()) items += "<FileType>" + type.toUtf8() + "</FileType>";
    if (version >= 0) items += "<FileVersion>" + QByteArray::number(version) + "</FileVersion>";
    items += "</Item" + QByteArray::number(i) + ">";
  }
  return "<?xml version=\"1.0\"?>\n<Korva><Shows>" + items + "</Shows></Korva>\n";
}

class ShowLibrary : public ::testing::Test {
 protected:
  // fData and fKey are declared before the members built here, so the temporary folders exist when
  // fLogs and the library's context use their paths.
  ShowLibrary() : fLogs(false, fData.path()), fUser(QStringLiteral("Anna"), QString()), fLibrary(Context()) {
    fUser.GetShows()->SetFilePathName(QDir(LibraryFolder()).filePath(kShowsFileName));
    fLibrary.SetUser(&fUser);
  }
  TkvShowLibraryContext Context() {
    TkvShowLibraryContext context;
    context.LogCommander = &fLogs;
    context.DumpInfo = [] { return QStringLiteral("Hard -> test"); };
    // With the mount check off, the temporary folder counts as a USB key. With it on, a plain
    // folder is not accepted.
    context.UsbKey = TkvUsbKey(fKey.path(), false);
    return context;
  }
  QString LibraryFolder() const { return QDir(fData.path()).filePath(QStringLiteral("Anna")); }
  QString ShowFolder(const QString& name) const { return QDir(LibraryFolder()).filePath(name); }
  QString KeyShows() const { return QDir(fKey.path()).filePath(kUsbShowsFolder); }
  TkvShowList& Shows() { return *fUser.GetShows(); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Shows().Count(); ++i) names << Shows().GetItem(i)->GetName();
    return names;
  }
  // A show made by the library, with a log file and a dotted folder beside its files.
  void MakeShow(const QString& name) {
    // The show is made through the library, so it has every file a real show has. Screen 0 is
    // renamed before saving so that a later open can be shown to have read the files back.
    ASSERT_EQ(fLibrary.NewShow(name), TkvShowResult::Done);
    fLibrary.GetOpenShow()->GetScreens()->GetItem(0)->SetName(name + QStringLiteral(" wall"));
    fLibrary.GetOpenShow()->SaveShow();
    fLibrary.CloseShow();
    // The Log_N_*.txt files count as logs, but Notes.txt in Logs does not, and export leaves it
    // out of the pack. Old.bak tests the dotted-folder rule, and Notes/Cues.txt is an ordinary
    // folder that must be kept.
    WriteFile(QDir(ShowFolder(name)).filePath(QStringLiteral("Logs/Log_1_Dispatch.txt")), "dispatch log");
    WriteFile(QDir(ShowFolder(name)).filePath(QStringLiteral("Logs/Log_2_Screen 1.txt")), "screen log");
    WriteFile(QDir(ShowFolder(name)).filePath(QStringLiteral("Logs/Notes.txt")), "not a log");
    WriteFile(QDir(ShowFolder(name)).filePath(QStringLiteral("Old.bak/Presets.xml")), "old");
    WriteFile(QDir(ShowFolder(name)).filePath(QStringLiteral("Notes/Cues.txt")), "cue list");
  }

  QTemporaryDir fData;
  QTemporaryDir fKey;
  TLogCommander fLogs;
  TkvUser fUser;
  TkvShowLibrary fLibrary;
};

TEST_F(ShowLibrary, NewShowWritesEveryFileAndOpens) {
  ASSERT_EQ(fLibrary.NewShow(QStringLiteral("Expo")), TkvShowResult::Done);
  const QDir show(ShowFolder(QStringLiteral("Expo")));
  // A new show holds three files at its top level and six screen folders, Screen0 to Screen5, each
  // with the six screen files.
  for (const char* file : {"Matrices.xml", "Sources.xml", "Screens.xml"}) EXPECT_TRUE(show.exists(file)) << file;
  for (int n = 0; n < 6; ++n)
    for (const QString& file : kScreenFiles)
      EXPECT_TRUE(show.exists(QStringLiteral("Screen%1/%2").arg(n).arg(file))) << n << file.toStdString();
  EXPECT_TRUE(fLibrary.IsShowOpen());
  EXPECT_EQ(fLibrary.GetOpenShowItem()->GetName(), QStringLiteral("Expo"));
  // The show opened by NewShow becomes the source context, and logs go to its Logs folder relative
  // to the data folder. CloseShow clears both.
  EXPECT_EQ(KvSourceContext(), fLibrary.GetOpenShow());
  EXPECT_EQ(fLogs.GetFolderSpec(), QStringLiteral("Anna/Expo/Logs/"));

  // The list is read again from disk so the test checks the saved list entry rather than the one
  // held in memory.
  TkvShowList reread;
  ASSERT_TRUE(reread.LoadFromFile(QDir(LibraryFolder()).filePath(kShowsFileName)));
  ASSERT_EQ(reread.Count(), 1);
  EXPECT_TRUE(reread.GetItem(0)->IsCompatible());

  fLibrary.CloseShow();
  EXPECT_EQ(KvSourceContext(), nullptr);
  EXPECT_EQ(Shows().GetItemIndex(), -1);
  EXPECT_EQ(fLogs.GetFolderSpec(), QString());
}

TEST_F(ShowLibrary, OpenRoundTripsTheShowAndMissingFilesGiveDefaults) {
  MakeShow(QStringLiteral("Expo"));
  ASSERT_EQ(fLibrary.OpenShow(0), TkvShowResult::Done);
  EXPECT_EQ(fLibrary.GetOpenShow()->GetScreens()->GetItem(0)->GetName(), QStringLiteral("Expo wall"));
  fLibrary.GetOpenShow()->GetSources()->GetItem(3)->SetName(QStringLiteral("Camera 4"));
  ASSERT_TRUE(fLibrary.GetOpenShow()->SaveShow());
  fLibrary.CloseShow();

  // With one screen folder removed, OpenShow still opens the show. It reports FilesMissing and
  // fills that screen with defaults, while the other saved names come back unchanged.
  ASSERT_TRUE(QDir(QDir(ShowFolder(QStringLiteral("Expo"))).filePath(QStringLiteral("Screen3"))).removeRecursively());
  EXPECT_EQ(fLibrary.OpenShow(0), TkvShowResult::FilesMissing);
  ASSERT_TRUE(fLibrary.IsShowOpen());
  EXPECT_EQ(fLibrary.GetOpenShow()->GetScreens()->Count(), 6);
  EXPECT_EQ(fLibrary.GetOpenShow()->GetSources()->GetItem(3)->GetName(), QStringLiteral("Camera 4"));
  EXPECT_EQ(fLibrary.GetOpenShow()->GetScreens()->GetItem(0)->GetName(), QStringLiteral("Expo wall"));
}

struct TOpenRefusal {
  const char* name;
  QString FileType;
  int FileVersion;  // -1: element missing
  TkvShowResult Result;
};
void PrintTo(const TOpenRefusal& refusal, std::ostream* os) { *os << refusal.name; }

class ShowOpenRefusal : public ShowLibrary, public ::testing::WithParamInterface<TOpenRefusal> {};

TEST_P(ShowOpenRefusal, LeavesTheShowByteIdentical) {
  // The list names a show "Old" whose folder holds only a placeholder Screens.xml. The open must
  // be refused on type or version before any file is read or written.
  const TOpenRefusal& refusal = GetParam();
  WriteFile(QDir(LibraryFolder()).filePath(kShowsFileName),
            ShowsFile({{QStringLiteral("Old"), refusal.FileType, refusal.FileVersion}}));
  WriteFile(QDir(ShowFolder(QStringLiteral("Old"))).filePath(QStringLiteral("Screens.xml")), "<whatever/>");
  ASSERT_TRUE(Shows().Load());
  const auto before = Tree(fData.path());
  // The texts are compared so that a failure prints the operator's messages rather than enum
  // values.
  EXPECT_EQ(KvShowResultText(fLibrary.OpenShow(0)), KvShowResultText(refusal.Result));
  EXPECT_FALSE(fLibrary.IsShowOpen());
  EXPECT_EQ(fLogs.GetFolderSpec(), QString());
  // The whole data folder must stay byte-identical after the refusal, and no log folder may be
  // set.
  EXPECT_EQ(Tree(fData.path()), before);
}

// A missing or foreign type is refused as the other product. The right type with version 12 or
// with no version is refused as firmware. Lists written with version 13 are read elsewhere in
// these tests.
const TOpenRefusal kOpenRefusals[] = {
    {"ForeignType", QStringLiteral("SHOW_KV700"), 13, TkvShowResult::NotCompatibleKV800},
    {"NoType", QString(), 13, TkvShowResult::NotCompatibleKV800},
    {"OlderVersion", kShowFileType, 12, TkvShowResult::NotCompatibleFirmware},
    {"VersionMissing", kShowFileType, -1, TkvShowResult::NotCompatibleFirmware},
};
INSTANTIATE_TEST_SUITE_P(Table, ShowOpenRefusal, ::testing::ValuesIn(kOpenRefusals), TCaseName());

// A typed name goes through the same checks in every operation that takes one.
struct TNameRefusal {
  const char* name;
  QString Typed;
  TkvShowResult Result;
};
void PrintTo(const TNameRefusal& refusal, std::ostream* os) { *os << refusal.name; }

class ShowNameRefusal : public ShowLibrary, public ::testing::WithParamInterface<TNameRefusal> {};

// The same typed name goes through NewShow, RenameShow and CopyShow, which must each return the
// same refusal. The list and the data folder must stay exactly as MakeShow left them.
TEST_P(ShowNameRefusal, NewRenameAndCopyRefuseAndChangeNothing) {
  MakeShow(QStringLiteral("Expo"));
  const auto before = Tree(fData.path());
  const QString typed = GetParam().Typed;
  EXPECT_EQ(fLibrary.NewShow(typed), GetParam().Result);
  EXPECT_EQ(fLibrary.RenameShow(0, typed), GetParam().Result);
  EXPECT_EQ(fLibrary.CopyShow(0, typed), GetParam().Result);
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Expo")});
  EXPECT_EQ(Tree(fData.path()), before);
}

// "expo" clashes with the existing "Expo", so names are compared without regard to case.
const TNameRefusal kNameRefusals[] = {
    {"Empty", QString(), TkvShowResult::EmptyName},
    {"SameNameOtherCase", QStringLiteral("expo"), TkvShowResult::NameExists},
    {"Slash", QStringLiteral("a/b"), TkvShowResult::BadName},
    {"ParentFolder", QStringLiteral(".."), TkvShowResult::BadName},
    {"LeadingDot", QStringLiteral(".Expo"), TkvShowResult::BadName},
    {"DeviceName", QStringLiteral("CON"), TkvShowResult::BadName},
    {"Colon", QStringLiteral("C:show"), TkvShowResult::BadName},
};
INSTANTIATE_TEST_SUITE_P(Table, ShowNameRefusal, ::testing::ValuesIn(kNameRefusals), TCaseName());

// A bad show name shares its message with a bad user name. Done has an empty text, so a successful
// operation shows no message.
TEST_F(ShowLibrary, RefusalTextsAreTheOperatorsMessages) {
  EXPECT_EQ(KvShowResultText(TkvShowResult::BadName), KvUserResultText(TkvUserResult::BadName));
  EXPECT_EQ(KvShowResultText(TkvShowResult::NameExists), QStringLiteral("A show with the same name already exists."));
  EXPECT_EQ(KvShowResultText(TkvShowResult::CopyFailed),
            QStringLiteral("The show could not be copied.\r\nNothing was changed."));
  EXPECT_EQ(KvShowResultText(TkvShowResult::Done), QString());
}

TEST_F(ShowLibrary, OperationsOnOtherShowsLeaveTheOpenShowOpen) {
  MakeShow(QStringLiteral("A"));
  MakeShow(QStringLiteral("B"));
  // Show B, at index 1, stays open while show A is copied, renamed and deleted. At index 0,
  // RenameShow and DeleteShow act on A, and on A2 once it is renamed.
  ASSERT_EQ(fLibrary.OpenShow(1), TkvShowResult::Done);
  TkvOpenShow* open = fLibrary.GetOpenShow();
  EXPECT_EQ(fLibrary.CopyShow(0, QStringLiteral("C")), TkvShowResult::Done);
  EXPECT_EQ(fLibrary.RenameShow(0, QStringLiteral("A2")), TkvShowResult::Done);
  EXPECT_EQ(fLibrary.DeleteShow(0), TkvShowResult::Done);
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
  // The same open-show object must survive. Reopening it would leave the test's pointer, and any
  // screens wired to it, stale.
  EXPECT_EQ(fLibrary.GetOpenShow(), open);
  EXPECT_EQ(fLibrary.GetOpenShowItem()->GetName(), QStringLiteral("B"));
  EXPECT_FALSE(QFileInfo::exists(ShowFolder(QStringLiteral("A2"))));

  // Renaming, then deleting the open show closes it first.
  EXPECT_EQ(fLibrary.RenameShow(0, QStringLiteral("B2")), TkvShowResult::Done);
  // After A is deleted, B is at index 0. Renaming it closes it, and deleting it after reopening
  // closes it again and clears the source context.
  EXPECT_FALSE(fLibrary.IsShowOpen());
  EXPECT_TRUE(QFileInfo(ShowFolder(QStringLiteral("B2"))).isDir());
  ASSERT_EQ(fLibrary.OpenShow(0), TkvShowResult::Done);
  EXPECT_EQ(fLibrary.DeleteShow(0), TkvShowResult::Done);
  EXPECT_FALSE(fLibrary.IsShowOpen());
  EXPECT_EQ(KvSourceContext(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(ShowFolder(QStringLiteral("B2"))));
}

TEST_F(ShowLibrary, TheOpenShowWiresItsScreensToItsRoutersAndStatusBar) {
  MakeShow(QStringLiteral("Expo"));
  QStringList status;
  fLibrary.SetStatusMessage(
      [&](const QString& text, int level) { status << QStringLiteral("%1 %2").arg(level).arg(text); });
  ASSERT_EQ(fLibrary.OpenShow(0), TkvShowResult::Done);
  TkvOpenShow* show = fLibrary.GetOpenShow();
  // The router is added with id 3. GetMatrixName finds it by that id and returns nullopt for id 7,
  // which the input points at.
  show->GetMatrices()->AddMatrix(QStringLiteral("Router"), Extron_Matrix_Switcher_1616, 3, QStringLiteral("127.0.0.1"),
                                 1);
  TkvScreen* screen = show->GetScreens()->GetItem(1);
  screen->GetInputs().GetItem(0)->SetMatrixId(7);  // no such router: nothing switched
  EXPECT_EQ(show->GetMatrixName(3), QStringLiteral("Router"));
  EXPECT_EQ(show->GetMatrixName(7), std::nullopt);
  EXPECT_FALSE(show->IsMatrixReady(3)) << "not connected";
  EXPECT_EQ(show->MatrixAddresses(), QStringList{QStringLiteral("127.0.0.1")});

  screen->GetIMultiDriver()->AddDevice();
  // The screen is marked as initialised so that a connection change is reported. The report goes
  // to the status callback at level 2, with the screen's name in the text.
  screen->fScreenInitialized = true;
  screen->OnMultiDriverConnectionChange();
  EXPECT_EQ(status, QStringList{QStringLiteral("2 WARNING : TCP/IP deconnection of %1").arg(screen->GetName())});
}

TEST_F(ShowLibrary, AnotherUserClosesTheShowAndAReadAgainListFindsItAgain) {
  MakeShow(QStringLiteral("A"));
  MakeShow(QStringLiteral("B"));
  ASSERT_EQ(fLibrary.OpenShow(1), TkvShowResult::Done);
  // Reloading the list replaces its items, so the open show's index is lost. SetUser with the same
  // user finds the open show again at index 1, as the same item.
  ASSERT_TRUE(Shows().Load());  // what a log-on of the same user does
  EXPECT_EQ(Shows().GetItemIndex(), -1);
  fLibrary.SetUser(&fUser);
  EXPECT_EQ(Shows().GetItemIndex(), 1);
  EXPECT_EQ(fLibrary.GetOpenShowItem(), Shows().GetItem(1));

  TkvUser other(QStringLiteral("Ben"), QString());
  // Switching to a different user closes the open show and clears both the source context and the
  // log folder.
  fLibrary.SetUser(&other);
  EXPECT_FALSE(fLibrary.IsShowOpen());
  EXPECT_EQ(KvSourceContext(), nullptr);
  EXPECT_EQ(fLogs.GetFolderSpec(), QString());
}

TEST_F(ShowLibrary, CopySkipsLogsAndDottedFoldersAndKeepsTypeAndVersion) {
  MakeShow(QStringLiteral("Expo"));
  // The copy keeps Notes and every screen file but leaves out Logs and Old.bak. The new entry is
  // added at index 1 and stays compatible, and it opens with the copied names.
  ASSERT_EQ(fLibrary.CopyShow(0, QStringLiteral("Expo 2")), TkvShowResult::Done);
  const QDir copy(ShowFolder(QStringLiteral("Expo 2")));
  EXPECT_TRUE(copy.exists(QStringLiteral("Notes/Cues.txt")));
  EXPECT_TRUE(copy.exists(QStringLiteral("Screen5/Tallys.xml")));
  EXPECT_FALSE(copy.exists(QStringLiteral("Logs")));
  EXPECT_FALSE(copy.exists(QStringLiteral("Old.bak")));
  EXPECT_TRUE(Shows().GetItem(1)->IsCompatible());
  EXPECT_EQ(fLibrary.OpenShow(1), TkvShowResult::Done);
  EXPECT_EQ(fLibrary.GetOpenShow()->GetScreens()->GetItem(0)->GetName(), QStringLiteral("Expo wall"));
  // No hidden working folder is left beside the shows.
  EXPECT_EQ(QDir(LibraryFolder())
                .entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot)
                .filter(QStringLiteral("."))
                .size(),
            0);
}

TEST_F(ShowLibrary, RenameOntoAnExistingFolderChangesNothing) {
  MakeShow(QStringLiteral("Expo"));
  WriteFile(QDir(ShowFolder(QStringLiteral("Stray"))).filePath(QStringLiteral("x.txt")), "x");
  const auto before = Tree(fData.path());
  // A folder named "Stray" exists on disk but not in the list. The rename must fail without
  // touching either folder or the list.
  EXPECT_EQ(fLibrary.RenameShow(0, QStringLiteral("Stray")), TkvShowResult::RenameFailed);
  EXPECT_EQ(Tree(fData.path()), before);
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Expo")});
}

TEST_F(ShowLibrary, ExportCarriesTheShowWithoutLogsAndItsLogPack) {
  MakeShow(QStringLiteral("Expo"));
  // Export puts the show on the key without its log files and adds Logs/LogPack.tar, while the
  // library's own logs stay in place. It also writes a shows list on the key.
  ASSERT_EQ(fLibrary.ExportShow(0), TkvShowResult::Done);
  const QDir exported(QDir(KeyShows()).filePath(QStringLiteral("Expo")));
  EXPECT_TRUE(exported.exists(QStringLiteral("Screens.xml")));
  EXPECT_TRUE(exported.exists(QStringLiteral("Screen0/Presets.xml")));
  EXPECT_TRUE(exported.exists(QStringLiteral("Logs/LogPack.tar")));
  EXPECT_FALSE(exported.exists(QStringLiteral("Logs/Log_1_Dispatch.txt")));
  EXPECT_TRUE(
      QFileInfo::exists(QDir(ShowFolder(QStringLiteral("Expo"))).filePath(QStringLiteral("Logs/Log_1_Dispatch.txt"))));
  // The pack holds the show's log files under their bare names, and nothing else.
  QStringList members = TarMembers(ReadFile(exported.filePath(QStringLiteral("Logs/LogPack.tar"))));
  // The pack's members are sorted because their order in the archive is not what this test checks.
  members.sort();
  EXPECT_EQ(members, (QStringList{QStringLiteral("Log_1_Dispatch.txt"), QStringLiteral("Log_2_Screen 1.txt")}));
  EXPECT_TRUE(QFileInfo::exists(QDir(KeyShows()).filePath(kShowsFileName)));

  TkvShowList onKey;
  ASSERT_EQ(fLibrary.ReadUsbShows(onKey), TkvShowResult::Done);
  ASSERT_EQ(onKey.Count(), 1);
  EXPECT_TRUE(onKey.GetItem(0)->IsCompatible());

  // Again over the key's copy: still one entry, the key's show replaced whole.
  WriteFile(exported.filePath(QStringLiteral("Stale.txt")), "stale");
  // Exporting again must replace the key's folder whole, which removes Stale.txt, and must keep a
  // single list entry for the show.
  ASSERT_EQ(fLibrary.ExportShow(0), TkvShowResult::Done);
  ASSERT_EQ(fLibrary.ReadUsbShows(onKey), TkvShowResult::Done);
  EXPECT_EQ(onKey.Count(), 1);
  EXPECT_FALSE(exported.exists(QStringLiteral("Stale.txt")));
}

TEST_F(ShowLibrary, ReadingTheKeySkipsBadEntriesAndCreatesNothing) {
  // Of the three entries, only "Good" has a folder and a safe name. "../Escape" and "Gone" must
  // each be skipped with a log line.
  WriteFile(QDir(KeyShows()).filePath(kShowsFileName), ShowsFile({{QStringLiteral("Good"), kShowFileType, 13},
                                                                  {QStringLiteral("../Escape"), kShowFileType, 13},
                                                                  {QStringLiteral("Gone"), kShowFileType, 13}}));
  WriteFile(QDir(KeyShows()).filePath(QStringLiteral("Good/Screens.xml")), "x");
  const auto before = Tree(fKey.path());
  TkvShowList onKey;
  TLogCapture log;
  ASSERT_EQ(fLibrary.ReadUsbShows(onKey), TkvShowResult::Done);
  ASSERT_EQ(onKey.Count(), 1);
  EXPECT_EQ(onKey.GetItem(0)->GetName(), QStringLiteral("Good"));
  // Reading the key must not create or change anything on it.
  EXPECT_EQ(TLogCapture::Containing(QStringLiteral("skipped")).size(), 2);
  EXPECT_EQ(Tree(fKey.path()), before);
}

TEST_F(ShowLibrary, WithoutKeyEveryExchangeIsRefused) {
  MakeShow(QStringLiteral("Expo"));
  TkvShowLibraryContext context = Context();
  // Both exchanges are refused when the key's folder does not exist.
  context.UsbKey = TkvUsbKey(QDir(fKey.path()).filePath(QStringLiteral("absent")), false);
  TkvShowLibrary library(context);
  library.SetUser(&fUser);
  TkvShowList onKey;
  EXPECT_EQ(library.ReadUsbShows(onKey), TkvShowResult::NoUsbKey);
  EXPECT_EQ(library.ExportShow(0), TkvShowResult::NoUsbKey);
  EXPECT_EQ(KvShowResultText(TkvShowResult::NoUsbKey), QStringLiteral("No USB key found."));
  // A plain folder is no key while the mount is checked.
  EXPECT_FALSE(TkvUsbKey(fKey.path(), true).IsPresent());
}

class ShowImport : public ShowLibrary {
 protected:
  // The key holds show "Expo" with a link to a secret and a FIFO beside its files.
  void MakeKeyShow() {
    // The show is exported first so the key holds a complete show. Its presets are then replaced
    // with 4000 'k' bytes so the import can be recognised.
    MakeShow(QStringLiteral("Expo"));
    ASSERT_EQ(fLibrary.ExportShow(0), TkvShowResult::Done);
    const QDir keyShow(QDir(KeyShows()).filePath(QStringLiteral("Expo")));
    WriteFile(keyShow.filePath(QStringLiteral("Screen0/Presets.xml")), QByteArray(4000, 'k'));
    // One link points to a file in the data folder and one points to the data folder itself.
    // Users.xml is written after the links, so the file link is dangling until then.
    ASSERT_TRUE(
        QFile::link(fData.filePath(QStringLiteral("Users.xml")), keyShow.filePath(QStringLiteral("Secret.xml"))));
    ASSERT_TRUE(QFile::link(fData.path(), keyShow.filePath(QStringLiteral("Screen1/Data"))));
    // A FIFO is added as a special file, which a copy must neither read nor recreate.
    ASSERT_EQ(::mkfifo(QFile::encodeName(keyShow.filePath(QStringLiteral("Pipe"))).constData(), 0600), 0);
    WriteFile(fData.filePath(QStringLiteral("Users.xml")), "users");
  }
};

TEST_F(ShowImport, OverAnExistingShowCopiesNoLinkNorSpecialFile) {
  MakeKeyShow();
  ASSERT_EQ(fLibrary.OpenShow(0), TkvShowResult::Done);
  TkvShowList onKey;
  ASSERT_EQ(fLibrary.ReadUsbShows(onKey), TkvShowResult::Done);
  // Importing over the open show closes it, and the library keeps a single "Expo".
  ASSERT_EQ(fLibrary.ImportShow(onKey, 0), TkvShowResult::Done);
  EXPECT_FALSE(fLibrary.IsShowOpen());  // imported over the open show
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Expo")});
  const QDir show(ShowFolder(QStringLiteral("Expo")));
  EXPECT_EQ(ReadFile(show.filePath(QStringLiteral("Screen0/Presets.xml"))), QByteArray(4000, 'k'));
  // exists() follows links, so a dangling link would report false. isSymLink() is checked as well
  // so that no link of any kind survives. Logs and Old.bak must also be absent after the import.
  for (const char* absent : {"Secret.xml", "Screen1/Data", "Pipe", "Logs", "Old.bak"})
    EXPECT_FALSE(QFileInfo(show.filePath(QString::fromLatin1(absent))).exists() ||
                 QFileInfo(show.filePath(QString::fromLatin1(absent))).isSymLink())
        << absent;
}

TEST_F(ShowImport, ACopyFailingHalfwayLeavesTheLibraryShowUnchanged) {
  MakeKeyShow();
  TkvShowList onKey;
  ASSERT_EQ(fLibrary.ReadUsbShows(onKey), TkvShowResult::Done);
  const auto before = Tree(fData.path());
  TkvShowResult result;
  {
    // The full-disk limit lasts only for this block, so the tree check after it reads the disk
    // normally. A 2000 limit stops the 4000-byte presets file from being written whole.
    const TFullDisk full(2000);  // the big presets file cannot arrive whole
    result = fLibrary.ImportShow(onKey, 0);
  }
  EXPECT_EQ(result, TkvShowResult::CopyFailed);
  // A copy that fails partway must leave the library's show exactly as it was, with no partly
  // written files.
  EXPECT_EQ(Tree(fData.path()), before);
}

}  // namespace
