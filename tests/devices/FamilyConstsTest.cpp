// Family constants: which device-type codes each family drives, and the display texts that
// operators see (kept byte for byte, typos included).
#include <gtest/gtest.h>

#include "PavoConsts.h"
#include "KvDeviceType.h"
#include "Tern2Consts.h"
#include "TernConsts.h"

namespace {

struct TModelCase {
  int DeviceType;
  int Gamme;
  std::string_view Name;
  bool Supported;
};

// Only code 71 reaches a supported row (1). Code 72 reaches row 2, which has a name but is
// unsupported. Codes 0 and 70 fall to row 0, "Unknown".
TEST(FamilyConsts, Tern2ModelCodes) {
  const TModelCase cases[] = {
      {71, 1, "Arvesta2", true}, {72, 2, "Arvesta Le", false}, {0, 0, "Unknown", false}, {70, 0, "Unknown", false}};
  for (const TModelCase& c : cases) {
    SCOPED_TRACE(c.DeviceType);
    EXPECT_EQ(ConvertDevsToTern2Gamme(c.DeviceType), c.Gamme);
    EXPECT_EQ(Tern2Model(c.Gamme).Name, c.Name);
    EXPECT_EQ(Tern2Model(c.Gamme).Supported, c.Supported);
  }
  // Row 1 also carries the model's limits. modeEnabled is compared as a whole four-flag array, so
  // the order of its flags matters as much as their values.
  const TTern2Type& arvesta2 = Tern2Model(1).Type;
  EXPECT_EQ(arvesta2.maxInputs, 8);
  EXPECT_EQ(arvesta2.modeEnabled, (std::array<bool, 4>{true, false, true, true}));
}

// The rows are not one fixed offset from the codes: 27→1, 29→2, 31→3, 36→4, 39→7. Two rows share
// the name "Dunmo". Code 28, which lies between two supported codes, falls to row 0, as do 40 and
// -1.
TEST(FamilyConsts, TernModelCodes) {
  const TModelCase cases[] = {{27, 1, "Orbel", true}, {29, 2, "Calvo", true},   {31, 3, "Dunmo", true},
                              {36, 4, "Arvesta", true}, {39, 7, "Dunmo", true}, {40, 0, "Unknown", false},
                              {28, 0, "Unknown", false}, {-1, 0, "Unknown", false}};
  for (const TModelCase& c : cases) {
    SCOPED_TRACE(c.DeviceType);
    EXPECT_EQ(ConvertDevsToTernGamme(c.DeviceType), c.Gamme);
    EXPECT_EQ(TernModel(c.Gamme).Name, c.Name);
    EXPECT_EQ(TernModel(c.Gamme).Supported, c.Supported);
  }
  // The frame limit differs per row, so a wrong row index shows up here even when names agree.
  EXPECT_EQ(TernModel(4).Type.maxFrames, 6);
  EXPECT_EQ(TernModel(1).Type.maxFrames, 2);
}

// In the cases shown, codes 41 to 50 give code minus 40 (43→3, 50→10). Codes 66 and 70 give rows
// 11 and 12, beyond that run. A row can exist and still read "Not Supported", as rows 4, 10 and 11
// do.
TEST(FamilyConsts, PavoModelCodes) {
  const TModelCase cases[] = {{41, 1, "Pavo Lumen FX", true},  {43, 3, "Pavo Lumen", true},
                              {44, 4, "Not Supported", false}, {47, 7, "Tessa Lumen", true},
                              {50, 10, "Not Supported", false}, {66, 11, "Not Supported", false},
                              {70, 12, "Tessa Lumen FX", true}, {40, 0, "Unknown", false},
                              {51, 0, "Unknown", false}};
  for (const TModelCase& c : cases) {
    SCOPED_TRACE(c.DeviceType);
    EXPECT_EQ(ConvertDevsToPavoGamme(c.DeviceType), c.Gamme);
    EXPECT_EQ(PavoModel(c.Gamme).Name, c.Name);
    EXPECT_EQ(PavoModel(c.Gamme).Supported, c.Supported);
  }
  // effect is indexed by the effect enumerators. Rows 3 and 4 differ in which effects they allow,
  // not only in their support flag: row 3 has PIP but no clean fade, and row 4 is the reverse.
  const TPavoType& lumen = PavoModel(3).Type;
  EXPECT_EQ(lumen.maxLogos, 0);
  EXPECT_TRUE(lumen.effect[efCut] && lumen.effect[efPIP] && lumen.effect[efCleanCut]);
  EXPECT_FALSE(lumen.effect[efFade] || lumen.effect[efTitle] || lumen.effect[efCleanFade]);
  EXPECT_FALSE(PavoModel(4).Type.effect[efPIP]);
  EXPECT_TRUE(PavoModel(4).Type.effect[efCleanFade]);
}

// Indices past either end of a table read as an unsupported "Unknown" row instead of failing.
// Tern2 index 3, Tern index -2 and Pavo index 13 are each just outside their tables.
TEST(FamilyConsts, ModelRowOfAnIndexOutsideTheTableIsUnknown) {
  EXPECT_EQ(Tern2Model(3).Name, "Unknown");
  EXPECT_EQ(TernModel(-2).Name, "Unknown");
  EXPECT_FALSE(PavoModel(13).Supported);
}

// Scanning -1 to 43 covers both ends and every gap. For example, 0, 1, 11 to 24, 30, 34 and 41 to
// 43 must all report false.
TEST(FamilyConsts, InputFamiliesThatAreVideo) {
  for (int family = -1; family <= 43; ++family) {
    const bool video = (family >= 2 && family <= 10) || (family >= 25 && family <= 29) ||
                       (family >= 31 && family <= 33) || (family >= 35 && family <= 40);
    EXPECT_EQ(TernIFAMIsVideo(family), video) << family;
  }
}

TEST(FamilyConsts, DisplayTexts) {
  // Comparisons are byte for byte, so the spelling "Unkown" and the space padding in the
  // resolution texts must stay exactly as they are.
  EXPECT_EQ(DisplayText(Tern2InputFormatTexts, 2), "Unkown");
  EXPECT_EQ(DisplayText(Tern2InputFormatTexts, 40), "2048x1080");
  EXPECT_EQ(DisplayText(Tern2OutputFormatTexts, 28), "1920x1080");
  EXPECT_EQ(DisplayText(Tern2OutputFormatTexts, 29), "Computer Custom1");
  EXPECT_EQ(DisplayText(Tern2OutputFormatTexts, 36), "Computer Custom8");
  EXPECT_EQ(DisplayText(Tern2ConnectionInfoTexts, 3), "Ready");
  EXPECT_EQ(DisplayText(Tern2ConnectionInfoTexts, 4), "");
  EXPECT_EQ(DisplayText(TernOutputResolutionTexts, 0), "848x480         16/9");
  EXPECT_EQ(DisplayText(TernOutputResolutionTexts, 15), "1080pB  HD-SDI  16/9");
  EXPECT_EQ(DisplayText(TernInputTypeTexts, 13), "SDTV SDI 2");
  EXPECT_EQ(DisplayText(TernModeTexts, mEMBEDDED_SOFTEDGE), "Embedded softedge");
  // The short mode list has exactly two entries.
  EXPECT_EQ(TernModeShortTexts.size(), 2u);
  EXPECT_EQ(DisplayText(PavoOutputResolutionTexts, 2), "1280x720p       16/9");
  EXPECT_EQ(DisplayText(PavoInputTypeTexts, 10), "Audio Only");
  EXPECT_EQ(DisplayText(PavoOutputRateTexts, 3), "75 Hz");
  // A device value outside a list shows nothing.
  EXPECT_EQ(DisplayText(Tern2InputFormatTexts, 41), "");
  // An index below every list, such as -1, shows nothing, just as one past the end does.
  EXPECT_EQ(DisplayText(PavoOutputRateTexts, -1), "");
}

TEST(FamilyConsts, Records) {
  // Empty() marks id, source and input with -1 and leaves the tag empty.
  const TElementInfo empty = TElementInfo::Empty();
  EXPECT_EQ(empty.id, -1);
  EXPECT_EQ(empty.source, -1);
  EXPECT_EQ(empty.input, -1);
  EXPECT_TRUE(empty.tag.isEmpty());
  // A default-constructed layer set holds empty elements in both Current and Next. Only the slots
  // live[3], logo[1] and frame are sampled.
  TPresetsLayers layers;
  EXPECT_TRUE(layers.Current.live[3].IsEmpty() && layers.Next.logo[1].IsEmpty() && layers.Next.frame.IsEmpty());

  // The default curve points are (26,129) and (128,232). The Tern curve shares the second point's
  // Y.
  const TTern2SEBCurve curve;
  EXPECT_EQ(curve.CV[0].X, 26);
  EXPECT_EQ(curve.CV[0].Y, 129);
  EXPECT_EQ(curve.CV[1].X, 128);
  EXPECT_EQ(curve.CV[1].Y, 232);
  const TTernSEBCurve ternCurve;
  EXPECT_EQ(ternCurve.CV[1].Y, 232);
  // Indexing by a waiting enumerator yields that enumerator's own spelling.
  EXPECT_EQ(DeviceWaitingNames[dwPIPIn], "dwPIPIn");
}

}  // namespace
