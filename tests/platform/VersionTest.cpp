/*
 * Tests GetApplicationVersion, which reads four version numbers from a note section in an ELF
 * program. The test binary itself carries the note. It is therefore the positive case and the
 * source for damaged copies. Each damaged copy is written to a temporary file and must give false
 * without crashing. The KORVA_TEST_VERSION_* macros hold the numbers the note must contain.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include <sys/stat.h>

#include "kvVersion.h"

namespace {

// Returns an empty array when the running program cannot be opened, and the caller's size
// assertion then stops the test.
QByteArray ReadOwnProgram() {
  QFile file(QCoreApplication::applicationFilePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes nothing if the file cannot be opened but still returns the path, so the version reader
// then sees a missing file.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

TEST(ApplicationVersion, ReadsTheNoteOfThisProgram) {
  quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  ASSERT_TRUE(GetApplicationVersion(QCoreApplication::applicationFilePath(), v1, v2, v3, v4));
  EXPECT_EQ(v1, KORVA_TEST_VERSION_MAJOR);
  EXPECT_EQ(v2, KORVA_TEST_VERSION_MINOR);
  EXPECT_EQ(v3, KORVA_TEST_VERSION_PATCH);
  EXPECT_EQ(v4, KORVA_TEST_VERSION_TWEAK);
}

TEST(ApplicationVersion, FalseForFilesWithoutNote) {
  QTemporaryDir dir;
  // Each output starts at 7, so a final sum of 28 shows that no failed call wrote to them.
  quint16 v1 = 7, v2 = 7, v3 = 7, v4 = 7;
  EXPECT_FALSE(GetApplicationVersion(WriteTemp(dir, "readme.txt", "Korva update notes\n"), v1, v2, v3, v4));
  EXPECT_FALSE(GetApplicationVersion(WriteTemp(dir, "empty.exe", ""), v1, v2, v3, v4));
  EXPECT_FALSE(GetApplicationVersion(dir.filePath("missing.exe"), v1, v2, v3, v4));
  EXPECT_FALSE(GetApplicationVersion(dir.path(), v1, v2, v3, v4));
  // A named pipe would block a reader forever.
  const QString pipe = dir.filePath("pipe.exe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_FALSE(GetApplicationVersion(pipe, v1, v2, v3, v4));
  // An ELF program without the note (the system's shell).
  EXPECT_FALSE(GetApplicationVersion("/bin/sh", v1, v2, v3, v4));
  EXPECT_EQ(v1 + v2 + v3 + v4, 28);  // outputs untouched
}

// Damaged copies of a real program: every offset and count is checked, none crashes.
TEST(ApplicationVersion, DamagedFilesGiveFalse) {
  const QByteArray original = ReadOwnProgram();
  ASSERT_GT(original.size(), 64);
  // Byte 4 of the ELF identity is the class, and 2 means 64-bit, which the fixed offsets below
  // assume.
  ASSERT_EQ(original[4], 2) << "64-bit ELF expected";
  auto put16 = [](QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
  auto put64 = [](QByteArray& b, int at, quint64 v) { qToLittleEndian(v, b.data() + at); };
  // In the ELF64 header the section-table offset is at byte 40, the entry size at 58, the section
  // count at 60 and the name-table index at 62. All are read little-endian here.
  const qint64 shoff = qFromLittleEndian<quint64>(original.constData() + 40);
  const quint16 shstrndx = qFromLittleEndian<quint16>(original.constData() + 62);

  // Each section-header entry is 64 bytes. In the name table's entry, byte 24 holds its file
  // offset and byte 32 its size, which the two name-table cases overwrite.
  const struct {
    const char* what;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"truncated to the header", [](QByteArray& b) { b.truncate(64); }},
      {"truncated before the section table", [&](QByteArray& b) { b.truncate(int(shoff) + 10); }},
      {"section table beyond the end", [&](QByteArray& b) { put64(b, 40, quint64(b.size()) + 1); }},
      {"section table offset overflow", [&](QByteArray& b) { put64(b, 40, ~quint64(0) - 8); }},
      {"too many sections", [&](QByteArray& b) { put16(b, 60, 0xFFFE); }},
      {"entry size too small", [&](QByteArray& b) { put16(b, 58, 8); }},
      {"name table index out of range", [&](QByteArray& b) { put16(b, 62, 0xFFFE); }},
      {"name table beyond the end",
       [&](QByteArray& b) { put64(b, int(shoff) + shstrndx * 64 + 24, quint64(b.size()) - 2); }},
      {"name table size overflow",
       [&](QByteArray& b) { put64(b, int(shoff) + shstrndx * 64 + 32, ~quint64(0)); }},
      {"bad class", [](QByteArray& b) { b[4] = 9; }},
      {"bad byte order", [](QByteArray& b) { b[5] = 0; }},
      {"not ELF", [](QByteArray& b) { b[1] = 'X'; }},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so one change cannot mask another.
    QByteArray damaged = original;
    c.damage(damaged);
    quint16 v1, v2, v3, v4;
    EXPECT_FALSE(GetApplicationVersion(WriteTemp(dir, "damaged", damaged), v1, v2, v3, v4)) << c.what;
  }
}

// The note's own sizes are checked too: a descriptor running past its section is refused.
TEST(ApplicationVersion, DamagedNoteGivesFalse) {
  QByteArray damaged = ReadOwnProgram();
  // The note header precedes its name: namesz 6, descsz 8, type 1, "Korva".
  const QByteArray header = QByteArray::fromHex("060000000800000001000000") + QByteArray("Korva\0", 6);
  const qsizetype at = damaged.indexOf(header);
  ASSERT_GE(at, 0);
  // Bytes 4 to 7 of the note header are the descriptor size. Setting it near 2^31 makes the
  // descriptor run far past its section.
  qToLittleEndian<quint32>(0x7FFFFFF0, damaged.data() + at + 4);
  QTemporaryDir dir;
  quint16 v1, v2, v3, v4;
  EXPECT_FALSE(GetApplicationVersion(WriteTemp(dir, "damaged", damaged), v1, v2, v3, v4));
}

}  // namespace
