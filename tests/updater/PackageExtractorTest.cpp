/*
 * Tests the tar package extractor. Each archive is built in memory with MakeTar and unpacked by
 * ExtractPackageData into a fresh TEMP folder under a temporary root. Successful cases check file
 * content, the byte total and the permission bits on disk. Refused cases check that Ok is false,
 * that an error text is given, and that the root holds only the empty TEMP folder. Limits on entry
 * count and total bytes come in through TkvPackageLimits, and damaged or non-tar input must also
 * fail without leaving files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "PackageExtractor.h"
#include "TarBuilder.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content instead of stopping the test.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat makes a symbolic link report its own mode rather than its target's. Masking with 07777
// keeps the permission and set-id bits, and a path that does not exist gives -1.
int ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every path below root, links and special files included.
QStringList Everything(const QString& root) {
  // Paths are made relative to root and sorted, so comparisons against a literal list do not
  // depend on iteration order.
  QStringList found;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
  found.sort();
  return found;
}

// Each test gets its own QTemporaryDir, removed with the fixture. TEMP sits one level down so that
// anything written beside it can also be seen.
struct TPackageFixture : ::testing::Test {
  QTemporaryDir fRoot;
  QString fFolder;
  void SetUp() override {
    fFolder = fRoot.filePath("TEMP");
    // An ASSERT in SetUp stops the test before any extraction if the folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(fFolder));
  }
};

TEST_F(TPackageFixture, WritesFilesAndFoldersWithSafeModes) {
  const QByteArray archive = MakeTar({
      {"./", TTarEntry::Folder, {}, {}, 0755},
      {"firmware/", TTarEntry::Folder, {}, {}, 0755},
      {"firmware/boot.hex", TTarEntry::File, ":00000001FF\n", {}, 0644},
      {"./Korva Keyboard Updater", TTarEntry::File, "#!/bin/sh\n", {}, 06777},
      {"deep/er/list.bin", TTarEntry::File, QByteArray(70000, 'x'), {}, 0600},
      {"empty", TTarEntry::File, {}, {}, 0644},
  });
  const TkvPackageResult result = ExtractPackageData(archive, fFolder);
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  // Only file data counts toward Bytes: 12 bytes of boot.hex, 10 of the shell line and 70000 of
  // list.bin. Folders and the empty file add zero.
  EXPECT_EQ(result.Bytes, 12 + 10 + 70000);
  EXPECT_EQ(ReadFile(fFolder + "/firmware/boot.hex"), ":00000001FF\n");
  // 70000 bytes spans many 512-byte tar blocks and does not end on a block boundary.
  EXPECT_EQ(ReadFile(fFolder + "/deep/er/list.bin").size(), 70000);
  EXPECT_TRUE(QFileInfo(fFolder + "/empty").isFile());
  // Set-id bits and write for others are dropped; the program stays executable.
  EXPECT_EQ(ModeOf(fFolder + "/Korva Keyboard Updater"), 0755);
  // A mode with no extra bits passes through unchanged.
  EXPECT_EQ(ModeOf(fFolder + "/deep/er/list.bin"), 0600);
}

// Name becomes the test-case suffix through the naming lambda below and PrintTo. Entries are
// appended after the harmless first file.
struct TRefusedCase {
  const char* Name;
  std::vector<TTarEntry> Entries;
};
void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

struct TRefusedPackage : TPackageFixture, ::testing::WithParamInterface<TRefusedCase> {};

// Each package starts with a harmless file: a refusal leaves nothing behind, whether it
// comes before anything is written or only when an entry cannot be written.
TEST_P(TRefusedPackage, WritesNothingAnywhere) {
  // The first entry is valid, so it is written before a later entry can fail.
  std::vector<TTarEntry> entries{{"first.txt", TTarEntry::File, "harmless"}};
  for (const TTarEntry& entry : GetParam().Entries) entries.push_back(entry);
  const TkvPackageResult result = ExtractPackageData(MakeTar(entries), fFolder);
  EXPECT_FALSE(result.Ok);
  EXPECT_FALSE(result.Error.isEmpty());
  // Listing from fRoot rather than fFolder also catches anything written beside TEMP, as the ../x
  // cases would do.
  EXPECT_EQ(Everything(fRoot.path()), QStringList{"TEMP"});
}

// ParentInside only climbs out after a/.. is collapsed, so the path must be judged as a whole and
// not by a leading "..". SymLinkOut pairs a link to / with a file beneath it. FileOverFolder and
// FolderUnderFile are type clashes that only show up while writing.
INSTANTIATE_TEST_SUITE_P(
    Package, TRefusedPackage,
    ::testing::Values(
        TRefusedCase{"ParentPath", {{"../x", TTarEntry::File, "out"}}},
        TRefusedCase{"ParentInside", {{"a/../../x", TTarEntry::File, "out"}}},
        TRefusedCase{"AbsolutePath", {{"/tmp/korva-abs", TTarEntry::File, "out"}}},
        TRefusedCase{"SymLinkOut", {{"out", TTarEntry::SymLink, {}, "/"}, {"out/x", TTarEntry::File, "y"}}},
        TRefusedCase{"SymLinkAlone", {{"link", TTarEntry::SymLink, {}, "first.txt"}}},
        TRefusedCase{"HardLink", {{"hard", TTarEntry::HardLink, {}, "first.txt"}}},
        TRefusedCase{"Fifo", {{"pipe", TTarEntry::Fifo}}},
        TRefusedCase{"Device", {{"tty", TTarEntry::CharDevice}}},
        TRefusedCase{"FileOverFolder",
                     {{"a/x/", TTarEntry::Folder, {}, {}, 0755}, {"a/x", TTarEntry::File, "clash"}}},
        TRefusedCase{"FolderUnderFile", {{"a", TTarEntry::File, "plain"}, {"a/b", TTarEntry::File, "clash"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The limits are set low enough to cross with tiny archives. Four entries exceed MaxEntries 3, and
// 60 + 41 = 101 bytes exceed MaxBytes 100. The archive of 60 + 40 = 100 bytes passes, so reaching
// the byte limit exactly is allowed.
TEST_F(TPackageFixture, LimitsOnEntriesAndBytes) {
  TkvPackageLimits limits;
  limits.MaxEntries = 3;
  limits.MaxBytes = 100;
  const std::vector<TTarEntry> four{{"a", TTarEntry::File, "1"}, {"b", TTarEntry::File, "2"},
                                    {"c", TTarEntry::File, "3"}, {"d", TTarEntry::File, "4"}};
  EXPECT_FALSE(ExtractPackageData(MakeTar(four), fFolder, limits).Ok);
  const std::vector<TTarEntry> large{{"a", TTarEntry::File, QByteArray(60, 'a')}, {"b", TTarEntry::File, QByteArray(41, 'b')}};
  EXPECT_FALSE(ExtractPackageData(MakeTar(large), fFolder, limits).Ok);
  // Both refused archives leave fFolder empty, even though their first entries alone would fit
  // within the limits.
  EXPECT_EQ(Everything(fFolder), QStringList{});
  const std::vector<TTarEntry> fits{{"a", TTarEntry::File, QByteArray(60, 'a')}, {"b", TTarEntry::File, QByteArray(40, 'b')}};
  EXPECT_TRUE(ExtractPackageData(MakeTar(fits), fFolder, limits).Ok);
}

TEST_F(TPackageFixture, DamagedOrForeignBytesAreRefused) {
  // 3000 bytes of data span several 512-byte blocks, so cutting at 1500 keeps the header whole but
  // ends inside the data.
  QByteArray archive = MakeTar({{"a", TTarEntry::File, QByteArray(3000, 'a')}});
  EXPECT_FALSE(ExtractPackageData(archive.left(1500), fFolder).Ok);  // cut inside the data
  // Byte 100 lies inside the first 512-byte header, so flipping it leaves a header that no longer
  // matches its stored checksum.
  archive[100] = archive[100] ^ 0x55;                                 // header checksum
  EXPECT_FALSE(ExtractPackageData(archive, fFolder).Ok);
  EXPECT_FALSE(ExtractPackageData("PK\x03\x04 not a tar", fFolder).Ok);
  // ExtractPackageFile takes a path; a file that does not exist must fail rather than succeed with
  // nothing extracted.
  EXPECT_FALSE(ExtractPackageFile(fRoot.filePath("missing.tar"), fFolder).Ok);
  EXPECT_EQ(Everything(fFolder), QStringList{});
}

}  // namespace
