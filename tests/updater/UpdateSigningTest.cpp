/*
 * Tests the updater version rule and the signing tool. IsUpdateVersion judges the third and fourth
 * version numbers together, and FileIsAnKorvaUpdate applies it to the version embedded in a file.
 * The signing tests run the built signing tool as a separate process to make key pairs and 64-byte
 * signatures stored beside the file in .sig. CheckUpdateSignature then checks them, and its result
 * tells apart an unusable key, a missing signature and an invalid one. Before each signing test
 * the fixture copies the test secret into a private file and signs a fresh file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "VersionedProgram.h"
#include "kvUpdateCheck.h"
#include "kvVersion.h"

namespace {

QString TestKeyFile(const char* name) { return SourceDir() + "/tests/data/update-key/" + name; }

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& content, int mode = 0644) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  file.close();
  ::chmod(QFile::encodeName(path).constData(), mode);
}

struct TSignRun {
  int ExitCode;
  QByteArray Output;
};

TSignRun RunSign(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(BuildDir() + "/tools/sign/korva-sign", arguments);
  process.waitForFinished(30000);
  // Merged channels put the error stream into the output as well, so the leak checks see both
  // streams. An abnormal exit maps to -1 so it cannot pass for an expected exit code.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

TEST(UpdateVersion, ProductAndSumResidues) {
  EXPECT_TRUE(IsUpdateVersion(KORVA_SETUP_V3, KORVA_SETUP_V4)) << "the updater's own version";
  // Changing either number by one makes the check fail, so both numbers count.
  EXPECT_FALSE(IsUpdateVersion(KORVA_SETUP_V3 + 1, KORVA_SETUP_V4));
  EXPECT_FALSE(IsUpdateVersion(KORVA_SETUP_V3, KORVA_SETUP_V4 + 1));
  EXPECT_FALSE(IsUpdateVersion(0, 0));
  // Solved by hand: v4 = 1 needs v3 ≡ 17 (mod 251) and v3 ≡ 28 (mod 241).
  EXPECT_TRUE(IsUpdateVersion(54735, 1));
  // 54735 − 251 = 54484 keeps the residue 17 mod 251 but has residue 18 mod 241 instead of 28, so
  // meeting one congruence is not enough.
  EXPECT_FALSE(IsUpdateVersion(54735 - 251, 1));
}

TEST(UpdateVersion, FilesAreTestedByTheirNote) {
  QTemporaryDir dir;
  // The first two numbers are arbitrary; the third and fourth carry the updater's own values.
  const std::array<quint16, 4> update{1, 0, quint16(KORVA_SETUP_V3), quint16(KORVA_SETUP_V4)};
  WriteFile(dir.filePath("update.exe"), ProgramWithVersion(update));
  WriteFile(dir.filePath("other.exe"), ProgramWithVersion({1, 0, 0, 1}));
  WriteFile(dir.filePath("text.exe"), "not a program");
  EXPECT_TRUE(FileIsAnKorvaUpdate(dir.filePath("update.exe")));
  EXPECT_FALSE(FileIsAnKorvaUpdate(dir.filePath("other.exe")));
  // A file that is not a program, or that does not exist, gives false rather than an error.
  EXPECT_FALSE(FileIsAnKorvaUpdate(dir.filePath("text.exe")));
  EXPECT_FALSE(FileIsAnKorvaUpdate(dir.filePath("missing.exe")));
}

struct TSignedFixture : ::testing::Test {
  QTemporaryDir fDir;
  QString fSecret, fFile, fPublicHex;
  void SetUp() override {
    // Git keeps the test secret readable by all; the tool wants it private.
    fSecret = fDir.filePath("secret.hex");
    WriteFile(fSecret, ReadFile(TestKeyFile("secret.hex")), 0600);
    fPublicHex = QString::fromLatin1(ReadFile(TestKeyFile("public.hex"))).trimmed();
    fFile = fDir.filePath("Korva-1.0.x.exe");
    // 100003 bytes of content, so the byte changed at offset 5000 later lies well inside the
    // signed data.
    WriteFile(fFile, QByteArray(100000, 'k') + "end");
    const TSignRun run = RunSign({"sign", fSecret, fFile});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  }
};

TEST_F(TSignedFixture, CheckRefusesEverythingButTheSignedFile) {
  // The signature is written beside the file with .sig appended and is 64 bytes long.
  EXPECT_EQ(ReadFile(fFile + ".sig").size(), 64);
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex), scValid);
  // Blanks, a newline and upper-case hex around the public key are accepted.
  EXPECT_EQ(CheckUpdateSignature(fFile, "  " + fPublicHex.toUpper() + "\n"), scValid);
  EXPECT_EQ(RunSign({"verify", fPublicHex, fFile}).ExitCode, 0);

  EXPECT_EQ(CheckUpdateSignature(fFile, QString()), scNoKey);
  // 62 hex digits, or 64 digits with non-hex characters, count as no key rather than as a wrong
  // key.
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex.left(62)), scNoKey);
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex.left(62) + "zz"), scNoKey);
  EXPECT_EQ(CheckUpdateSignature(fFile, QString(64, '0')), scSignatureInvalid) << "another key";

  QByteArray changed = ReadFile(fFile);
  changed[5000] = 'K';
  WriteFile(fDir.filePath("changed.exe"), changed);
  // The original signature is copied to the altered file, so only the content differs.
  QFile::copy(fFile + ".sig", fDir.filePath("changed.exe.sig"));
  EXPECT_EQ(CheckUpdateSignature(fDir.filePath("changed.exe"), fPublicHex), scSignatureInvalid);
  // The tool exits with 1 for a bad signature.
  EXPECT_EQ(RunSign({"verify", fPublicHex, fDir.filePath("changed.exe")}).ExitCode, 1);

  // A signature shorter than 64 bytes counts as missing, the same as having no .sig file.
  WriteFile(fFile + ".sig", ReadFile(fFile + ".sig").left(63));
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex), scSignatureMissing);
  QFile::remove(fFile + ".sig");
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex), scSignatureMissing);
}

TEST_F(TSignedFixture, SecretFileMustBePrivateAndIsNeverShown) {
  // Read before the mode change, so the leak checks below have the secret text to look for.
  const QByteArray keySeed = ReadFile(fSecret).trimmed();
  ::chmod(QFile::encodeName(fSecret).constData(), 0640);
  const TSignRun refused = RunSign({"sign", fSecret, fFile});
  EXPECT_EQ(refused.ExitCode, 1);
  // The refusal message names the mode 0600 it requires.
  EXPECT_TRUE(refused.Output.contains("0600"));

  // A new pair: the secret is created private, never over an existing one.
  const QString secret = fDir.filePath("new.secret"), publicFile = fDir.filePath("new.public");
  const TSignRun made = RunSign({"keygen", secret, publicFile});
  ASSERT_EQ(made.ExitCode, 0);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A second keygen onto an existing secret file fails instead of writing over it.
  EXPECT_EQ(RunSign({"keygen", secret, publicFile}).ExitCode, 1);
  const TSignRun signedRun = RunSign({"sign", secret, fFile});
  ASSERT_EQ(signedRun.ExitCode, 0);
  const QString newPublic = QString::fromLatin1(ReadFile(publicFile)).trimmed();
  EXPECT_EQ(CheckUpdateSignature(fFile, newPublic), scValid);
  // After re-signing with the new secret, the test public key no longer matches.
  EXPECT_EQ(CheckUpdateSignature(fFile, fPublicHex), scSignatureInvalid);

  for (const TSignRun& run : {refused, made, signedRun}) {
    EXPECT_FALSE(run.Output.contains(keySeed));
    EXPECT_FALSE(run.Output.contains(ReadFile(secret).trimmed()));
  }
  // Too few arguments gives exit code 2, which differs from the 1 given for a refused operation.
  EXPECT_EQ(RunSign({"sign", fSecret}).ExitCode, 2);
}

}  // namespace

namespace {

// The built updater is recognised by the update page.
TEST(UpdateVersion, TheBuiltUpdaterPassesTheTest) {
  // Reads the version embedded in the built updater, so the constants are checked against the real
  // build.
  const QString setup = BuildDir() + "/src/updater/setup";
  quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
  ASSERT_TRUE(GetApplicationVersion(setup, v1, v2, v3, v4));
  EXPECT_EQ(v3, KORVA_SETUP_V3);
  EXPECT_EQ(v4, KORVA_SETUP_V4);
  EXPECT_TRUE(FileIsAnKorvaUpdate(setup));
}

}  // namespace
