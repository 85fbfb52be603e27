/*
 * Checks TIntegerList and SplitString through their public calls only. Each test builds a fresh
 * list, drives it with Add, Insert, edits or text import, and compares the items as a std::vector
 * through the Values helper. The two constructor flags of TIntegerList decide which values Add,
 * Insert and ImportFromStr accept, so the same acceptance rules are checked on direct edits and
 * while parsing text. The import cases seed every list with 99 first, which shows that each import
 * replaces the earlier content whether it succeeds or fails.
 */
#include <gtest/gtest.h>

#include "IntegerList.h"

namespace {

std::vector<qint32> Values(const TIntegerList& list) { return list.GetItems(); }

}  // namespace

TEST(IntegerList, AddAndInsertFollowTheListRules) {
  // With (false, false) the list refuses a duplicate and a negative value, as the next checks
  // show; the default-constructed list further down accepts both.
  TIntegerList unique(false, false);
  EXPECT_TRUE(unique.Add(3));
  EXPECT_FALSE(unique.Add(3));
  EXPECT_FALSE(unique.Add(-1));
  EXPECT_TRUE(unique.Insert(0, 5));
  EXPECT_FALSE(unique.Insert(0, 5));
  EXPECT_TRUE(unique.Insert(7, 9));  // out of range appends
  // Insert at 0 put 5 ahead of 3, and the out-of-range insert put 9 at the end.
  EXPECT_EQ(Values(unique), (std::vector<qint32>{5, 3, 9}));

  TIntegerList free;
  free.Add(-2);
  free.Add(-2);
  EXPECT_EQ(Values(free), (std::vector<qint32>{-2, -2}));
}

TEST(IntegerList, QueriesAndEdits) {
  TIntegerList list;
  for (qint32 v : {4, 7, 4, 1}) list.Add(v);
  EXPECT_EQ(list.GetItem(1), 7);
  // GetItem answers -1 for any index outside 0..Count-1 instead of failing, so -1 cannot tell a
  // missing item from a stored -1.
  EXPECT_EQ(list.GetItem(4), -1);
  EXPECT_EQ(list.GetItem(-1), -1);
  EXPECT_EQ(list.IndexOf(4), 0);
  EXPECT_EQ(list.IndexOf(8), -1);
  // CompareItemIndex compares the positions of two values: 1 sits at index 3 and 7 at index 1, so
  // (1, 7) gives 1, while 4 at index 0 against 1 at index 3 gives -1.
  EXPECT_EQ(list.CompareItemIndex(7, 7), 0);
  EXPECT_EQ(list.CompareItemIndex(1, 7), 1);
  EXPECT_EQ(list.CompareItemIndex(4, 1), -1);

  list.SwapIndex(0, 3);
  EXPECT_EQ(Values(list), (std::vector<qint32>{1, 7, 4, 4}));
  list.SwapIndex(0, 4);  // ignored
  list.Delete(4);        // every occurrence
  EXPECT_EQ(Values(list), (std::vector<qint32>{1, 7}));
  list.DeleteIndex(5);  // ignored
  list.DeleteIndex(0);
  EXPECT_EQ(Values(list), (std::vector<qint32>{7}));

  TIntegerList positive(true, false);
  // Under (true, false) a negative value can never be stored, so looking one up finds nothing.
  EXPECT_EQ(positive.IndexOf(-1), -1);
}

TEST(IntegerList, ExportsDelimitedText) {
  TIntegerList list;
  // An empty list still exports one delimiter, and each item is followed by one more, as
  // "/3/1/-2/" shows.
  EXPECT_EQ(list.ExportToStr(), "/");
  for (qint32 v : {3, 1, -2}) list.Add(v);
  EXPECT_EQ(list.ExportToStr(), "/3/1/-2/");
  EXPECT_EQ(list.ExportToStr(u';'), ";3;1;-2;");
  // A delimiter that can occur inside a number, the minus sign or a digit, makes the export return
  // an empty string.
  EXPECT_EQ(list.ExportToStr(u'-'), "");
  EXPECT_EQ(list.ExportToStr(u'7'), "");
}

TEST(IntegerList, ImportsDelimitedText) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<qint32> values;
  };
  const Case cases[] = {
      {"/5/7/", true, {5, 7}},
      {"/3/1/2", true, {3, 1}},  // text after the last delimiter is ignored
      {"/", true, {}},
      {"", true, {}},
      {";8;9;", true, {8, 9}},
      {"-1-2-", true, {}},  // "-" cannot delimit: nothing is read
      {"1/2/", true, {}},
      {"/5//7/", false, {}},  // an empty part
      {"/5/x/", false, {}},
      {"/2147483648/", false, {}},  // overflow
      {"/-2147483648/", true, {-2147483648}},
      {"/4/4/-1/", true, {4, 4, -1}},
  };
  for (const Case& c : cases) {
    TIntegerList list;
    list.Add(99);
    // The call reports whether the text parsed and also replaces the seeded 99, so a failing case
    // must leave the list empty.
    EXPECT_EQ(list.ImportFromStr(c.text), c.ok) << c.text;
    EXPECT_EQ(Values(list), c.values) << c.text;
  }

  TIntegerList depth(false, false);  // the rules apply while reading
  // Import applies the same acceptance rules as Add: the second 4 and the -1 are skipped, and the
  // call still succeeds.
  EXPECT_TRUE(depth.ImportFromStr("/4/4/-1/6/"));
  EXPECT_EQ(Values(depth), (std::vector<qint32>{4, 6}));
}

TEST(SplitString, PartsBetweenSeparators) {
  struct Case {
    const char* text;
    const char* separator;
    bool keepRest;
    QStringList parts;
  };
  const Case cases[] = {
      {"a,b,c", ",", false, {"a", "b"}},
      {"a,b,c", ",", true, {"a", "b", "c"}},
      {"a,b,", ",", true, {"a", "b"}},  // no empty rest
      {",,x", ",", false, {"", ""}},
      {"a::b::c", "::", true, {"a", "b", "c"}},
      {"abc", ",", false, {}},
      {"abc", ",", true, {"abc"}},
      {"abc", "", true, {"abc"}},
      {"", ",", true, {}},
  };
  // keepRest decides whether text after the last separator becomes a final part; an empty
  // separator keeps the whole text as one part, and empty input yields no parts at all.
  for (const Case& c : cases) EXPECT_EQ(SplitString(c.text, c.separator, c.keepRest), c.parts) << c.text;
}
