/*
 * Checks a log commander that scans a data folder for Log_*.txt files when it is created. It keeps
 * them in a list ordered oldest first, with a running byte total, and deletes the oldest to stay
 * within a disk budget when units dump new logs. Helpers build a file tree with fixed sizes and
 * old modification times, read tar archives back with libarchive, and point TMPDIR at a watched
 * folder so packing can be checked for leftover temporary files. Every test builds its own tree or
 * fixture, so no state is shared between tests.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <map>

#include "LogTestFixture.h"
#include "kvClock.h"

namespace {

// Base for every file's modification time, so the scan order depends only on the minutes given to
// MakeFile.
const QDateTime kLongAgo = QDateTime::fromString(QStringLiteral("2020-01-01T12:00:00Z"), Qt::ISODate);

// Writes a file of the given size and sets its modification time to kLongAgo + minutes.
QString MakeFile(const QString& base, const QString& relativePath, int size, int minutes) {
  const QString path = base + relativePath;
  // Creates any missing parent folders; existing ones are fine.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // Callers ignore the returned path, so a file that cannot be created shows only in later
  // expectations.
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write(QByteArray(size, 'x'));
  file.flush();  // the write would otherwise stamp the file again at close
  // The time is set on the still-open file, after the flush and before close.
  file.setFileTime(kLongAgo.addSecs(60LL * minutes), QFileDevice::FileModificationTime);
  file.close();
  return QDir::cleanPath(path);
}

// File names only, in the commander's list order.
QStringList ListedNames(const TLogCommander& commander) {
  QStringList names;
  for (const TLogFile& file : commander.GetLogFiles()) names << QFileInfo(file.path).fileName();
  return names;
}

// A small data tree: log files in several show folders, some of them with dots in
// their names, plus files and links the commander must leave alone. The commander
// scans it at creation.
std::unique_ptr<LogFixture> BuildTree(qint32 maxHD) {
  auto tree = std::make_unique<LogFixture>();
  const QString base = tree->Base();
  // Each log is 100 bytes, so the five listed logs total the 500 bytes the start-up test expects.
  // Their minutes (1 for a up to 5 for e) make the list read a, b, c, d, e.
  MakeFile(base, "Log_c.txt", 100, 3);
  MakeFile(base, "john.doe/Show 1.2/Logs/Log_a.txt", 100, 1);
  MakeFile(base, "john.doe/Show 1.2/Logs/Log_d.txt", 100, 4);
  MakeFile(base, "ann/Gala/Logs/Log_b.txt", 100, 2);
  // A dot folder is still scanned: its Log_e is listed.
  MakeFile(base, ".hidden/Log_e.txt", 100, 5);
  // These three files are not listed: one lacks the Log_ prefix and one has another extension.
  MakeFile(base, "ann/Gala/Presets.xml", 100, 0);
  MakeFile(base, "ann/Gala/Logs/Notes.txt", 100, 0);
  MakeFile(base, "ann/Gala/Logs/Log_x.xml", 100, 0);
  QFile::link(base + "ann", base + "ann/Gala/loop");  // a link loop must not hang the scan
  // A link to a listed log. The start-up test expects exactly five names, so the link is not
  // listed a second time.
  QFile::link(base + "Log_c.txt", base + "Log_link.txt");
  // Built last so its start-up scan sees the finished tree; maxHD is the disk budget in bytes.
  tree->commander = std::make_unique<TLogCommander>(true, tree->dir.path(), maxHD);
  return tree;
}

// Keeps both the bytes read and the size in the header, so a test can check either.
struct TarEntry {
  QByteArray content;
  qint64 size = 0;
};

// Reads a tar archive back: entry name -> content. Empty when it is not a tar archive.
std::map<QString, TarEntry> ReadTar(const QString& path, bool* isTar = nullptr) {
  std::map<QString, TarEntry> entries;
  // Only tar reading is enabled, so other formats yield no entries.
  archive* reader = archive_read_new();
  archive_read_support_format_tar(reader);
  bool ok = archive_read_open_filename(reader, QFile::encodeName(path).constData(), 10240) == ARCHIVE_OK;
  archive_entry* entry = nullptr;
  while (ok && archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
    TarEntry item;
    item.size = archive_entry_size(entry);
    char buffer[4096];
    la_ssize_t n = 0;
    while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) item.content.append(buffer, n);
    // Keyed by UTF-8 path; a repeated name keeps the last entry.
    entries[QString::fromUtf8(archive_entry_pathname_utf8(entry))] = item;
  }
  // True only when the open worked and libarchive recognized the format; the base mask drops the
  // tar variant bits.
  if (isTar) *isTar = ok && archive_format(reader) != 0 && (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR;
  archive_read_free(reader);
  return entries;
}

// Empty when the file cannot be opened.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the system temp folder somewhere the test can watch, for the commander's lifetime.
class ScopedTempFolder {
 public:
  // Saves the old TMPDIR for the destructor. Qt's temp path on Unix follows TMPDIR, so temporary
  // files go to the test's folder.
  explicit ScopedTempFolder(const QString& path) : fOld(qgetenv("TMPDIR")) { qputenv("TMPDIR", path.toUtf8()); }
  ~ScopedTempFolder() {
    // An empty saved value is treated as unset and removes the variable.
    if (fOld.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", fOld);
  }

 private:
  QByteArray fOld;
};

}  // namespace

// Every real folder is scanned, including the dot folder and folders with dots in their names,
// while links and non-log files are skipped. The front entry is Log_a, dated one minute after
// kLongAgo, in milliseconds.
TEST(LogCommander, StartUpScanListsLogFilesOldestFirstInEveryRealFolder) {
  auto tree = BuildTree(TLogCommander::kDefaultMaxHD);
  EXPECT_EQ(ListedNames(*tree->commander), (QStringList{"Log_a.txt", "Log_b.txt", "Log_c.txt", "Log_d.txt", "Log_e.txt"}));
  EXPECT_EQ(tree->commander->GetSizeLogFiles(), 500);
  const TLogFile& oldest = tree->commander->GetLogFiles().front();
  EXPECT_EQ(oldest.date, kLongAgo.addSecs(60).toMSecsSinceEpoch());
  EXPECT_EQ(oldest.size, 100);
}

// With a budget of 700, 500 listed bytes plus a dump of 301 to 400 bytes does not fit. Deleting
// Log_a leaves 400 + dump, still over 700, so Log_b goes too, leaving 300 + dump.
TEST(LogCommander, DiskBudgetDeletesTheOldestFilesUntilTheNewOneFits) {
  TkvScopedFakeClock clock;
  auto tree = BuildTree(/*maxHD=*/700);
  TLogUnit* unit = tree->commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QString(50, QLatin1Char('y')));  // with its trailer: over 300 bytes
  unit->DumpLog(QStringLiteral("test"));

  const auto& files = tree->commander->GetLogFiles();
  // Three remaining logs plus the dump.
  ASSERT_EQ(files.size(), 4u);
  const qint64 dumpSize = files.back().size;
  ASSERT_GT(dumpSize, 300);
  ASSERT_LE(dumpSize, 400);
  // 500 listed + the dump: the two oldest had to go
  EXPECT_EQ(ListedNames(*tree->commander).mid(0, 3), (QStringList{"Log_c.txt", "Log_d.txt", "Log_e.txt"}));
  EXPECT_FALSE(QFile::exists(tree->Base() + "john.doe/Show 1.2/Logs/Log_a.txt"));
  EXPECT_FALSE(QFile::exists(tree->Base() + "ann/Gala/Logs/Log_b.txt"));
  EXPECT_TRUE(QFile::exists(tree->Base() + "ann/Gala/Logs/Notes.txt"));
  EXPECT_EQ(tree->commander->GetSizeLogFiles(), 300 + dumpSize);
  EXPECT_LE(tree->commander->GetSizeLogFiles(), 700);
}

// With a budget of 300, every listed file is deleted, and the dump of over 1000 bytes is still
// written as the only entry, with no failed write counted.
TEST(LogCommander, SingleDumpLargerThanTheBudgetIsStillWritten) {
  TkvScopedFakeClock clock;
  auto tree = BuildTree(/*maxHD=*/300);
  TLogUnit* unit = tree->commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QString(1000, QLatin1Char('y')));
  unit->DumpLog(QStringLiteral("test"));

  const auto& files = tree->commander->GetLogFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(QFileInfo(files.front().path).fileName().startsWith(QStringLiteral("Log_Dispatch_")));
  EXPECT_GT(files.front().size, 1000);
  EXPECT_TRUE(QFile::exists(files.front().path));
  EXPECT_EQ(tree->commander->GetFailedWrites(), 0);
}

TEST(LogCommander, DeletedListedFileOnlyLeavesTheList) {
  TkvScopedFakeClock clock;
  auto tree = BuildTree(/*maxHD=*/700);
  // The missing file must leave the list without counting as a failed delete; the other four stay,
  // since they and the small dump fit in 700.
  QFile::remove(tree->Base() + "john.doe/Show 1.2/Logs/Log_a.txt");  // gone behind the commander's back
  TLogUnit* unit = tree->commander->CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("x"));
  unit->DumpLog(QStringLiteral("test"));
  EXPECT_EQ(ListedNames(*tree->commander).mid(0, 4),
            (QStringList{"Log_b.txt", "Log_c.txt", "Log_d.txt", "Log_e.txt"}));
  EXPECT_EQ(tree->commander->GetFailedDeletes(), 0);
}

TEST(LogCommander, UnitsFollowTheCommandersActivation) {
  TkvScopedFakeClock clock;
  LogFixture log;
  // A unit created with false starts inactive even while the commander is on.
  TLogUnit* asked = log.commander->CreateLogUnit(QStringLiteral("A"), true);
  TLogUnit* quiet = log.commander->CreateLogUnit(QStringLiteral("B"), false);
  EXPECT_TRUE(asked->GetActivated());
  EXPECT_FALSE(quiet->GetActivated());

  log.commander->SetActivated(false);
  EXPECT_FALSE(asked->GetActivated());
  // While the commander is off, a new unit starts inactive even when asked to be active.
  EXPECT_FALSE(log.commander->CreateLogUnit(QStringLiteral("C"), true)->GetActivated());
  log.commander->ActivateAllUnit();  // refused while the commander is off
  EXPECT_FALSE(quiet->GetActivated());

  log.commander->SetActivated(true);
  EXPECT_FALSE(asked->GetActivated());  // switching on does not activate the units by itself
  log.commander->ActivateAllUnit();
  EXPECT_TRUE(asked->GetActivated());
  EXPECT_TRUE(quiet->GetActivated());
  log.commander->DesactivateAllUnit();
  EXPECT_FALSE(quiet->GetActivated());
}

// Each unit's file has eight lines: the third holds the commander's dump info and the fourth the
// dump reason after "Commander : ".
TEST(LogCommander, DumpAllUnitAndDumpInfoReachEveryUnit) {
  TkvScopedFakeClock clock;
  LogFixture log;
  TLogUnit* first = log.commander->CreateLogUnit(QStringLiteral("First"), true);
  TLogUnit* second = log.commander->CreateLogUnit(QStringLiteral("Second"), true);
  log.commander->SetDumpInfoAllUnit(QStringLiteral("Hard -> K1"));
  first->AddToLog(QStringLiteral("T"), QStringLiteral("1"));
  second->AddToLog(QStringLiteral("T"), QStringLiteral("2"));
  log.commander->DumpAllUnit(QStringLiteral("User AFK"));

  ASSERT_EQ(log.commander->GetLogFiles().size(), 2u);
  for (const TLogFile& file : log.commander->GetLogFiles()) {
    const auto lines = ReadLogLines(file.path);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2].Data, QStringLiteral("Hard -> K1"));
    EXPECT_EQ(lines[3].Data, QStringLiteral("Commander : User AFK"));
  }
}

TEST(LogCommander, ShowFolderSpecDecidesWhereFilesLand) {
  TkvScopedFakeClock clock;
  LogFixture log;
  TLogUnit* unit = log.commander->CreateLogUnit(QStringLiteral("Dispatch"), true);

  log.commander->SetFolderSpec(QStringLiteral("john.doe\\Show 1.2\\Logs"));
  // Backslashes become slashes and a trailing slash is added.
  EXPECT_EQ(log.commander->GetFolderSpec(), QStringLiteral("john.doe/Show 1.2/Logs/"));
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("in the show"));
  unit->DumpLog(QStringLiteral("test"));
  EXPECT_EQ(LogFileNames(log.Base() + "john.doe/Show 1.2/Logs").size(), 1);

  // a sub-path leading out of the base folder is refused: the files stay below the base
  for (const QString& outside : {QStringLiteral("../elsewhere"), QStringLiteral("/tmp"), QStringLiteral("a\\..\\..\\b")}) {
    log.commander->SetFolderSpec(outside);
    EXPECT_EQ(log.commander->GetFolderSpec(), QString()) << outside.toStdString();
  }
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("no show"));
  unit->DumpLog(QStringLiteral("test"));
  // With the spec cleared, log.Files() finds exactly one file.
  EXPECT_EQ(log.Files().size(), 1);
}

// A log that cannot be written is dropped and counted; the component goes on logging.
TEST(LogCommander, FailedWriteIsCountedAndLoggingGoesOn) {
  TkvScopedFakeClock clock;
  QTemporaryDir dir;
  MakeFile(dir.path() + "/", "blocker", 10, 0);
  TLogCommander commander(true, dir.path() + "/blocker/data");  // below a plain file: never creatable
  TLogUnit* unit = commander.CreateLogUnit(QStringLiteral("Dispatch"), true);
  unit->AddToLog(QStringLiteral("T"), QStringLiteral("x"));
  unit->DumpLog(QStringLiteral("first"));
  // The failed dump is counted once and its records are discarded.
  EXPECT_EQ(commander.GetFailedWrites(), 1);
  EXPECT_EQ(unit->RecordCount(), 0);  // dropped, not kept to grow without bound
  EXPECT_TRUE(commander.GetLogFiles().empty());

  unit->AddToLog(QStringLiteral("T"), QStringLiteral("y"));
  EXPECT_EQ(unit->RecordCount(), 1);
  // Deleting a unit that still holds a record tries to write it; that write fails too, bringing
  // the count to two.
  commander.DeleteLogUnit(unit);
  EXPECT_EQ(commander.GetFailedWrites(), 2);
}

TEST(LogCommander, DeleteLogUnitIgnoresUnitsItDoesNotOwn) {
  LogFixture log;
  // A unit built without the commander is not in its list, so deleting it, or null, writes
  // nothing.
  TLogUnit stranger(nullptr, QStringLiteral("Stranger"), true, 100, 100);
  log.commander->DeleteLogUnit(&stranger);
  log.commander->DeleteLogUnit(nullptr);
  EXPECT_TRUE(log.Files().isEmpty());
}

TEST(LogCommander, PacksTheLogFilesOfAFolderIntoATar) {
  QTemporaryDir tmp;
  // Declared before the tree, so TMPDIR is restored only after the commander is destroyed.
  ScopedTempFolder tempFolder(tmp.path());
  auto tree = BuildTree(TLogCommander::kDefaultMaxHD);
  const QString logs = tree->Base() + "john.doe/Show 1.2/Logs";
  // A log name of more than 100 characters, made after the scan, so it is packed but never listed.
  MakeFile(logs + "/", "Log_with a long name " + QString(120, QLatin1Char('n')) + ".txt", 7, 9);
  // Not a log, so it is neither packed nor deleted.
  QFile notes(logs + "/Notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a log");
  notes.close();
  const QString usb = tree->Base() + "usb/Export";

  ASSERT_TRUE(tree->commander->PackNCopyLogFilesTo(logs, usb, /*deleteAfter=*/false));
  bool isTar = false;
  const auto entries = ReadTar(usb + "/LogPack.tar", &isTar);
  EXPECT_TRUE(isTar);
  // Log_a, Log_d and the long-named log.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.at("Log_a.txt").content, QByteArray(100, 'x'));
  EXPECT_EQ(entries.at("Log_d.txt").size, 100);
  EXPECT_EQ(entries.count("Log_with a long name " + QString(120, QLatin1Char('n')) + ".txt"), 1u);
  EXPECT_TRUE(QFile::exists(logs + "/Log_a.txt"));
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());  // the temporary archive is gone

  // deleting afterwards removes the sources and their entries in the list
  ASSERT_TRUE(tree->commander->PackNCopyLogFilesTo(logs, usb, /*deleteAfter=*/true));
  EXPECT_EQ(ReadTar(usb + "/LogPack.tar").size(), 3u);
  EXPECT_TRUE(LogFileNames(logs).isEmpty());
  EXPECT_TRUE(QFile::exists(logs + "/Notes.txt"));
  // Log_a and Log_d leave the list and the total drops from 500 to 300; the long-named log was
  // never listed, so it changes neither.
  EXPECT_EQ(ListedNames(*tree->commander), (QStringList{"Log_b.txt", "Log_c.txt", "Log_e.txt"}));
  EXPECT_EQ(tree->commander->GetSizeLogFiles(), 300);
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

TEST(LogCommander, PackingWithoutLogFilesWritesNothing) {
  LogFixture log;
  QDir().mkpath(log.Base() + "Logs");
  MakeFile(log.Base(), "Logs/Notes.txt", 10, 0);
  // A folder holding no logs and a folder that does not exist both return false without counting a
  // failed write.
  for (const QString& source : {log.Base() + "Logs", log.Base() + "Missing"}) {
    EXPECT_FALSE(log.commander->PackNCopyLogFilesTo(source, log.Base() + "usb", true));
  }
  EXPECT_FALSE(QFile::exists(log.Base() + "usb/LogPack.tar"));
  EXPECT_EQ(log.commander->GetFailedWrites(), 0);
}

// The sources go only once the pack is safe at its destination.
TEST(LogCommander, PackingThatCannotReachItsDestinationKeepsTheSources) {
  auto tree = BuildTree(TLogCommander::kDefaultMaxHD);
  const QString logs = tree->Base() + "john.doe/Show 1.2/Logs";
  MakeFile(tree->Base(), "usb", 10, 0);  // a plain file where the destination folder should be
  EXPECT_FALSE(tree->commander->PackNCopyLogFilesTo(logs, tree->Base() + "usb/Export", true));
  // Both logs stay on disk and all five stay listed; the failure counts as one failed write.
  EXPECT_EQ(LogFileNames(logs).size(), 2);
  EXPECT_EQ(tree->commander->GetLogFiles().size(), 5u);
  EXPECT_EQ(tree->commander->GetFailedWrites(), 1);
}

TEST(LogCommander, ExistingPackIsReplacedWhole) {
  auto tree = BuildTree(TLogCommander::kDefaultMaxHD);
  const QString usb = tree->Base() + "usb";
  // A 50000-byte file already at the destination; the new pack must replace it, so the result
  // holds one entry and is smaller.
  MakeFile(usb + "/", "LogPack.tar", 50000, 0);
  ASSERT_TRUE(tree->commander->PackNCopyLogFilesTo(tree->Base() + "ann/Gala/Logs", usb, false));
  const auto entries = ReadTar(usb + "/LogPack.tar");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->first, QStringLiteral("Log_b.txt"));
  EXPECT_LT(QFileInfo(usb + "/LogPack.tar").size(), 50000);
  // Packing without deleteAfter leaves the source content as it was.
  EXPECT_EQ(ReadAll(tree->Base() + "ann/Gala/Logs/Log_b.txt"), QByteArray(100, 'x'));
}
