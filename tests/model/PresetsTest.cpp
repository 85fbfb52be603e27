/*
 * Covers TkvPreset and TkvPresetList: a fixed list of 90 presets, each with a membership flag and
 * a source number for each of 52 elements, plus live and logo depth lists. Membership is kept as
 * one character per element and sources as two digits per element, and reading a file normalises
 * both strings to their full lengths. Source lookups go through the show's source list, which
 * GetElementSrc reaches only once a TFakeSourceContext exposes it in these tests.
 * RebuildDepthLists fills empty depth lists from the element and source lists and writes back only
 * the presets it changed.
 */
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "kvPreset.h"
#include "kvSource.h"

namespace {

std::vector<qint32> Values(const TIntegerList& list) { return list.GetItems(); }

// Wraps one item's properties as Item0 of a Presets section, the only preset stored in these
// files.
QByteArray PresetFile(const QByteArray& item0) { return ListFile("Presets", "<Item0>" + item0 + "</Item0>"); }

}  // namespace

TEST(Presets, NewPresetsAreEmpty) {
  const TkvPresetList presets;
  // Each position starts with the default name "Preset N", N counting from 1.
  ASSERT_EQ(presets.Count(), 90);
  EXPECT_EQ(presets.GetItem(89)->GetName(), "Preset 90");
  const TkvPreset* preset = presets.GetItem(0);
  EXPECT_EQ(preset->GetElementCount(), 0);
  EXPECT_EQ(preset->GetFirstElementIndex(), -1);
  for (int element = 0; element < 52; ++element) EXPECT_EQ(preset->GetSourceNumber(element), -1);
  // An empty preset holds 52 '0' characters and 104 '0' characters, yet GetSourceNumber reports
  // -1, because the stored digits are the source number plus one and "00" means no source.
  EXPECT_EQ(preset->GetElementInPresetString(), QString(52, u'0'));
  EXPECT_EQ(preset->GetSourceNumberString(), QString(104, u'0'));
  EXPECT_EQ(preset->GetCurrentElementIndex(), -1);
  EXPECT_EQ(preset->GetPresetStatus(), apsUndefined);
  EXPECT_EQ(preset->ElementStatus[51].state, esDisable);
}

TEST(Presets, SourceNumbers) {
  TkvPreset preset;
  preset.SetSourceNumber(3, 11);
  // Element 3 occupies characters 6 and 7, and 11 is stored as "12", one above the source number.
  EXPECT_EQ(preset.GetSourceNumberString().mid(6, 2), "12");
  EXPECT_EQ(preset.GetSourceNumber(3), 11);
  // 98 is the largest number accepted, stored as "99".
  preset.SetSourceNumber(51, 98);
  EXPECT_EQ(preset.GetSourceNumber(51), 98);
  preset.SetSourceNumber(3, 99);   // would not fit two digits: ignored
  preset.SetSourceNumber(3, -2);   // ignored
  preset.SetSourceNumber(52, 4);   // no such element
  preset.SetSourceNumber(-1, 4);
  EXPECT_EQ(preset.GetSourceNumber(3), 11);
  EXPECT_EQ(preset.GetSourceNumberString().size(), 104);
  // Among negative values only -1 is accepted, and it clears the source.
  preset.SetSourceNumber(3, -1);
  EXPECT_EQ(preset.GetSourceNumber(3), -1);
  EXPECT_EQ(preset.GetSourceNumber(52), -1);
}

TEST(Presets, Membership) {
  TkvPreset preset;
  for (int element : {4, 9, 51}) preset.SetElementInPreset(element, true);
  // Indexes outside 0..51 are ignored, so only three elements join.
  preset.SetElementInPreset(52, true);
  preset.SetElementInPreset(-1, true);
  EXPECT_EQ(preset.GetElementCount(), 3);
  EXPECT_EQ(preset.GetFirstElementIndex(), 4);
  // GetNextElementIndex returns the first member after the given index, so 50 also leads to 51.
  EXPECT_EQ(preset.GetNextElementIndex(4), 9);
  EXPECT_EQ(preset.GetNextElementIndex(9), 51);
  EXPECT_EQ(preset.GetNextElementIndex(50), 51);
  EXPECT_EQ(preset.GetNextElementIndex(51), -1);  // After must be -1..50
  EXPECT_EQ(preset.GetNextElementIndex(-2), -1);
  EXPECT_FALSE(preset.GetElementInPreset(52));
  preset.SetElementInPreset(4, false);
  EXPECT_EQ(preset.GetFirstElementIndex(), 9);
}

TEST(Presets, SourcesOfTheElements) {
  TkvSourceList sources;
  sources.GetItem(10)->SetMatrixId(2);
  sources.GetItem(11)->SetMatrixId(2);
  sources.GetItem(12)->SetMatrixId(3);
  TkvPreset preset;
  const int sourceOf[][2] = {{0, 10}, {1, 10}, {2, 11}, {3, 12}, {4, 5}, {5, 11}};
  for (const auto& [element, source] : sourceOf) {
    preset.SetElementInPreset(element, true);
    preset.SetSourceNumber(element, source);
  }
  preset.SetSourceNumber(6, 11);  // not in the preset
  preset.SetElementInPreset(7, true);
  preset.SetSourceNumber(7, 60);  // not a source of the show

  // Only members count: element 6 also names source 11 but is not in the preset, so 11 counts
  // twice, from elements 2 and 5.
  EXPECT_EQ(preset.CheckSourceUsed(10), 2);
  EXPECT_EQ(preset.CheckSourceUsed(11), 2);
  EXPECT_EQ(preset.CheckSourceUsed(-1), 0);
  EXPECT_EQ(preset.GetElementSrc(0), nullptr);  // no show open
  // Without the show's sources no matrix id can be read, so the count is 0.
  EXPECT_EQ(preset.GetNbSourcesFromMatrix(2), 0);

  TFakeSourceContext context;
  context.Sources = &sources;
  // Once the context exposes the list, element 4's source 5 resolves to that list's item.
  EXPECT_EQ(preset.GetElementSrc(4), sources.GetItem(5));
  EXPECT_EQ(preset.GetElementSrc(7), nullptr);
  EXPECT_EQ(preset.GetElementSrc(8), nullptr);  // no source
  // Sources are counted, not elements: elements 0, 1, 2 and 5 use sources 10 and 11, both on
  // matrix 2, which gives 2.
  EXPECT_EQ(preset.GetNbSourcesFromMatrix(2), 2);
  EXPECT_EQ(preset.GetNbSourcesFromMatrix(3), 1);
  EXPECT_EQ(preset.GetNbSourcesFromMatrix(4), 0);
}

TEST(Presets, CopyClearAndReset) {
  TkvPresetList presets;
  TkvPreset* source = presets.GetItem(1);
  source->SetName("Opening");
  source->SetElementInPreset(3, true);
  source->SetSourceNumber(3, 7);
  source->SetDuration(40);
  source->SetCurrentElementIndex(3);
  source->SetCurrentElementOffset(2);
  source->SetPresetStatus(apsActual);
  source->GetLiveElementDepth().Add(3);
  source->GetLogoElementDepth().Add(8);
  source->ElementStatus[3] = {esUsed, "ok"};

  TkvPreset* target = presets.GetItem(2);
  // CopyFrom takes the content but keeps the target's own name, and leaves status and per-element
  // status at their defaults instead of copying them.
  target->CopyFrom(*source);
  EXPECT_EQ(target->GetName(), "Preset 3");
  EXPECT_EQ(target->GetPresetStatus(), apsUndefined);
  EXPECT_EQ(target->ElementStatus[3].state, esDisable);
  EXPECT_EQ(target->GetSourceNumber(3), 7);
  EXPECT_EQ(target->GetDuration(), 40u);
  EXPECT_EQ(target->GetCurrentElementOffset(), 2);
  EXPECT_EQ(Values(target->GetLogoElementDepth()), std::vector<qint32>{8});

  // Reset(index) restores one position to a new preset with its default name; 90 is past the last
  // index and ignored, and Reset() clears every preset.
  presets.Reset(1);
  EXPECT_EQ(source->GetName(), "Preset 2");
  EXPECT_EQ(source->GetElementCount(), 0);
  EXPECT_EQ(source->GetSourceNumber(3), -1);
  EXPECT_EQ(source->GetDuration(), 0u);
  EXPECT_EQ(source->GetCurrentElementIndex(), -1);
  EXPECT_EQ(source->GetLiveElementDepth().Count(), 0);
  presets.Reset(90);  // ignored
  presets.Reset();
  EXPECT_EQ(target->GetElementCount(), 0);
}

// --- Files -------------------------------------------------------------------------

TEST(PresetFiles, RoundTrip) {
  TempFolder folder;
  TkvPresetList presets;
  TkvPreset* preset = presets.GetItem(4);
  preset->SetName("Keynote");
  preset->SetElementInPreset(0, true);
  preset->SetElementInPreset(30, true);
  preset->SetSourceNumber(30, 47);
  // The largest quint32 duration must survive the round trip.
  preset->SetDuration(4294967295u);
  for (qint32 element : {30, 0}) preset->GetLiveElementDepth().Add(element);
  preset->GetLogoElementDepth().Add(12);
  ExpectRoundTrip(presets, folder);
  EXPECT_TRUE(folder.Read("first.xml").contains("<LiveElementDepth>/30/0/</LiveElementDepth>"));
  // Element 12 is not a member of this preset, and its depth entry is left out of the saved
  // string.
  EXPECT_TRUE(folder.Read("first.xml").contains("<LogoElementDepth>/</LogoElementDepth>"));
}

TEST(PresetFiles, StringsAreNormalisedWhenRead) {
  struct Case {
    const char* membership;
    const char* sources;
    const char* expectedMembership;  // first characters; the rest is "0"
    std::vector<qint32> expectedSources;  // of the first elements; the rest is -1
  };
  // In membership any character other than '1' reads as '0'; in sources each digit pair is read
  // alone, so "12ab34" gives 11, no source, then 33.
  const Case cases[] = {
      {"101", "0102", "101", {0, 1}},                       // short strings are padded
      {"1x1 2", "12ab34", "10100", {11, -1, 33}},           // non-digit pairs are no source
      {"", "", "", {}},
      {"1", "9", "1", {-1}},                                  // half a pair is no source
      {"1111111111111111111111111111111111111111111111111111111", "", "1111111111111111111111111111111111111111111111111111",
       {}},  // truncated to 52
  };
  TempFolder folder;
  for (const Case& c : cases) {
    // The two strings are written raw into Item0, so each case controls their exact length and
    // characters.
    folder.Write("p.xml", PresetFile(QByteArray("<ElementInPresetString>") + c.membership +
                                     "</ElementInPresetString><SourceNumberString>" + c.sources +
                                     "</SourceNumberString>"));
    TkvPresetList presets;
    ASSERT_TRUE(presets.LoadFromFile(folder.Path("p.xml")));
    const TkvPreset* preset = presets.GetItem(0);
    SCOPED_TRACE(c.membership);
    const QString membership = preset->GetElementInPresetString();
    // Whatever length the file holds, the strings come back at exactly 52 and 104 characters.
    ASSERT_EQ(membership.size(), 52);
    ASSERT_EQ(preset->GetSourceNumberString().size(), 104);
    EXPECT_EQ(membership, QString(c.expectedMembership).leftJustified(52, u'0'));
    for (int element = 0; element < 52; ++element) {
      const qint32 expected =
          element < int(c.expectedSources.size()) ? c.expectedSources[static_cast<size_t>(element)] : -1;
      EXPECT_EQ(preset->GetSourceNumber(element), expected) << element;
    }
  }
}

TEST(PresetFiles, BrokenKeysFallBack) {
  TempFolder folder;
  // A Duration of -1 falls back to 0, a live list with an unparsable entry is dropped whole, and
  // the logo list keeps only the values its rules accept.
  folder.Write("p.xml", PresetFile("<Duration>-1</Duration><LiveElementDepth>/3/x/</LiveElementDepth>"
                                   "<LogoElementDepth>/4/4/-2/6/</LogoElementDepth>"));
  TkvPresetList presets;
  ASSERT_TRUE(presets.LoadFromFile(folder.Path("p.xml")));
  const TkvPreset* preset = presets.GetItem(0);
  // A preset read without a Name gets the plain default "Preset", not "Preset 1", while position
  // 1, absent from the file, keeps "Preset 2".
  EXPECT_EQ(preset->GetName(), "Preset");
  EXPECT_EQ(preset->GetDuration(), 0u);
  EXPECT_EQ(preset->GetLiveElementDepth().Count(), 0);
  EXPECT_EQ(Values(preset->GetLogoElementDepth()), (std::vector<qint32>{4, 6}));  // no duplicates or negatives
  EXPECT_EQ(preset->GetElementCount(), 0);
  EXPECT_EQ(presets.GetItem(1)->GetName(), "Preset 2");
}

// --- Depth lists -------------------------------------------------------------------

class DepthLists : public ::testing::Test {
 protected:
  void SetUp() override {
    elements.Reset(astTern2);  // layers
    for (int element : {5, 9}) elements.GetItem(element)->SetElementType(aetPip);
    sources.GetItem(2)->SetSType(stLive);
    sources.GetItem(20)->SetSType(stLogo);
    sources.GetItem(10)->SetSType(stFrame);
    // PIPs 5 and 9; live layers 12 and 20; logo layers 15 and 30; a frame layer 17;
    // a live layer 40 that is not in the preset.
    TkvPreset* preset = presets.GetItem(0);
    const int sourceOf[][2] = {{5, 2}, {9, 2}, {12, 2}, {20, 2}, {15, 20}, {30, 20}, {17, 10}};
    for (const auto& [element, source] : sourceOf) {
      preset->SetElementInPreset(element, true);
      preset->SetSourceNumber(element, source);
    }
    // Element 40 gets a live source but no membership, so it must stay out of every depth list.
    presets.GetItem(0)->SetSourceNumber(40, 2);
  }
  TkvElementList elements;
  TkvSourceList sources;
  TkvPresetList presets;
};

TEST_F(DepthLists, RebuiltHighestFirstLiveLayersBeforePips) {
  // The result counts rebuilt presets, and only preset 0 has PIPs or layers; the live list runs
  // highest element first, live layers 20 and 12 ahead of PIPs 9 and 5, and frame layer 17 joins
  // neither list.
  EXPECT_EQ(presets.RebuildDepthLists(elements, &sources), 1);
  EXPECT_EQ(Values(presets.GetItem(0)->GetLiveElementDepth()), (std::vector<qint32>{20, 12, 9, 5}));
  EXPECT_EQ(Values(presets.GetItem(0)->GetLogoElementDepth()), (std::vector<qint32>{30, 15}));
  EXPECT_EQ(presets.GetItem(1)->GetLiveElementDepth().Count(), 0);
}

TEST_F(DepthLists, ListsThatHoldSomethingStay) {
  presets.GetItem(0)->GetLiveElementDepth().Add(12);
  // A depth list that already holds something is kept as it is; the second call finds no empty
  // list and rebuilds nothing.
  EXPECT_EQ(presets.RebuildDepthLists(elements, &sources), 1);  // the logo list was empty
  EXPECT_EQ(Values(presets.GetItem(0)->GetLiveElementDepth()), std::vector<qint32>{12});
  EXPECT_EQ(presets.RebuildDepthLists(elements, &sources), 0);

  TkvPresetList backgrounds;  // no PIP and no layer: nothing to rebuild
  backgrounds.GetItem(0)->SetElementInPreset(0, true);
  TkvElementList pavo;
  pavo.Reset(astPavo);
  EXPECT_EQ(backgrounds.RebuildDepthLists(pavo, &sources), 0);
}

TEST_F(DepthLists, RebuiltPresetsAreRewrittenInTheirFile) {
  TempFolder folder;
  ASSERT_TRUE(presets.SaveToFile(folder.Path("Presets.xml")));
  TkvPresetList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("Presets.xml")));
  loaded.GetItem(3)->SetName("unsaved edit");  // only rebuilt presets are written
  // The rebuilt preset 0 is written into the file the list was loaded from without a full save, so
  // preset 3's unsaved name never reaches the file.
  EXPECT_EQ(loaded.RebuildDepthLists(elements, &sources), 1);

  TkvPresetList reloaded;
  ASSERT_TRUE(reloaded.LoadFromFile(folder.Path("Presets.xml")));
  EXPECT_EQ(Values(reloaded.GetItem(0)->GetLiveElementDepth()), (std::vector<qint32>{20, 12, 9, 5}));
  EXPECT_EQ(reloaded.GetItem(3)->GetName(), "Preset 4");
}

TEST_F(DepthLists, WithoutSourcesOnlyPipsAreKnownLive) {
  // With no source list only element types decide: PIPs 9 and 5 are live, and no layer is placed
  // in either list.
  EXPECT_EQ(presets.RebuildDepthLists(elements, nullptr), 1);
  EXPECT_EQ(Values(presets.GetItem(0)->GetLiveElementDepth()), (std::vector<qint32>{9, 5}));
  EXPECT_EQ(presets.GetItem(0)->GetLogoElementDepth().Count(), 0);
}
