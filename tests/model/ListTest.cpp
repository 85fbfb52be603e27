/*
 * Exercises TkvList behaviour through the TTestList and TFixedTestList fixtures: current-item
 * bookkeeping, loading XML list files, full saves, and in-place saves of single items. Files are
 * written by hand with ListFile and Thing, so each test controls order, gaps, duplicates and
 * foreign content, then loads or rewrites them and reads the result back. A free list looks up
 * children named ItemN for N below the section's child count, while a fixed list looks up each of
 * its own positions. The SaveItem fixture holds six items named "new 0" to "new 5" with numbers 10
 * to 15 and points at l.xml, so each in-place write can be told apart from the file's "old N"
 * items.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <functional>

#include "ModelTestSupport.h"

namespace {

// Collects item names in list order, the usual way these tests compare whole lists.
QStringList Names(const TkvList& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << list.GetItem(i)->GetName();
  return names;
}

// Builds one ItemN element; the index and the name are independent, so a test can store items out
// of order, twice under one name, or beyond the child count.
QByteArray Thing(int index, const char* name, int number = 0) {
  return QStringLiteral("<Item%1><Name>%2</Name><Number>%3</Number></Item%1>")
      .arg(index)
      .arg(QString::fromUtf8(name))
      .arg(number)
      .toUtf8();
}

}  // namespace

// --- Current item ---------------------------------------------------------------

TEST(List, ItemIndexAcceptsOnlyExistingItemsAndNotifiesEveryChange) {
  TTestList list;
  list.AddThing("a");
  list.AddThing("b");
  QStringList calls;
  // Both callbacks read the index from the sender: the before callback sees the old value and the
  // after callback the new one.
  list.SetOnBeforeItemIndexChange([&](TkvList* sender) { calls << QStringLiteral("before %1").arg(sender->GetItemIndex()); });
  list.SetOnAfterItemIndexChange([&](TkvList* sender) { calls << QStringLiteral("after %1").arg(sender->GetItemIndex()); });

  list.SetItemIndex(1);
  list.SetItemIndex(1);  // same value: callbacks still run
  list.SetItemIndex(2);  // = Count: ignored, no callback
  list.SetItemIndex(-2);
  // Only the two calls with index 1 reached the callbacks; 2 and -2 were dropped before any
  // notification, leaving "b" current.
  EXPECT_EQ(calls, QStringList({"before -1", "after 1", "before 1", "after 1"}));
  EXPECT_EQ(list.GetCurrent()->GetName(), "b");
  EXPECT_TRUE(list.ItemIndexInBoundaries());
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(List, DeleteAndInsertKeepTheSameItemCurrent) {
  TTestList list;
  for (const char* name : {"a", "b", "c", "d"}) list.AddThing(name);
  list.SetItemIndex(2);  // "c"
  // Deleting an item ahead of the current one shifts the index from 2 down to 1 so "c" stays
  // current, and inserting ahead of it shifts the index back up.
  list.Delete(0);
  EXPECT_EQ(list.GetItemIndex(), 1);
  EXPECT_EQ(list.GetCurrent()->GetName(), "c");
  list.Insert(0, std::make_unique<TTestItem>("z"));
  EXPECT_EQ(list.GetCurrent()->GetName(), "c");
  list.Delete(3);  // after the current item
  EXPECT_EQ(list.GetCurrent()->GetName(), "c");
  // Deleting the current item itself leaves no current item; the index does not move on to a
  // neighbour.
  list.Delete(list.GetItemIndex());
  EXPECT_EQ(list.GetItemIndex(), -1);
  EXPECT_EQ(list.GetCurrent(), nullptr);
  EXPECT_EQ(Names(list), QStringList({"z", "b"}));
  list.Delete(7);  // ignored
  EXPECT_EQ(list.Count(), 2);
}

TEST(List, SelectionAndAssign) {
  TTestList list;
  for (const char* name : {"a", "b", "c"}) list.AddThing(name, 5);
  EXPECT_EQ(list.GetFirstItemIndexSelected(), -1);
  list.GetItem(2)->SetSelected(true);
  list.GetItem(1)->SetSelected(true);
  // The scan starts from the front, so index 1 wins over 2 whatever order they were selected in.
  EXPECT_EQ(list.GetFirstItemIndexSelected(), 1);

  TTestList copy;
  copy.AddThing("old");
  // Assign drops copy's own "old" item and fills it with new items copied through
  // TTestItem::Assign, so names and numbers match while the item pointers differ.
  copy.Assign(list);
  EXPECT_EQ(Names(copy), Names(list));
  EXPECT_EQ(copy.GetItem(2)->fNumber, 5);
  EXPECT_NE(copy.GetItem(0), list.GetItem(0));
}

// --- Loading ----------------------------------------------------------------------

TEST(List, LoadsItemsByNameNotByPosition) {
  TempFolder folder;
  // Item1 is written before Item0, yet "first" lands at index 0 because each item is looked up by
  // its element name.
  folder.Write("l.xml", ListFile("Things", Thing(1, "second", 2) + Thing(0, "first", 1)));
  TTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("l.xml")));
  EXPECT_EQ(Names(list), QStringList({"first", "second"}));
  EXPECT_EQ(list.GetItem(1)->fNumber, 2);
  // Loading leaves no item current.
  EXPECT_EQ(list.GetItemIndex(), -1);
}

// In order at first, then out of order: the first child of a name wins wherever it is.
TEST(List, TheFirstChildOfANameWinsAfterTheOrderBreaks) {
  TempFolder folder;
  // Item1 and Item2 each appear twice; the first element of each name in document order is used,
  // so "b" and "c first" load.
  folder.Write("l.xml", ListFile("Things", Thing(0, "a") + Thing(2, "c first") + Thing(1, "b") + Thing(2, "c second") +
                                               Thing(1, "b second")));
  TTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("l.xml")));
  EXPECT_EQ(Names(list), QStringList({"a", "b", "c first"}));
}

TEST(List, FreeListLooksForItemNumbersBelowTheChildCount) {
  TempFolder folder;
  // Two children: Item0 and Item1 are looked for, Item2 never is.
  folder.Write("gap.xml", ListFile("Things", Thing(0, "a") + Thing(2, "c")));
  TTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("gap.xml")));
  EXPECT_EQ(Names(list), QStringList({"a"}));
}

TEST(List, OnlyElementChildrenCount) {
  TempFolder folder;
  // Comments and text nodes around the items are skipped, and the Other element, whose name is no
  // ItemN, loads nothing.
  folder.Write("c.xml",
               "<?xml version=\"1.0\"?>\n<!-- saved by hand -->\n<Korva>\n  <!-- first -->\n  <Things>\n"
               "    <!-- a comment -->\n    " + Thing(0, "a") + "\n  text  \n    " + Thing(1, "b") +
               "\n    <Other/>\n  </Things>\n</Korva>\n");
  TTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("c.xml")));
  EXPECT_EQ(Names(list), QStringList({"a", "b"}));
}

TEST(List, RefusedFilesLeaveTheListAsItWas) {
  TempFolder folder;
  struct Case {
    const char* name;
    QByteArray text;
  };
  // A file is refused when its root is not Korva, when its first element child is not this list's
  // section, when the root has no children, when it is not well-formed XML, or when it carries a
  // document type declaration, even one with only an internal entity.
  const Case cases[] = {
      {"foreign root", "<?xml version=\"1.0\"?><Other><Things>" + Thing(0, "x") + "</Things></Other>"},
      {"first child not the section", ListFile("Shows", Thing(0, "x"))},
      {"section second", "<Korva><Shows/><Things>" + Thing(0, "x") + "</Things></Korva>"},
      {"root without children", "<Korva/>"},
      {"garbage", "this is not XML"},
      {"truncated", "<Korva><Things><Item0><Name>x</Na"},
      {"empty file", ""},
      {"document type", "<?xml version=\"1.0\"?><!DOCTYPE Korva [<!ENTITY e \"x\">]><Korva><Things><Item0>"
                        "<Name>&e;</Name></Item0></Things></Korva>"},
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE Korva [<!ENTITY e SYSTEM \"/etc/hostname\">]>"
                          "<Korva><Things><Item0><Name>&e;</Name></Item0></Things></Korva>"},
  };
  // Each case starts from a list with one current item, so a refusal is seen to keep both the
  // items and the index; the path is still recorded although loading failed.
  for (const Case& c : cases) {
    folder.Write("bad.xml", c.text);
    TTestList list;
    list.AddThing("kept");
    list.SetItemIndex(0);
    EXPECT_FALSE(list.LoadFromFile(folder.Path("bad.xml"))) << c.name;
    EXPECT_EQ(Names(list), QStringList({"kept"})) << c.name;
    EXPECT_EQ(list.GetItemIndex(), 0) << c.name;
    EXPECT_EQ(list.GetFilePathName(), folder.Path("bad.xml")) << c.name;
  }

  TTestList list;
  list.AddThing("kept");
  // A missing file fails the same way, and its path is remembered as well.
  EXPECT_FALSE(list.LoadFromFile(folder.Path("missing.xml")));
  EXPECT_EQ(Names(list), QStringList({"kept"}));
  EXPECT_EQ(list.GetFilePathName(), folder.Path("missing.xml"));
}

TEST(List, BrokenValuesFallBackOneByOne) {
  TempFolder folder;
  // Item0 has no Name and an unparsable Number, and Item1 has an empty Name; each property falls
  // back on its own rather than the whole item being dropped.
  folder.Write("v.xml", ListFile("Things", "<Item0><Number>x</Number></Item0><Item1><Name/><Number>7</Number></Item1>"));
  TTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("v.xml")));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->GetName(), "Thing");  // missing: the class default
  EXPECT_EQ(list.GetItem(0)->fNumber, 0);
  EXPECT_EQ(list.GetItem(1)->GetName(), "");  // present and empty: an empty name
  EXPECT_EQ(list.GetItem(1)->fNumber, 7);
}

TEST(List, FixedListKeepsItsSizeWhateverTheFileHolds) {
  TempFolder folder;
  // Item1 is missing, Item2 lies beyond the child count, Item5 lies beyond the list.
  folder.Write("f.xml", ListFile("Things", Thing(0, "a", 1) + Thing(2, "c", 3) + Thing(5, "f", 6)));
  TFixedTestList list;
  ASSERT_TRUE(list.LoadFromFile(folder.Path("f.xml")));
  // Positions the file does not supply keep their CreateDefaultItem values, "Thing 2" with 101 for
  // index 1, while Item5, past the three positions, is ignored.
  EXPECT_EQ(Names(list), QStringList({"a", "Thing 2", "c"}));
  EXPECT_EQ(list.GetItem(1)->fNumber, 101);

  folder.Write("empty.xml", ListFile("Things", ""));
  // An empty section resets every position to its default instead of keeping "a" and "c" from the
  // previous load.
  ASSERT_TRUE(list.LoadFromFile(folder.Path("empty.xml")));
  EXPECT_EQ(Names(list), QStringList({"Thing 1", "Thing 2", "Thing 3"}));
}

// --- Saving -----------------------------------------------------------------------

TEST(List, SaveWritesTheSkeletonAndReadsBack) {
  TempFolder folder;
  TTestList list;
  // Markup characters, a non-ASCII name with a tab and line breaks, and the largest qint32 must
  // all survive a save and reload.
  list.AddThing("a <&> \"b\"", -5);
  list.AddThing(QString::fromUtf8("Écran\tdeux\r\n"), 2147483647);
  list.AddThing(QStringLiteral("bell\x07"), 1);
  // A successful save also records the path in the list.
  ASSERT_TRUE(list.SaveToFile(folder.Path("s.xml")));
  EXPECT_EQ(list.GetFilePathName(), folder.Path("s.xml"));

  const QByteArray text = folder.Read("s.xml");
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\n<Korva>")) << text.constData();
  EXPECT_TRUE(text.contains("<Item2>"));

  TTestList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("s.xml")));
  EXPECT_EQ(loaded.GetItem(0)->GetName(), "a <&> \"b\"");
  EXPECT_EQ(loaded.GetItem(0)->fNumber, -5);
  EXPECT_EQ(loaded.GetItem(1)->GetName(), QString::fromUtf8("Écran\tdeux\r\n"));
  EXPECT_EQ(loaded.GetItem(1)->fNumber, 2147483647);
  EXPECT_EQ(loaded.GetItem(2)->GetName(), "bell");  // a control character XML cannot hold
}

TEST(List, SaveFailuresAreReported) {
  TempFolder folder;
  TTestList list;
  list.AddThing("a");
  QString error;
  // An empty path and a path inside a folder that does not exist both fail, and each fills the
  // optional error text.
  EXPECT_FALSE(list.SaveToFile(QString(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(list.SaveToFile(folder.Path("no/such/folder/s.xml"), &error));
  EXPECT_FALSE(error.isEmpty());
}

class SaveItem : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) list.AddThing(QStringLiteral("new %1").arg(i), 10 + i);
    list.SetFilePathName(folder.Path("l.xml"));
  }
  std::unique_ptr<TTestList> Reload() {
    auto loaded = std::make_unique<TTestList>();
    EXPECT_TRUE(loaded->LoadFromFile(folder.Path("l.xml")));
    return loaded;
  }
  TempFolder folder;
  TTestList list;
};

TEST_F(SaveItem, RewritesTheItemOfThatNameAndNothingElse) {
  // Stored out of order, with a property the class no longer writes and a comment.
  folder.Write("l.xml", ListFile("Things", Thing(1, "old 1") + "<!-- keep -->" + Thing(0, "old 0") +
                                               "<Item2><Name>old 2</Name><Legacy>9</Legacy></Item2>"));
  // Rewriting Item2 and Item0 replaces their Name and Number yet keeps the Legacy element inside
  // Item2, the XML comment and the untouched Item1.
  EXPECT_TRUE(list.SaveItemToFile(2));
  EXPECT_TRUE(list.SaveItemToFile(0));
  const QByteArray text = folder.Read("l.xml");
  EXPECT_TRUE(text.contains("<Legacy>9</Legacy>"));
  EXPECT_TRUE(text.contains("<!-- keep -->"));
  const auto loaded = Reload();
  EXPECT_EQ(Names(*loaded), QStringList({"new 0", "old 1", "new 2"}));
  EXPECT_EQ(loaded->GetItem(2)->fNumber, 12);
}

TEST_F(SaveItem, AppendsTheNextItem) {
  folder.Write("l.xml", ListFile("Things", Thing(0, "old 0") + Thing(1, "old 1")));
  // Item2 is the next number after Item0 and Item1, so it is appended to the section instead of
  // forcing a full save.
  EXPECT_TRUE(list.SaveItemToFile(2));
  EXPECT_EQ(Names(*Reload()), QStringList({"old 0", "old 1", "new 2"}));
}

TEST_F(SaveItem, SavesTheWholeListWhenTheFileCannotTakeTheItem) {
  // In each case the in-place write cannot place Item4, so SaveItemToFile saves the whole list
  // instead and still reports success.
  const QByteArray cases[] = {
      "",                                                // missing file
      "garbage",                                         // unreadable
      ListFile("Shows", Thing(0, "x")),                  // foreign
      ListFile("Things", Thing(0, "old 0")),             // too short: Item4 would never be looked for
      ListFile("Things", Thing(4, "old 4")),             // Item4 present but beyond the child count
  };
  for (const QByteArray& text : cases) {
    QFile::remove(folder.Path("l.xml"));
    if (!text.isEmpty()) folder.Write("l.xml", text);
    EXPECT_TRUE(list.SaveItemToFile(4)) << text.constData();
    EXPECT_EQ(Names(*Reload()), Names(list)) << text.constData();
  }
}

TEST_F(SaveItem, DoesNothingWithoutFileOrItem) {
  folder.Write("l.xml", ListFile("Things", Thing(0, "old 0")));
  // Indexes outside 0..Count-1 fail without touching the file, and so does any in-place save once
  // the path is empty.
  EXPECT_FALSE(list.SaveItemToFile(6));
  EXPECT_FALSE(list.SaveItemToFile(-1));
  EXPECT_EQ(Names(*Reload()), QStringList({"old 0"}));
  list.SetFilePathName(QString());
  EXPECT_FALSE(list.SaveItemToFile(0));
}

TEST_F(SaveItem, SeveralItemsInOneWrite) {
  folder.Write("l.xml", ListFile("Things", Thing(0, "old 0") + Thing(1, "old 1") + Thing(2, "old 2")));
  // Items 4 and 3 are appended and Item1 is rewritten in one write; the order of the given indexes
  // does not change the result.
  EXPECT_TRUE(list.SaveItemsToFile({4, 3, 1}));
  EXPECT_EQ(Names(*Reload()), QStringList({"old 0", "new 1", "old 2", "new 3", "new 4"}));
}

TEST_F(SaveItem, FixedListRewritesAnyOfItsPositions) {
  TFixedTestList fixed;
  fixed.SetFilePathName(folder.Path("f.xml"));
  fixed.GetItem(2)->SetName("edited");
  folder.Write("f.xml", ListFile("Things", Thing(0, "kept")));
  EXPECT_TRUE(fixed.SaveItemToFile(2));  // Item2 after one child: still found by a fixed list
  TFixedTestList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("f.xml")));
  EXPECT_EQ(Names(loaded), QStringList({"kept", "Thing 2", "edited"}));
}

TEST_F(SaveItem, RepeatedRewritesDoNotGrowTheFile) {
  ASSERT_TRUE(list.SaveToFile(folder.Path("l.xml")));
  // The size is taken after one in-place write, so the five further rewrites of the same unchanged
  // item must leave the file exactly as large.
  ASSERT_TRUE(list.SaveItemToFile(1));
  const qsizetype size = folder.Read("l.xml").size();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(list.SaveItemToFile(1));
  EXPECT_EQ(folder.Read("l.xml").size(), size);
}

// Selecting on a live show saves the current item every time: an item that did not change
// since this list wrote it leaves the file as it is, and any change, or a file that someone
// else wrote meanwhile, is written again.
TEST_F(SaveItem, WritesOnlyWhatChangedSinceThisListWroteTheFile) {
  ASSERT_TRUE(list.SaveToFile(folder.Path("l.xml")));
  ASSERT_TRUE(list.SaveItemToFile(1));
  QFile file(folder.Path("l.xml"));
  // The modification time is forced to a fixed marker; any write by the list replaces it, so
  // untouched() tells whether the file was rewritten.
  const QDateTime marked = QDateTime::fromSecsSinceEpoch(1000000000);
  const auto markUntouched = [&] {
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(marked, QFileDevice::FileModificationTime));
    file.close();
  };
  const auto untouched = [&] { return QFileInfo(folder.Path("l.xml")).lastModified() == marked; };

  markUntouched();
  // Item1 was just written by this list and has not changed since, so both calls succeed without
  // writing.
  EXPECT_TRUE(list.SaveItemToFile(1));
  EXPECT_TRUE(list.SaveItemsToFile({1}));
  EXPECT_TRUE(untouched());

  // Changing the item makes the next save write it again.
  list.GetItem(1)->SetName("renamed 1");
  EXPECT_TRUE(list.SaveItemToFile(1));
  EXPECT_FALSE(untouched());
  EXPECT_EQ(Names(*Reload())[1], "renamed 1");

  // An item this list has not written in place yet is written once.
  markUntouched();
  EXPECT_TRUE(list.SaveItemToFile(1));
  EXPECT_TRUE(untouched());
  // Item2 has not been written in place by this list yet, so this batch writes; afterwards {2, 1}
  // holds nothing new and the file stays as it is, whatever the order of the indexes.
  EXPECT_TRUE(list.SaveItemsToFile({1, 2}));
  EXPECT_FALSE(untouched());
  markUntouched();
  EXPECT_TRUE(list.SaveItemsToFile({2, 1}));
  EXPECT_TRUE(untouched());
}

TEST_F(SaveItem, WritesAgainWhenTheFileChangedBehindTheList) {
  const std::function<void()> changes[] = {
      [&] { folder.Write("l.xml", ListFile("Things", Thing(0, "a") + Thing(1, "b") + Thing(2, "c"))); },
      [&] { QFile::remove(folder.Path("l.xml")); },
      [&] {  // another list of the same file saves the same item
        // The other list writes its own item 1, "y", into the same file, so the file no longer
        // holds what this list wrote.
        TTestList other;
        other.AddThing("x");
        other.AddThing("y");
        other.SetFilePathName(folder.Path("l.xml"));
        other.SaveItemToFile(1);
      },
  };
  // Each round saves the whole list, writes item 1 in place, then changes the file behind the
  // list; the next save of the unchanged item must notice and write "new 1" again.
  for (const auto& change : changes) {
    ASSERT_TRUE(list.SaveToFile(folder.Path("l.xml")));
    ASSERT_TRUE(list.SaveItemToFile(1));
    change();
    EXPECT_TRUE(list.SaveItemToFile(1));
    EXPECT_EQ(Names(*Reload())[1], "new 1");
  }
}
