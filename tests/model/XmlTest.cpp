/*
 * Tests the text codec and XML helpers the model files rely on. These parse integers, booleans and
 * enumeration names from element text, write and read keyed child elements with a fallback per
 * key, find keys through TkvPropertyNode, and join folder and file names. Whole documents are
 * saved and loaded through files in a TempFolder. Load must refuse deep nesting, oversized files
 * and FIFOs, and save must refuse symbolic links and a full disk without changing the target.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "FullDisk.h"
#include "ModelTestSupport.h"
#include "kvDataFile.h"
#include "kvXml.h"

// Lists the members once; KV_ENUM builds TTestColour from the list so that KvEnumName,
// KvEnumFromName and KvEnumCount can work with it.
#define KV_TEST_COLOUR(X) X(tcRed) X(tcGreen) X(tcBlue)
KV_ENUM(TTestColour, KV_TEST_COLOUR)

namespace {

// Parses the children inside an Item0 root and returns that root. A parse failure is recorded by
// the EXPECT, but the function still returns the document element.
QDomElement Node(QDomDocument& document, const QByteArray& children) {
  EXPECT_TRUE(document.setContent("<Item0>" + children + "</Item0>"));
  return document.documentElement();
}

}  // namespace

TEST(XmlCodec, Integers) {
  struct Case {
    const char* text;
    std::optional<qint32> value;
  };
  // Accepted are an optional sign, blanks around the digits and exactly the qint32 range:
  // 2147483647 and -2147483648 pass, and one beyond either fails. Rejected are empty or blank
  // text, decimals, hex forms, inner blanks, trailing letters and thousands separators.
  const Case cases[] = {
      {"0", 0},         {"42", 42},      {"-7", -7},          {"+7", 7},
      {" 12 ", 12},     {"", {}},        {"  ", {}},          {"1.5", {}},
      {"12a", {}},      {"0x10", {}},    {"$10", {}},         {"1 2", {}},
      {"2147483647", 2147483647},        {"2147483648", {}},  {"-2147483648", -2147483648},
      {"-2147483649", {}},               {"1,000", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KvStrToInt(QString::fromUtf8(c.text)), c.value) << c.text;

  // The unsigned reader takes the full 32-bit range and refuses any minus sign, even on zero.
  EXPECT_EQ(KvStrToUInt(u"4294967295"), 4294967295u);
  EXPECT_EQ(KvStrToUInt(u"4294967296"), std::nullopt);
  EXPECT_EQ(KvStrToUInt(u"-1"), std::nullopt);
  EXPECT_EQ(KvStrToUInt(u"-0"), std::nullopt);
}

TEST(XmlCodec, Booleans) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  };
  // True and False match in any case, and numbers also work: zero, as 0 or 0.0, is false and any
  // other number, including -1 and 2.5, is true. "yes", "nan" and empty text give no value.
  const Case cases[] = {
      {"True", true}, {"False", false}, {"true", true}, {"FALSE", false}, {"0", false}, {"1", true},
      {"-1", true},   {"0.0", false},   {"2.5", true},  {"", {}},         {"yes", {}},  {"nan", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KvStrToBool(QString::fromUtf8(c.text)), c.value) << c.text;
  EXPECT_EQ(KvBoolToStr(true), "True");
  EXPECT_EQ(KvBoolToStr(false), "False");
}

TEST(XmlCodec, EnumerationsByMemberName) {
  // The count is 3, a value past the last member names as empty text, and name lookup ignores case
  // but accepts no number.
  EXPECT_EQ(KvEnumCount<TTestColour>(), 3);
  EXPECT_EQ(KvEnumName(tcBlue), "tcBlue");
  EXPECT_EQ(KvEnumName(static_cast<TTestColour>(3)), "");
  EXPECT_EQ(KvEnumFromName<TTestColour>(u"tcGreen"), tcGreen);
  EXPECT_EQ(KvEnumFromName<TTestColour>(u"TCGREEN"), tcGreen);
  EXPECT_EQ(KvEnumFromName<TTestColour>(u"1"), std::nullopt);
  EXPECT_EQ(KvEnumFromName<TTestColour>(u""), std::nullopt);
  EXPECT_EQ(KvEnumFromName<TTestColour>(u"tcPurple"), std::nullopt);
}

// Writing a key that exists replaces its whole content, so B's child element C goes and only -3
// remains. Missing keys are appended in the order written, and an empty integer list is written as
// "/".
TEST(XmlProperties, WritingCreatesOrReplacesTheKey) {
  QDomDocument document;
  QDomElement node = Node(document, "<A>old</A><B><C>deep</C></B>");
  KvWriteText(node, "A", "new");
  KvWriteInt(node, "B", -3);
  KvWriteBool(node, "D", true);
  KvWriteEnum(node, "E", tcRed);
  TIntegerList list;
  KvWriteIntegerList(node, "F", list);
  EXPECT_EQ(document.toString(-1), "<Item0><A>new</A><B>-3</B><D>True</D><E>tcRed</E><F>/</F></Item0>");
}

// Each read looks up one key and returns the given default when that key is missing, empty,
// unparsable or only inside a comment, leaving the other keys unaffected.
TEST(XmlProperties, ReadingFallsBackKeyByKey) {
  QDomDocument document;
  const QDomElement node = Node(document,
                                "<I>12</I><Empty/><Bad>x</Bad><Flag>0</Flag><Word>true</Word>"
                                "<Colour>tcBlue</Colour><NoColour>blue</NoColour><L>/3/1/</L><BadL>/3/x/</BadL>"
                                "<!-- <Hidden>5</Hidden> -->");
  EXPECT_EQ(KvReadInt(node, "I", 4), 12);
  EXPECT_EQ(KvReadInt(node, "Empty", 4), 4);
  EXPECT_EQ(KvReadInt(node, "Bad", 4), 4);
  EXPECT_EQ(KvReadInt(node, "Missing", 4), 4);
  EXPECT_EQ(KvReadInt(node, "Hidden", 4), 4);
  // The range is inclusive: 12 is outside -10..10 and falls back to 0, but inside -12..12.
  EXPECT_EQ(KvReadIntInRange(node, "I", -10, 10, 0), 0);
  EXPECT_EQ(KvReadIntInRange(node, "I", -12, 12, 0), 12);
  EXPECT_EQ(KvReadUInt(node, "I", 1), 12u);
  EXPECT_FALSE(KvReadBool(node, "Flag", true));
  EXPECT_TRUE(KvReadBool(node, "Word", false));
  // "x" is no boolean, so the default true comes back.
  EXPECT_TRUE(KvReadBool(node, "Bad", true));
  // Text keys differ: an empty element reads as empty text, and only a missing one gives the
  // default.
  EXPECT_EQ(KvReadText(node, "Empty", "dflt"), "");
  EXPECT_EQ(KvReadText(node, "Missing", "dflt"), "dflt");
  EXPECT_EQ(KvReadEnum(node, "Colour", tcRed), tcBlue);
  EXPECT_EQ(KvReadEnum(node, "NoColour", tcGreen), tcGreen);

  TIntegerList list;
  KvReadIntegerList(node, "L", list);
  EXPECT_EQ(list.ExportToStr(), "/3/1/");
  // One bad entry leaves the list empty rather than partly filled.
  KvReadIntegerList(node, "BadL", list);
  EXPECT_EQ(list.Count(), 0);
  list.Add(1);
  // A missing key also empties the list, dropping the 1 added just before.
  KvReadIntegerList(node, "Missing", list);
  EXPECT_EQ(list.Count(), 0);
}

// Reads through TkvPropertyNode find the first child with each key, whatever the order of the
// queries. Two rounds check that one pass does not change what the next finds, and writes replace
// the first match or append.
TEST(XmlProperties, PropertyNodeFindsTheFirstChildOfEachKeyInAnyOrder) {
  QDomDocument document;
  const TkvPropertyNode node(Node(document, "<A>1</A><B>2</B><A>3</A><C>4</C>"));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(KvReadInt(node, "B", 0), 2);
    EXPECT_EQ(KvReadInt(node, "A", 0), 1);  // not the later duplicate after B
    EXPECT_EQ(KvReadInt(node, "C", 0), 4);
    EXPECT_EQ(KvReadInt(node, "D", 0), 0);
  }
  KvWriteInt(node, "A", 5);
  KvWriteInt(node, "D", 6);
  // A key added by a write is found by a later read on the same node.
  EXPECT_EQ(KvReadInt(node, "D", 0), 6);
  // Only the first A changed: the duplicate A stays, and D went to the end.
  EXPECT_EQ(document.toString(-1), "<Item0><A>5</A><B>2</B><A>3</A><C>4</C><D>6</D></Item0>");
}

TEST(XmlFiles, FolderWithOrWithoutTrailingSeparator) {
  // A trailing separator is not doubled, and an empty folder leaves the bare file name.
  EXPECT_EQ(KvFileInFolder("/data/Users", "Setup.xml"), "/data/Users/Setup.xml");
  EXPECT_EQ(KvFileInFolder("/data/Users/", "Setup.xml"), "/data/Users/Setup.xml");
  EXPECT_EQ(KvFileInFolder("", "Setup.xml"), "Setup.xml");
}

TEST(XmlFiles, SaveReplacesTheFileAndLeavesNoTemporary) {
  TempFolder folder;
  folder.Write("d.xml", "old content");
  QDomDocument document = KvNewDocument("Setup");
  KvWriteInt(KvGetSection(document, "Setup"), "LightIntensity", 5);
  ASSERT_TRUE(KvSaveDocument(document, folder.Path("d.xml")));
  // Saving over "old content" must replace it and leave d.xml as the only file, so no temporary
  // file remains.
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::Files), QStringList({"d.xml"}));

  QDomDocument loaded;
  ASSERT_TRUE(KvLoadDocument(folder.Path("d.xml"), loaded));
  EXPECT_EQ(KvReadInt(KvGetSection(loaded, "Setup"), "LightIntensity", 0), 5);
  QString error;
  // A missing file fails and fills the optional error text.
  EXPECT_FALSE(KvLoadDocument(folder.Path("none.xml"), loaded, &error));
  EXPECT_FALSE(error.isEmpty());
}

// The files keep the bytes the tree's own writer gave them, and read back into the same
// tree (text with markup characters, blanks, comments, empty and mixed elements).
TEST(XmlFiles, WrittenTextIsTheTreeWritersAndReadsBack) {
  // The documents cover escaped markup, quoted attributes, comments, leading and trailing blanks,
  // mixed content, multibyte characters and tabs, CDATA, a character reference for carriage
  // return, and deep nesting.
  const QByteArray documents[] = {
      "<Korva><Users><Item0><Name>a &amp; b &lt;c&gt; \"q\" 'a' ]]&gt; x</Name><Empty/></Item0></Users></Korva>",
      "<Korva a=\"1 &amp; &quot;2&quot;\"><S><!-- kept --><Item0>  lead and trail  </Item0>"
      "<Item1>mixed<b>bold</b>tail</Item1><Item2>\u00e9t\u00e9 \xe2\x82\xac \xf0\x9f\x8e\xac\ttab</Item2></S></Korva>",
      "<Korva><S t=\"tab\tline\nend\"><Item0><![CDATA[<raw> & ]]></Item0><Item1>cr&#xd;lf\r\nend-<!--x-->y</Item1><Deep><A><B><C>1</C></B></A></Deep></S></Korva>",
  };
  TempFolder folder;
  for (const QByteArray& text : documents) {
    folder.Write("d.xml", "<?xml version=\"1.0\"?>\n" + text);
    QDomDocument loaded;
    ASSERT_TRUE(KvLoadDocument(folder.Path("d.xml"), loaded)) << text.constData();
    // KvDocumentText must equal QDomDocument's own output with an indent of 2.
    EXPECT_EQ(KvDocumentText(loaded).toStdString(), loaded.toString(2).toStdString());
    QDomDocument reference;
    ASSERT_TRUE(reference.setContent(text));
    // Comparing with a tree parsed straight from the text shows that loading through the file does
    // not alter the tree.
    EXPECT_EQ(KvDocumentText(loaded), KvDocumentText(reference)) << text.constData();
    ASSERT_TRUE(KvSaveDocument(loaded, folder.Path("again.xml")));
    // The saved bytes are exactly the declaration line followed by the tree's UTF-8 text.
    EXPECT_EQ(folder.Read("again.xml"), "<?xml version=\"1.0\"?>\n" + loaded.toString(2).toUtf8());
    QDomDocument again;
    ASSERT_TRUE(KvLoadDocument(folder.Path("again.xml"), again));
    // A second load of the saved file gives the same tree again.
    EXPECT_EQ(KvDocumentText(again), KvDocumentText(loaded)) << text.constData();
  }
  // A new document carries its own declaration: the file holds one.
  QDomDocument fresh = KvNewDocument("Users");
  KvWriteText(KvGetSection(fresh, "Users"), "Name", "x");
  ASSERT_TRUE(KvSaveDocument(fresh, folder.Path("new.xml")));
  // The file holds one declaration, then two-space indentation and a final newline.
  EXPECT_EQ(folder.Read("new.xml"), "<?xml version=\"1.0\"?>\n<Korva>\n  <Users>\n    <Name>x</Name>\n  </Users>\n</Korva>\n");
}

// Hostile files are refused before a document is built: deep nesting by a streaming
// pass (the tree builder is slow and deep on it), size and file kind before reading.
TEST(XmlFiles, LoadRefusesDeepNestingHugeFilesAndFifos) {
  TempFolder folder;
  // Far beyond the limit, so the streaming check must reject it before a tree is built.
  const int depth = 40000;
  folder.Write("deep.xml", "<?xml version=\"1.0\"?>" + QByteArray("<a>").repeated(depth) +
                               QByteArray("</a>").repeated(depth));
  QByteArray nested = "<?xml version=\"1.0\"?>";
  // Exactly kMaxXmlDepth levels, which the last check below expects to load.
  for (int level = 0; level < kMaxXmlDepth; ++level) nested += "<a>";
  for (int level = 0; level < kMaxXmlDepth; ++level) nested += "</a>";
  folder.Write("deepest.xml", nested);
  {
    QFile huge(folder.Path("huge.xml"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxDataFileSize + 1));  // sparse: nothing is written
  }
  // mkfifo returns 0 on success. Opening a FIFO for reading would wait for a writer, so load must
  // refuse it by its file kind.
  ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("fifo.xml")).constData(), 0600), 0);

  QDomDocument document;
  QString error;
  EXPECT_FALSE(KvLoadDocument(folder.Path("deep.xml"), document, &error));
  EXPECT_TRUE(error.contains("nested deeper than 64")) << error.toStdString();
  // One byte over kMaxDataFileSize is enough to be refused.
  EXPECT_FALSE(KvLoadDocument(folder.Path("huge.xml"), document, &error));
  EXPECT_FALSE(KvLoadDocument(folder.Path("fifo.xml"), document, &error));
  EXPECT_EQ(error, "not a regular file");
  // Nesting equal to kMaxXmlDepth still loads, so the limit admits that depth and refuses anything
  // deeper.
  EXPECT_TRUE(KvLoadDocument(folder.Path("deepest.xml"), document, &error)) << error.toStdString();
}

TEST(XmlFiles, SaveNeverWritesThroughALinkNorOnAFullDisk) {
  TempFolder folder;
  folder.Write("outside.xml", "precious");
  // link.xml points at outside.xml; saving through it must fail and leave outside.xml intact.
  ASSERT_TRUE(QFile::link(folder.Path("outside.xml"), folder.Path("link.xml")));
  folder.Write("d.xml", "old content");
  const QDomDocument document = KvNewDocument("Setup");
  QString error;
  EXPECT_FALSE(KvSaveDocument(document, folder.Path("link.xml"), &error));
  EXPECT_TRUE(error.contains("symbolic link"));
  {
    // While full exists, the save to d.xml is expected to fail.
    TFullDisk full;
    EXPECT_FALSE(KvSaveDocument(document, folder.Path("d.xml"), &error));
  }
  EXPECT_EQ(folder.Read("outside.xml"), "precious");
  // Both targets keep their old bytes after the failed saves.
  EXPECT_EQ(folder.Read("d.xml"), "old content");
  // System is added so the link is counted in any case. The three entries are outside.xml,
  // link.xml and d.xml, so neither failed save left a temporary file.
  EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::Files | QDir::System).size(), 3);
}
