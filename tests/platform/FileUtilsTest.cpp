/*
 * Checks RemoveFullDir and CopyFullDir against a tree shaped like a USB key's content: links
 * leading out of it, a dangling link and a named pipe. It also checks the folder helpers
 * GetApplicationDirectory and NormaliseFolder. TreeFixture rebuilds the tree and a separate
 * outside folder in a fresh temporary folder for each test, so the tests can check that nothing
 * outside the tree was removed or written through a link.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "kvFileUtils.h"

namespace {

// Creates the parent folders first. A failed ASSERT here only leaves this helper, so the calling
// test goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// A file that cannot be opened reads as empty, so it never matches expected content.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tree as found on a USB key, with links that point out of it and a named pipe,
// next to a folder outside the tree that must never be touched.
class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    tree = root.filePath("key/Show");
    outside = root.filePath("outside");
    WriteFile(outside + "/precious.txt", "keep me");
    WriteFile(tree + "/Screens.xml", "<Korva/>");
    WriteFile(tree + "/Screen1/Presets.xml", "<Presets/>");
    WriteFile(tree + "/Screen1/Deep/Elements.xml", "<Elements/>");
    QDir().mkpath(tree + "/Empty");
    // Three links are made: one to the outside folder, one to the outside file and one to a path
    // that never exists. A FIFO is added too, which would block a reader that has no writer.
    ASSERT_TRUE(QFile::link(outside, tree + "/LinkToFolder"));
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", tree + "/Screen1/LinkToFile.xml"));
    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), tree + "/Dangling"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree + "/pipe").constData(), 0600), 0);
  }

  QTemporaryDir root;
  QString tree;
  QString outside;
};

TEST_F(TreeFixture, RemoveFullDirRemovesLinksNotTheirTargets) {
  EXPECT_TRUE(RemoveFullDir(tree));
  EXPECT_FALSE(QFileInfo::exists(tree));
  EXPECT_EQ(ReadFile(outside + "/precious.txt"), "keep me");
}

TEST_F(TreeFixture, RemoveFullDirOnALinkRemovesOnlyTheLink) {
  const QString link = root.filePath("link");
  ASSERT_TRUE(QFile::link(tree, link));
  EXPECT_TRUE(RemoveFullDir(link));
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(tree + "/Screens.xml"));
}

TEST_F(TreeFixture, RemoveFullDirEdgeCases) {
  // A missing folder counts as already removed, while a regular file and an empty path are
  // refused.
  EXPECT_TRUE(RemoveFullDir(root.filePath("missing")));
  EXPECT_FALSE(RemoveFullDir(tree + "/Screens.xml"));  // a file is not a folder
  EXPECT_TRUE(QFileInfo::exists(tree + "/Screens.xml"));
  EXPECT_FALSE(RemoveFullDir(QString()));
}

TEST_F(TreeFixture, CopyFullDirCopiesRegularFilesAndFoldersOnly) {
  const QString target = root.filePath("data/Users/Show");
  EXPECT_TRUE(CopyFullDir(tree, target));
  EXPECT_EQ(ReadFile(target + "/Screens.xml"), "<Korva/>");
  EXPECT_EQ(ReadFile(target + "/Screen1/Presets.xml"), "<Presets/>");
  EXPECT_EQ(ReadFile(target + "/Screen1/Deep/Elements.xml"), "<Elements/>");
  EXPECT_TRUE(QFileInfo(target + "/Empty").isDir());
  for (const char* skipped : {"/LinkToFolder", "/Screen1/LinkToFile.xml", "/Dangling", "/pipe"}) {
    const QFileInfo info(target + skipped);
    // isSymLink is checked as well because exists follows links, so a copied dangling link would
    // read as absent.
    EXPECT_FALSE(info.exists() || info.isSymLink()) << skipped;
  }
}

TEST_F(TreeFixture, CopyFullDirReplacesFilesButNeverWritesThroughLinks) {
  const QString target = root.filePath("target");
  // Screens.xml holds old content to be replaced, and a link named Screen1 stands where the copy
  // needs a real folder.
  WriteFile(target + "/Screens.xml", "old");
  QDir().mkpath(target);
  ASSERT_TRUE(QFile::link(outside, target + "/Screen1"));  // planted in the target
  EXPECT_TRUE(CopyFullDir(tree, target));
  EXPECT_EQ(ReadFile(target + "/Screens.xml"), "<Korva/>");
  EXPECT_FALSE(QFileInfo(target + "/Screen1").isSymLink());
  EXPECT_FALSE(QFileInfo::exists(outside + "/Presets.xml"));
}

TEST_F(TreeFixture, CopyFullDirRefusesLoopsAndLinkedSources) {
  EXPECT_FALSE(CopyFullDir(tree, tree + "/Screen1/Copy"));
  EXPECT_FALSE(CopyFullDir(tree, tree));
  EXPECT_FALSE(QFileInfo::exists(tree + "/Screen1/Copy"));
  // The same loop reached through a linked parent folder.
  ASSERT_TRUE(QFile::link(tree, root.filePath("alias")));
  // alias/Copy names a Copy folder directly inside the tree, so the loop only shows once the alias
  // link is followed.
  EXPECT_FALSE(CopyFullDir(tree, root.filePath("alias/Copy")));
  // A source that is itself a link, and a missing source, are both refused.
  EXPECT_FALSE(CopyFullDir(tree + "/LinkToFolder", root.filePath("copy")));
  EXPECT_FALSE(CopyFullDir(root.filePath("missing"), root.filePath("copy")));
}

TEST(ApplicationDirectory, IsTheProgramFolderWithoutTrailingDelimiter) {
  const QString folder = GetApplicationDirectory();
  EXPECT_EQ(folder, QCoreApplication::applicationDirPath());
  EXPECT_FALSE(folder.endsWith('/'));
  EXPECT_EQ(QFileInfo(GetApplicationFileName()).absolutePath(), folder);
}

TEST(NormaliseFolder, OneSpellingPerFolder) {
  // Trailing and doubled separators and single dots are dropped, and a relative name is resolved
  // against the base. The root and the empty name stay as they are.
  EXPECT_EQ(NormaliseFolder("/a/b/"), "/a/b");
  EXPECT_EQ(NormaliseFolder("/a/./b//"), "/a/b");
  EXPECT_EQ(NormaliseFolder("b/", "/base"), "/base/b");
  EXPECT_EQ(NormaliseFolder("/"), "/");
  EXPECT_EQ(NormaliseFolder(""), "");
}

}  // namespace
