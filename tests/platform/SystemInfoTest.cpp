/*
 * Tests three platform services against temporary folders: building a CPU identifier from Linux
 * cpuinfo text, a registry kept in an INI file, and a single-instance lock file. Each test makes
 * its own QTemporaryDir, so no state crosses tests. The registry test reopens the store with a
 * second instance to show that values reached the disk. The lock tests put two TkvSingleInstance
 * objects on one path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kvHardwareInfo.h"
#include "kvRegistry.h"
#include "kvSingleInstance.h"

namespace {

// There are two processor blocks. The expected identifier uses only the first block's family,
// model and stepping (6, 15, 13), so the second block's different values must be ignored.
const QByteArray kCpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "cpu family\t: 6\n"
    "model\t\t: 15\n"
    "model name\t: Intel(R) Core(TM)2 CPU T7200 @ 2.00GHz\n"
    "stepping\t: 13\n"
    "\n"
    "processor\t: 1\n"
    "cpu family\t: 7\n"
    "model\t\t: 99\n"
    "stepping\t: 1\n";

// A missing field, a non-numeric stepping or extra text after a number gives an empty identifier
// rather than a partial one. A block without family fields also gives empty.
TEST(CpuIdentifier, Table) {
  const struct {
    QByteArray text;
    const char* identifier;
  } cases[] = {
      {kCpuinfo, "x86 Family 6 Model 15 Stepping 13"},
      // "model name" before "model" must not be taken for it.
      {"model name\t: Fast\ncpu family\t: 25\nmodel\t\t: 33\nstepping\t: 0\n", "x86 Family 25 Model 33 Stepping 0"},
      {"cpu family\t: 6\nmodel\t\t: 15\n", ""},  // no stepping
      {"processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xd08\n", ""},
      {"cpu family\t: 6\nmodel\t\t: 15\nstepping\t: unknown\n", ""},
      {"cpu family\t: 6; rm -rf /\nmodel\t\t: 15\nstepping\t: 1\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCpuIdentifier(c.text).toStdString(), c.identifier) << c.text.toStdString();
}

TEST(CpuIdentifier, ReadsTheFile) {
  QTemporaryDir dir;
  QFile file(dir.filePath("cpuinfo"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kCpuinfo);
  file.close();
  EXPECT_EQ(TkvLinuxHardwareInfo(file.fileName()).GetHardwareVersionKorva(), "x86 Family 6 Model 15 Stepping 13");
  // A missing file gives an empty string, the same as unparsable text.
  EXPECT_EQ(TkvLinuxHardwareInfo(dir.filePath("missing")).GetHardwareVersionKorva(), "");
}

TEST(IniRegistry, KeepsValuesAcrossInstances) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("data/registry");
  {
    TkvIniRegistry registry(folder);
    EXPECT_TRUE(registry.WriteBool("Software\\BRELLIN\\KORVA\\ApplyedUpdates", "UPD1.7", true));
    EXPECT_TRUE(registry.WriteString("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva", "/opt/korva/korva"));
    EXPECT_TRUE(registry.WriteInteger("Policies", "NoDriveTypeAutoRun", 255));
    EXPECT_TRUE(registry.WriteString("Policies", "Padded", "  x  "));
  }
  TkvIniRegistry registry(folder);
  EXPECT_TRUE(QFileInfo::exists(registry.GetFileName()));
  // Key and value names are written in one letter case and read back in lower case, so lookups
  // must ignore case.
  EXPECT_TRUE(registry.ReadBool("software\\brellin\\korva\\applyedupdates", "upd1.7", false));
  EXPECT_EQ(registry.ReadString("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva", {}), "/opt/korva/korva");
  EXPECT_EQ(registry.ReadInteger("Policies", "NoDriveTypeAutoRun", 0), 255);
  // Surrounding spaces survive the round trip, and a value that is not a number makes ReadInteger
  // return the given default.
  EXPECT_EQ(registry.ReadString("Policies", "Padded", {}), "  x  ");
  EXPECT_EQ(registry.ReadInteger("Policies", "Padded", -1), -1);
  EXPECT_EQ(registry.ReadInteger("Policies", "Missing", -1), -1);

  EXPECT_TRUE(registry.DeleteValue("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva"));
  EXPECT_FALSE(registry.DeleteValue("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva"));
  EXPECT_FALSE(registry.ValueExists("Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Korva"));
  EXPECT_TRUE(registry.ValueExists("Policies", "NoDriveTypeAutoRun"));
}

TEST(IniRegistry, RefusesWhatWouldCorruptTheStore) {
  QTemporaryDir dir;
  TkvIniRegistry registry(dir.path());
  ASSERT_TRUE(registry.WriteString("Key", "Name", "kept"));
  // Values or names that would add a line break, start a new section or split at '=' are refused,
  // and the earlier value stays.
  EXPECT_FALSE(registry.WriteString("Key", "Name", "two\nlines"));
  EXPECT_FALSE(registry.WriteString("Key]\n[Other", "Name", "v"));
  EXPECT_FALSE(registry.WriteString("Key", "A=B", "v"));
  EXPECT_EQ(registry.ReadString("Key", "Name", {}), "kept");

  // A store that exists but cannot be read is left alone rather than replaced.
  QTemporaryDir other;
  // A folder with the store's file name makes the store exist but unreadable.
  ASSERT_TRUE(QDir().mkpath(QDir(other.path()).filePath("registry.ini")));
  TkvIniRegistry unreadable(other.path());
  EXPECT_FALSE(unreadable.WriteString("Key", "Name", "v"));
  EXPECT_TRUE(QFileInfo(unreadable.GetFileName()).isDir());
}

TEST(SingleInstance, SecondLockOnTheSamePathFails) {
  QTemporaryDir dir;
  const QString lockFile = TkvSingleInstance::LockFileFor("MyMutexKorva", dir.filePath("Users"));
  {
    TkvSingleInstance first(lockFile);
    ASSERT_EQ(first.TryAcquire(), ilAcquired);
    TkvSingleInstance second(lockFile);
    EXPECT_EQ(second.TryAcquire(), ilHeldElsewhere);
    // A lock held for a long time is still held.
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Backdating the lock file by three days checks that a lock is not treated as stale because of
    // its age.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(second.TryAcquire(), ilHeldElsewhere);
  }
  // Leaving the scope destroys both holders and releases the lock, so a new instance can take it.
  TkvSingleInstance next(lockFile);
  EXPECT_EQ(next.TryAcquire(), ilAcquired);
}

TEST(SingleInstance, LockFolder) {
  QTemporaryDir dir;
  const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
  // A usable XDG_RUNTIME_DIR holds the lock. When that folder does not exist, the lock falls back
  // to the given folder.
  EXPECT_EQ(TkvSingleInstance::LockFileFor("MyMutexSetup", "/data"), QDir(dir.path()).filePath("MyMutexSetup.lock"));
  qputenv("XDG_RUNTIME_DIR", QByteArray("/nonexistent/run"));
  EXPECT_EQ(TkvSingleInstance::LockFileFor("MyMutexSetup", "/data"), "/data/MyMutexSetup.lock");
  // Restores the variable exactly, unsetting it if it was absent, so later tests see the original
  // environment.
  if (previous.isNull()) qunsetenv("XDG_RUNTIME_DIR"); else qputenv("XDG_RUNTIME_DIR", previous);

  // A folder that cannot exist (below a file) is reported, not taken for another instance.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A parent path that runs through a regular file makes folder creation fail, which must give
  // ilUnavailable and not ilHeldElsewhere.
  TkvSingleInstance impossible(dir.filePath("file/sub/MyMutexKorva.lock"));
  EXPECT_EQ(impossible.TryAcquire(), ilUnavailable);
}

}  // namespace
