/*
 * Tests the USB update flow in four parts: listing and resolving update programs on a USB key, the
 * version and keyboard ID texts, starting a signed update through a fake process starter along
 * with each refusal case, and the system update page as an operator would use it. TUsbFixture
 * gives every test a fresh temporary folder with a "usb" subfolder and a program built with
 * kUpdateVersion. TLaunchFixture adds a signed Korva-1.0.exe and a "data" folder that the launcher
 * copies into. Sign makes a detached libsodium Ed25519 signature from the test seed, so the
 * launcher accepts the file only with TestPublicKey.
 */
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordingDialogs.h"
#include "SystemUpdate.h"
#include "TestSupport.h"
#include "VersionedProgram.h"
#include "kvButton.h"
#include "kvDialogs.h"
#include "kvFakeSystem.h"
#include "kvListBox.h"
#include "kvUpdateLauncher.h"

namespace {

// If the file cannot be opened, an empty array comes back instead of a failure, so a missing key
// file shows up later in Sign's size assertion.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are created first, so paths like "KoRvA/e.exe" need no separate mkdir. Truncate
// means a rewrite with fewer bytes leaves no old tail behind.
void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

// Signs like the release tool, with the test key.
void Sign(const QString& path) {
  // sodium_init returns 1 when it has already run, so only a negative result is a failure.
  ASSERT_GE(sodium_init(), 0);
  const QByteArray keySeed = QByteArray::fromHex(ReadFile(SourceDir() + "/tests/data/update-key/secret.hex").trimmed());
  ASSERT_EQ(keySeed.size(), crypto_sign_SEEDBYTES);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
  // Deriving the keypair from the fixed seed gives the same key on every run, which is the key
  // TestPublicKey reads back.
  crypto_sign_seed_keypair(publicKey, secretKey, reinterpret_cast<const unsigned char*>(keySeed.constData()));
  const QByteArray message = ReadFile(path);
  unsigned char signature[crypto_sign_BYTES];
  // The signature covers every byte of the file and is stored raw beside it as path + ".sig", the
  // name the refusal cases delete or overwrite.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                       message.size(), secretKey);
  WriteFile(path + ".sig", QByteArray(reinterpret_cast<const char*>(signature), crypto_sign_BYTES));
}

QString TestPublicKey() {
  return QString::fromLatin1(ReadFile(SourceDir() + "/tests/data/update-key/public.hex")).trimmed();
}

const std::array<quint16, 4> kUpdateVersion{1, 0, quint16(KORVA_SETUP_V3), quint16(KORVA_SETUP_V4)};

struct TUsbFixture : ::testing::Test {
  QTemporaryDir fDir;
  QString Usb(const QString& name) const { return fDir.filePath("usb/" + name); }
  // The program is built once per fixture instance, and SetUp stops the test if building it
  // failed.
  QByteArray fUpdate = ProgramWithVersion(kUpdateVersion);
  void SetUp() override { ASSERT_FALSE(fUpdate.isEmpty()); }
  // When the second argument is true instead of false, ListUpdatePrograms returns nothing, as the
  // end of the listing test checks.
  TkvUsbKey Key() const { return TkvUsbKey(fDir.filePath("usb"), false); }
};

TEST_F(TUsbFixture, ListsUpdatesRootFirstEachInNameOrder) {
  WriteFile(Usb("b.exe"), fUpdate);
  WriteFile(Usb("A.EXE"), fUpdate);
  WriteFile(Usb("old.exe"), ProgramWithVersion({1, 0, 0, 1}));  // fails the version test
  WriteFile(Usb("notes.txt"), fUpdate);
  WriteFile(Usb("KoRvA/e.exe"), fUpdate);
  WriteFile(Usb("KoRvA/b.exe"), fUpdate);
  WriteFile(Usb("Other/f.exe"), fUpdate);
  QDir().mkpath(Usb("folder.exe"));
  // The symlink points to a valid update but must be neither listed nor resolved.
  ASSERT_TRUE(QFile::link(Usb("b.exe"), Usb("link.exe")));
  QStringList names;
  for (const TkvUpdateEntry& entry : ListUpdatePrograms(Key())) names << entry.Name;
  // The expected names have ".exe" dropped, whatever its case. The root comes first (A, b), then
  // KoRvA (b, e). old.exe, notes.txt, Other/, the folder and the link are all left out.
  EXPECT_EQ(names, QStringList({"A", "b", "b", "e"}));

  // Resolving again: the root wins, then the sub-folder; gone or replaced files fail.
  EXPECT_EQ(ResolveUpdateProgram(Key(), "b"), Usb("b.exe"));
  // "e" exists only in the sub-folder, so resolving it falls through to there.
  EXPECT_EQ(ResolveUpdateProgram(Key(), "e"), Usb("KoRvA/e.exe"));
  QFile::remove(Usb("KoRvA/e.exe"));
  EXPECT_EQ(ResolveUpdateProgram(Key(), "e"), QString());
  EXPECT_EQ(ResolveUpdateProgram(Key(), "link"), QString());
  EXPECT_EQ(ResolveUpdateProgram(Key(), "old"), QString());
  // A name with path components is refused even though it leads to a valid file.
  EXPECT_EQ(ResolveUpdateProgram(Key(), "../usb/b"), QString());
  // No key, no list.
  EXPECT_TRUE(ListUpdatePrograms(TkvUsbKey(fDir.filePath("usb"), true)).isEmpty());
}

// Minor versions are padded to two digits (0 gives "00"). IDs are cut to 16 characters and split
// into four groups of four. A short group is padded with spaces and right-aligned, so "4B5"
// becomes " 4B5".
TEST(UpdateTexts, VersionAndIdentifier) {
  EXPECT_EQ(CurrentVersionText(1, 0, 1), "Current version : v1.00 Build 1");
  EXPECT_EQ(CurrentVersionText(2, 15, 310), "Current version : v2.15 Build 310");
  EXPECT_EQ(KeyboardIdText("4B5600010203ABCD"), "(KV800 ID : 4B56-0001-0203-ABCD)");
  EXPECT_EQ(KeyboardIdText("4B560001"), "(KV800 ID : 4B56-0001-    -    )");
  EXPECT_EQ(KeyboardIdText("4B5"), "(KV800 ID :  4B5-    -    -    )");
  EXPECT_EQ(KeyboardIdText("4B5600010203ABCDEF"), "(KV800 ID : 4B56-0001-0203-ABCD)");
}

struct TLaunchFixture : TUsbFixture {
  TkvFakeProcessStarter fStarter;
  QString fData;
  // The base SetUp runs first so the fUpdate check happens before the update is written and
  // signed.
  void SetUp() override {
    TUsbFixture::SetUp();
    fData = fDir.filePath("data");
    WriteFile(Usb("Korva-1.0.exe"), fUpdate);
    Sign(Usb("Korva-1.0.exe"));
  }
  // The ini path is passed through unchanged and comes back as the KORVA_INI environment entry.
  TkvUpdateLauncher Launcher(const QString& key) { return TkvUpdateLauncher(fData, key, "/etc/korva/site.ini", fStarter); }
};

TEST_F(TLaunchFixture, StartsTheCheckedCopyDetached) {
  // A leftover file in Update must be gone once the launch finishes.
  WriteFile(fData + "/Update/stale.exe", "old");
  EXPECT_EQ(Launcher(TestPublicKey()).Start(Usb("Korva-1.0.exe")), usStarted);
  ASSERT_EQ(fStarter.Requests.size(), 1u);
  const TkvProcessRequest& request = fStarter.Requests[0];
  // The started program is the copy under data/Update, not the file on the USB key. It runs
  // detached, so nothing waits for it.
  EXPECT_EQ(request.Program, QDir(fData).absoluteFilePath("Update/Korva-1.0.exe"));
  EXPECT_TRUE(request.Arguments.isEmpty());
  EXPECT_FALSE(request.Wait);
  ASSERT_EQ(request.Environment.size(), 1);
  EXPECT_EQ(request.Environment[0].first, "KORVA_INI");
  EXPECT_EQ(request.Environment[0].second, "/etc/korva/site.ini");
  EXPECT_EQ(QDir(fData + "/Update").entryList(QDir::Files), QStringList({"Korva-1.0.exe", "Korva-1.0.exe.sig"}));
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(fData + "/Update").constData(), &folder), 0);
  // Masking with 0777 keeps only the permission bits; the copy folder must be owner-only.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

struct TRefusalCase {
  const char* Name;
  // Arrange changes the fixture's files before Start runs.
  std::function<QString(TLaunchFixture&)> Arrange;  // returns the public key to use
  TkvUpdateStartResult Expected;
};
// Makes gtest print the case name instead of raw bytes.
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }
struct TLaunchRefusal : TLaunchFixture, ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(TLaunchRefusal, StartsNothing) {
  const QString key = GetParam().Arrange(*this);
  const TkvUpdateStartResult result = Launcher(key).Start(Usb("Korva-1.0.exe"));
  EXPECT_EQ(result, GetParam().Expected);
  EXPECT_FALSE(UpdateStartMessage(result).isEmpty());
  // Every refusal must come with a non-empty message and must send no request to the starter.
  EXPECT_TRUE(fStarter.Requests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Update, TLaunchRefusal,
    ::testing::Values(
        TRefusalCase{"NoKeyConfigured", [](TLaunchFixture&) { return QString(); }, usNoKey},
        TRefusalCase{"NoSignature", [](TLaunchFixture& f) { QFile::remove(f.Usb("Korva-1.0.exe.sig")); return TestPublicKey(); }, usNotSigned},
        TRefusalCase{"AnotherKey", [](TLaunchFixture&) { return QString(64, 'a'); }, usNotSigned},
        TRefusalCase{"ChangedAfterSigning", [](TLaunchFixture& f) {
          QByteArray bytes = ReadFile(f.Usb("Korva-1.0.exe"));
          // Flipping one bit of the middle byte keeps the size the same, so only the signature
          // check can catch the change.
          bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
          WriteFile(f.Usb("Korva-1.0.exe"), bytes);
          return TestPublicKey(); }, usNotSigned},
        TRefusalCase{"LinkedFile", [](TLaunchFixture& f) {
          QFile::rename(f.Usb("Korva-1.0.exe"), f.Usb("real.bin"));
          // The signature still matches the bytes behind the link, so the expected result is
          // usNotCopied, not usNotSigned.
          QFile::link(f.Usb("real.bin"), f.Usb("Korva-1.0.exe"));
          return TestPublicKey(); }, usNotCopied},
        TRefusalCase{"GoneAfterListing", [](TLaunchFixture& f) { QFile::remove(f.Usb("Korva-1.0.exe")); return TestPublicKey(); }, usNotCopied},
        TRefusalCase{"Oversized", [](TLaunchFixture& f) {
          // Sparse: the size is refused before a byte is read.
          EXPECT_EQ(::truncate(QFile::encodeName(f.Usb("Korva-1.0.exe")).constData(), TkvUpdateLauncher::kMaxUpdateBytes + 1), 0);
          return TestPublicKey(); }, usNotCopied}),
    [](const auto& info) { return std::string(info.param.Name); });

// The page as the operator uses it.
TEST_F(TLaunchFixture, PageListsAndStartsOnlyASelectedValidUpdate) {
  TRecordingDialogs dialogs;
  int started = 0;
  TSystemUpdateContext context;
  context.UsbKey = Key();
  context.Dialogs = &dialogs;
  // No ini path is given here, and OnUpdateStarted counts successful launches.
  context.Launcher = std::make_shared<TkvUpdateLauncher>(fData, TestPublicKey(), QString(), fStarter);
  context.Major = 1;
  context.Build = 7;
  context.KeyboardId = [] { return QStringLiteral("4B560001"); };
  context.OnUpdateStarted = [&] { ++started; };
  // With the update hidden, the first listing is empty, so Update shows "No update found on USB
  // key.".
  QFile::rename(Usb("Korva-1.0.exe"), Usb("hidden"));
  TSystemUpdate page(context);
  page.show();
  EXPECT_EQ(page.VersionText(), "Current version : v1.00 Build 7");
  EXPECT_EQ(page.IdText(), "(KV800 ID : 4B56-0001-    -    )");
  EXPECT_EQ(page.List()->GetCount(), 0);
  page.UpdateButton()->Click();
  QFile::rename(Usb("hidden"), Usb("Korva-1.0.exe"));
  // Refresh rescans the key and finds the restored file.
  page.RefreshButton()->Click();
  ASSERT_EQ(page.List()->GetCount(), 1);
  // No item is selected yet, so this click only shows "Please select an update file".
  page.UpdateButton()->Click();
  EXPECT_EQ(started, 0);
  page.List()->ClickItem(0);
  page.UpdateButton()->Click();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(dialogs.Messages(), QStringList({"No update found on USB key.", "Please select an update file"}));
  EXPECT_EQ(dialogs.Splashes(), QStringList({"One moment please..."}));

  // A refused update does not end the application.
  WriteFile(Usb("Korva-1.0.exe.sig"), QByteArray(64, '\0'));
  // The selection stays, but the overwritten signature no longer matches, so the launch is refused
  // and the refusal text is the last message.
  page.UpdateButton()->Click();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(dialogs.Messages().last(), "The update's signature is missing or not valid.\r\nThe update was not started.");
}

}  // namespace
