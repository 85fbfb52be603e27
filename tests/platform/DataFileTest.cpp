// Data files on a failing disk and hostile files in the data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "FullDisk.h"
#include "kvDataFile.h"
#include "kvIniFile.h"
#include "kvRegistry.h"

namespace {

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

class DataFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QStringList Entries() const {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir;
};

}  // namespace

// A file far under any buffer size is written only when the save ends: the failure must
// show there too, the old file must stay, and no temporary file may be left.
TEST_F(DataFileTest, AFullDiskKeepsTheOldFileAndReportsFailure) {
  const QString name = Path("Users.xml");
  const QByteArray old = "<?xml version=\"1.0\"?>\n<Korva/>\n";
  Write(name, old);
  QString error;
  {
    TFullDisk full;
    EXPECT_FALSE(KvSaveDataFile(name, QByteArray(300, 'x'), &error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(name), old);
  EXPECT_EQ(Entries(), QStringList{"Users.xml"});
  EXPECT_TRUE(KvSaveDataFile(name, QByteArray(300, 'x')));
  EXPECT_EQ(ReadAll(name), QByteArray(300, 'x'));
}

// Files saved in a batch replace their targets only at its commit, together; a batch that
// ends without committing leaves every target and no temporary file behind.
TEST_F(DataFileTest, ABatchReplacesItsFilesAtCommitOnly) {
  Write(Path("A.xml"), "old a");
  Write(Path("B.xml"), "old b");
  ASSERT_TRUE(QDir(dir.path()).mkdir("Screen0"));
  {
    TkvDataFileBatch abandoned;
    EXPECT_TRUE(KvSaveDataFile(Path("A.xml"), "lost"));
    EXPECT_EQ(abandoned.PendingCount(), 1);
  }
  EXPECT_EQ(Entries(), (QStringList{"A.xml", "B.xml", "Screen0"}));
  EXPECT_EQ(ReadAll(Path("A.xml")), "old a");
  ::chmod(QFile::encodeName(Path("B.xml")).constData(), 0640);

  Write(Path("Same.xml"), "same");
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("Same.xml")).constData(), &before), 0);

  TkvDataFileBatch batch;
  EXPECT_TRUE(KvSaveDataFile(Path("A.xml"), "new a"));
  EXPECT_TRUE(KvSaveDataFile(Path("B.xml"), "new b"));
  EXPECT_TRUE(KvSaveDataFile(Path("Screen0/C.xml"), "new c"));
  EXPECT_TRUE(KvSaveDataFile(Path("Same.xml"), "same"));
  EXPECT_EQ(ReadAll(Path("A.xml")), "old a") << "nothing replaced before the commit";
  EXPECT_FALSE(QFile::exists(Path("Screen0/C.xml")));
  {
    TFullDisk full;
    EXPECT_FALSE(KvSaveDataFile(Path("D.xml"), QByteArray(300, 'x'))) << "a failing file is refused at once";
  }
  QString error;
  ASSERT_TRUE(batch.Commit(&error)) << error.toStdString();
  EXPECT_EQ(ReadAll(Path("A.xml")), "new a");
  EXPECT_EQ(ReadAll(Path("B.xml")), "new b");
  EXPECT_EQ(ReadAll(Path("Screen0/C.xml")), "new c");
  EXPECT_EQ(QFileInfo(Path("B.xml")).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFileDevice::Permissions(QFile::ReadGroup))
      << "the replaced file's permissions stay";
  EXPECT_EQ(Entries(), (QStringList{"A.xml", "B.xml", "Same.xml", "Screen0"}));
  EXPECT_EQ(QDir(Path("Screen0")).entryList(QDir::Files | QDir::Hidden), QStringList{"C.xml"});
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("Same.xml")).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a file that would not change is not rewritten";
  // Outside the batch a save is immediate again.
  EXPECT_TRUE(KvSaveDataFile(Path("A.xml"), "after"));
  EXPECT_EQ(ReadAll(Path("A.xml")), "after");
}

// A target that became a link between the write and the commit is not written through.
TEST_F(DataFileTest, ABatchCommitRefusesATargetThatBecameALink) {
  Write(Path("Secret.xml"), "secret");
  TkvDataFileBatch batch;
  EXPECT_TRUE(KvSaveDataFile(Path("A.xml"), "new a"));
  EXPECT_TRUE(KvSaveDataFile(Path("B.xml"), "new b"));
  ASSERT_TRUE(QFile::link(Path("Secret.xml"), Path("A.xml")));
  QString error;
  EXPECT_FALSE(batch.Commit(&error));
  EXPECT_TRUE(error.contains("A.xml")) << error.toStdString();
  EXPECT_EQ(ReadAll(Path("Secret.xml")), "secret");
  EXPECT_TRUE(QFileInfo(Path("A.xml")).isSymLink());
  EXPECT_EQ(ReadAll(Path("B.xml")), "new b");
  EXPECT_EQ(Entries(), (QStringList{"A.xml", "B.xml", "Secret.xml"}));
}

TEST_F(DataFileTest, IniAndRegistrySavesFailOnAFullDisk) {
  TkvIniRegistry registry(dir.path());
  ASSERT_TRUE(registry.WriteString("Software\\Korva", "Applied", "1.0"));
  const QByteArray old = ReadAll(registry.GetFileName());
  TkvIniFile ini;
  ini.WriteString("COM", "Port", "/dev/ttyS0");
  {
    TFullDisk full;
    EXPECT_FALSE(registry.WriteString("Software\\Korva", "Applied", "2.0 and a much longer value"));
    EXPECT_FALSE(ini.SaveToFile(Path("korva.ini")));
  }
  EXPECT_EQ(ReadAll(registry.GetFileName()), old);
  EXPECT_FALSE(QFile::exists(Path("korva.ini")));
  EXPECT_EQ(registry.ReadString("Software\\Korva", "Applied", {}), "1.0");
}

// A save never replaces what a link points to, nor a FIFO, device or folder.
TEST_F(DataFileTest, SavesRefuseLinksAndFilesThatAreNotRegular) {
  const QString outside = Path("outside.txt");
  Write(outside, "precious");
  ASSERT_TRUE(QFile::link(outside, Path("Shows.xml")));
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling.xml")));
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.xml")).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.xml"));
  for (const char* name : {"Shows.xml", "dangling.xml", "fifo.xml", "folder.xml"}) {
    QString error;
    EXPECT_FALSE(KvSaveDataFile(Path(name), "new", &error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
  EXPECT_EQ(ReadAll(outside), "precious");
  EXPECT_TRUE(QFileInfo(Path("Shows.xml")).isSymLink());
  EXPECT_FALSE(QFile::exists(Path("nowhere")));
  EXPECT_TRUE(KvIsReplaceableFile(Path("new.xml")));
  EXPECT_TRUE(KvIsReplaceableFile(outside));
}

// Reading refuses at once what is not a regular file within the bound: a FIFO with no
// writer would block for ever, /dev/zero would fill the memory.
TEST_F(DataFileTest, ReadsOnlyRegularFilesWithinTheBound) {
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
  Write(Path("big"), QByteArray(101, 'b'));
  Write(Path("fits"), QByteArray(100, 'f'));
  QByteArray bytes;
  QString error;
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(KvReadDataFile(Path("fifo"), bytes, &error, 100));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(KvReadDataFile("/dev/zero", bytes, &error, 100));
  EXPECT_FALSE(KvReadDataFile(dir.path(), bytes, &error, 100));
  EXPECT_FALSE(KvReadDataFile(Path("missing"), bytes, &error, 100));
  EXPECT_FALSE(KvReadDataFile(Path("big"), bytes, &error, 100));
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_LT(timer.elapsed(), 5000);
  ASSERT_TRUE(KvReadDataFile(Path("fits"), bytes, &error, 100));
  EXPECT_EQ(bytes, QByteArray(100, 'f'));
  ASSERT_TRUE(KvReadDataFile(Path("fits"), bytes));
  EXPECT_EQ(bytes.size(), 100);
}

TEST_F(DataFileTest, IniFileNamingAFifoOrDeviceReadsAsMissing) {
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("korva.ini")).constData(), 0600), 0);
  TkvIniFile ini;
  QString error;
  EXPECT_FALSE(ini.LoadFromFile(Path("korva.ini"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ini.LoadFromFile("/dev/zero"));
}
