/*
 * Exercises the source, input, output and tally lists of the show model: what they hold at
 * creation, how they round-trip through XML and fall back key by key on load, the text that
 * describes a source, and how sources are offered on and withdrawn from screens. Tests that need
 * show data use a TFakeSourceContext, whose fields give the lists the show's sources, matrices,
 * valid frame and logo counts and screen capacity. Clearing Sources or installing a null context
 * models having no show open. Files are built with ListFile inside a TempFolder and read back with
 * LoadFromFile.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ModelTestSupport.h"
#include "kvInput.h"
#include "kvOutput.h"
#include "kvSource.h"
#include "kvTally.h"

// --- Creation ----------------------------------------------------------------------

TEST(Sources, NewShowOffersLiveFramesLogosThenBlack) {
  const TkvSourceList sources;
  // ASSERT rather than EXPECT, so a short list stops the test before GetItem is called with
  // indices up to 47.
  ASSERT_EQ(sources.Count(), 48);
  EXPECT_EQ(sources.GetSectionName(), "Sources");
  struct Expect {
    int index;
    const char* name;
    TkvSourceType type;
    int value;
  };
  // Only the first and last entry of each block is sampled: indices 0-7 are live with values 1-8,
  // 8-15 frames with 1-8, 16-23 logos with 1-8, and 24-47 black with value -1, so index 15 is
  // "Source 16", the eighth frame.
  const Expect expects[] = {{0, "Source 1", stLive, 1},    {7, "Source 8", stLive, 8},
                            {8, "Source 9", stFrame, 1},   {15, "Source 16", stFrame, 8},
                            {16, "Source 17", stLogo, 1},  {23, "Source 24", stLogo, 8},
                            {24, "Source 25", stBlack, -1}, {47, "Source 48", stBlack, -1}};
  for (const Expect& e : expects) {
    const TkvSource* source = sources.GetItem(e.index);
    EXPECT_EQ(source->GetName(), e.name);
    // The index is streamed into the failure message so a mismatch names the entry.
    EXPECT_EQ(source->GetSType(), e.type) << e.index;
    EXPECT_EQ(source->GetValue(), e.value) << e.index;
    // Every sampled entry starts with the same signal type and disabled, whatever its block.
    EXPECT_EQ(source->GetSignalType(), PC_RGB_HVC_TTLANA);
    EXPECT_FALSE(source->GetEnabled());
  }
}

TEST(Sources, ScreenListsAtCreation) {
  const TkvInputList inputs;
  // Inputs, outputs and tallies also have fixed sizes at creation: 8, 3 and 4.
  ASSERT_EQ(inputs.Count(), 8);
  EXPECT_EQ(inputs.GetItem(0)->GetName(), "Input 1");
  // Creation content differs per input: the fourth input (index 3) is a DVI plug with the
  // full-range DVI signal type, and the fifth is an analog plug.
  EXPECT_EQ(inputs.GetItem(3)->GetPlug(), aipDVI);
  EXPECT_EQ(inputs.GetItem(3)->GetSignalType(), aistComputer_DVID_RGB_FULL);
  EXPECT_EQ(inputs.GetItem(4)->GetPlug(), aipAnalog);
  EXPECT_EQ(inputs.GetItem(4)->GetSignalType(), aistComputer_HV);
  EXPECT_EQ(inputs.GetItem(7)->GetEDIDFormat(), aefCustom);
  // The last input starts with the custom EDID format and no matrix output, shown as -1.
  EXPECT_EQ(inputs.GetItem(7)->GetMatrixOuput(), -1);

  const TkvOutputList outputs;
  ASSERT_EQ(outputs.Count(), 3);
  EXPECT_EQ(outputs.GetItem(2)->GetName(), "Output 3");
  EXPECT_EQ(outputs.GetItem(0)->GetFormat(), aofComputer_XGA);
  EXPECT_EQ(outputs.GetItem(0)->GetTernFormatRate(), 5);
  EXPECT_EQ(outputs.GetItem(0)->GetReferenceFactor(), aorf1);

  const TkvTallyList tallies;
  ASSERT_EQ(tallies.Count(), 4);
  EXPECT_EQ(tallies.GetItem(3)->GetName(), "Tally 4");
  // The section key is spelled "Tallys", and files must use that spelling.
  EXPECT_EQ(tallies.GetSectionName(), "Tallys");
}

// --- Files -------------------------------------------------------------------------

TEST(SourceFiles, EveryPropertyRoundTrips) {
  // All four lists reuse this folder, and each list's text check reads first.xml again after its
  // own round trip.
  TempFolder folder;
  TkvSourceList sources;
  TkvSource* source = sources.GetItem(3);
  // The name carries <, >, & and quotes, so the round trip also checks that markup characters in
  // text are escaped and read back.
  source->SetName("Camera <1> & \"2\"");
  source->SetSType(stLive);
  source->SetSignalType(STDV_YC_PAL);
  source->SetMatrixId(4);
  source->SetValue(12);
  source->SetExtended(false);
  // Screen flags are stored one key per screen; the checks below expect screen 5 as a
  // Screen5_Enabled element holding True.
  source->SetScreenEnabled(5, true);
  source->SetKeyingType(sktDSKChroma);
  source->SetKeyingLumaLevel(1);
  source->SetKeyingChromaRedLevel(2);
  source->SetKeyingChromaGreenLevel(3);
  source->SetKeyingChromaBluelevel(4);
  source->SetKeyingTolerance(5);
  source->SetKeyingInvert(true);
  source->SetKeyingShadow(6);
  // ExpectRoundTrip receives the list and the folder; the text checks below then read first.xml
  // from that folder.
  ExpectRoundTrip(sources, folder);
  const QByteArray text = folder.Read("first.xml");
  // Enumerated values are written by member name, not by number, so STDV_YC_PAL appears as text.
  EXPECT_TRUE(text.contains("<SignalType>STDV_YC_PAL</SignalType>"));
  EXPECT_TRUE(text.contains("<Screen5_Enabled>True</Screen5_Enabled>"));
  // The file key is KeyingChromaBlueLevel although the setter is named SetKeyingChromaBluelevel;
  // other files must match the file spelling.
  EXPECT_TRUE(text.contains("<KeyingChromaBlueLevel>4</KeyingChromaBlueLevel>"));

  TkvInputList inputs;
  TkvInput* input = inputs.GetItem(6);
  input->SetPlug(aipSDI);
  input->SetSignalType(aistVideo_RGBs_Ana);
  input->SetSignalStandard(aissBW);
  input->SetEDIDFormat(aefComputer_2K);
  input->SetEDIDRate(aer75Hz);
  input->SetTernSignalType(rgbiSDTV_SDI2);
  input->SetTernSignalStandard(istdSECAM);
  input->SetVCRMode(true);
  input->SetSynchronized(true);
  input->SetLoadHSync(true);
  input->SetMatrixId(2);
  input->SetMatrixOuput(9);
  input->actualSourceIndex = 5;  // run-time state: not stored
  ExpectRoundTrip(inputs, folder);
  // The getter and setter say MatrixOuput, but the stored key is MatrixOutput.
  EXPECT_TRUE(folder.Read("first.xml").contains("<MatrixOutput>9</MatrixOutput>"));
  TkvInputList loadedInputs;
  ASSERT_TRUE(loadedInputs.LoadFromFile(folder.Path("first.xml")));
  // A fresh list loaded from the file shows -1 for input 7, so the 5 set above was neither written
  // nor carried in by loading.
  EXPECT_EQ(loadedInputs.GetItem(6)->actualSourceIndex, -1);

  TkvOutputList outputs;
  TkvOutput* output = outputs.GetItem(1);
  output->SetFormat(aofComputer_1080p_HDTV);
  output->SetRate(aor23_97Hz);
  output->SetSignalTypeAnalog(aostaYUV);
  output->SetSignalTypeDigital(aostdYUV);
  output->SetRecordingMode(armCurrentOutsNextOuts);
  output->SetReference(aorInput8SDI);
  output->SetReferenceFactor(aorf05);
  output->SetTernFormatRate(48);
  output->SetTernReference(1);
  output->SetTernSynchroType(2);
  output->SetTernAspectRatio(3);
  ExpectRoundTrip(outputs, folder);
  // The analog signal type is stored under the shorter key SigTypeAnalog.
  EXPECT_TRUE(folder.Read("first.xml").contains("<SigTypeAnalog>aostaYUV</SigTypeAnalog>"));

  TkvTallyList tallies;
  // A negative trigger must survive the round trip.
  tallies.GetItem(2)->SetTrigger(-7);
  ExpectRoundTrip(tallies, folder);
}

// Each case writes a one-item file in the given section, loads it into the list type that section
// names and checks item 0. A bad or missing key falls back on its own, while the other keys of the
// same item still load.
TEST(SourceFiles, BrokenKeysFallBackToTheirDefault) {
  struct Case {
    const char* section;
    QByteArray item;  // children of Item0
    // Receives the loaded list as TkvList; the helpers below cast it back to the concrete type.
    std::function<void(TkvList&)> check;
  };
  // The static_cast is valid only because the loop builds a TkvSourceList whenever the section is
  // "Sources"; the input and output helpers rely on the same pairing.
  const auto source = [](TkvList& list) { return static_cast<TkvSourceList&>(list).GetItem(0); };
  const auto input = [](TkvList& list) { return static_cast<TkvInputList&>(list).GetItem(0); };
  const auto output = [](TkvList& list) { return static_cast<TkvOutputList&>(list).GetItem(0); };
  const Case cases[] = {
      {"Sources", "<Type>stVideo</Type><Value>5</Value>",
       [&](TkvList& l) {
         // stVideo names no member, so the type falls back to stBlack even though item 0 was
         // created live. Value still loads 5, and with no Name key the name becomes the plain
         // default "Source", not the creation name "Source 1".
         EXPECT_EQ(source(l)->GetSType(), stBlack);
         EXPECT_EQ(source(l)->GetValue(), 5);
         EXPECT_EQ(source(l)->GetName(), "Source");
       }},
      {"Sources", "<SignalType>17</SignalType><MatrixId>x</MatrixId><Extended>maybe</Extended>",
       [&](TkvList& l) {
         // 17 is a number and enumerations are read only by member name, so the signal type falls
         // back to PC_RGB_HVC_TTLANA. "x" is not an integer, so MatrixId gives -1, and "maybe" is
         // no boolean, so Extended gives true.
         EXPECT_EQ(source(l)->GetSignalType(), PC_RGB_HVC_TTLANA);
         EXPECT_EQ(source(l)->GetMatrixId(), -1);
         EXPECT_TRUE(source(l)->GetExtended());
       }},
      {"Sources", "<Screen2_Enabled>1</Screen2_Enabled><KeyingChromaGreenLevel/><KeyingTolerance>9</KeyingTolerance>",
       [&](TkvList& l) {
         // "1" reads as true because booleans accept numbers, while the absent Screen3_Enabled
         // reads false.
         EXPECT_TRUE(source(l)->GetScreenEnabled(2));
         EXPECT_FALSE(source(l)->GetScreenEnabled(3));
         // An empty element is not an integer, so the green level takes its default of 255, while
         // the tolerance beside it loads 9.
         EXPECT_EQ(source(l)->GetKeyingChromaGreenLevel(), 255);
         EXPECT_EQ(source(l)->GetKeyingTolerance(), 9);
       }},
      {"Inputs", "<Name>Cam</Name><Plug>aipHDMI</Plug><MatrixId>3</MatrixId>",
       [&](TkvList& l) {
         EXPECT_EQ(input(l)->GetName(), "Cam");
         // aipHDMI is not accepted as a plug name, so the plug falls back to aipAnalog; absent
         // keys give MatrixOuput -1 and EDIDRate aer60Hz.
         EXPECT_EQ(input(l)->GetPlug(), aipAnalog);
         EXPECT_EQ(input(l)->GetMatrixId(), 3);
         EXPECT_EQ(input(l)->GetMatrixOuput(), -1);  // no "MatrixOutput"
         EXPECT_EQ(input(l)->GetEDIDRate(), aer60Hz);
       }},
      {"Outputs", "<Rate>aor61Hz</Rate><TernFormatRate>five</TernFormatRate><Reference>aorInput3DVI</Reference>",
       [&](TkvList& l) {
         // aor61Hz names no rate, giving aor60Hz, and "five" is not a number, giving 5. A valid
         // Reference name loads, and the absent Name gives "Output".
         EXPECT_EQ(output(l)->GetRate(), aor60Hz);
         EXPECT_EQ(output(l)->GetTernFormatRate(), 5);
         EXPECT_EQ(output(l)->GetReference(), aorInput3DVI);
         EXPECT_EQ(output(l)->GetName(), "Output");
       }},
      {"Tallys", "<Trigger></Trigger>",
       [&](TkvList& l) {
         // An empty Trigger gives 0, and the missing name gives "Tally".
         EXPECT_EQ(static_cast<TkvTallyList&>(l).GetItem(0)->GetTrigger(), 0);
         EXPECT_EQ(static_cast<TkvTallyList&>(l).GetItem(0)->GetName(), "Tally");
       }},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    // The file is rewritten for each case, so each load sees only that case's item.
    folder.Write("f.xml", ListFile(c.section, "<Item0>" + c.item + "</Item0>"));
    std::unique_ptr<TkvList> list;
    // The section name picks the list type, and with it which cast in the check lambdas is valid.
    const QString section = c.section;
    if (section == "Sources") list = std::make_unique<TkvSourceList>();
    if (section == "Inputs") list = std::make_unique<TkvInputList>();
    if (section == "Outputs") list = std::make_unique<TkvOutputList>();
    if (section == "Tallys") list = std::make_unique<TkvTallyList>();
    // The load must succeed despite the bad values: a broken key does not make a broken file.
    ASSERT_TRUE(list->LoadFromFile(folder.Path("f.xml"))) << c.item.constData();
    // Set after the load so that failures inside check carry the item text.
    SCOPED_TRACE(c.item.constData());
    c.check(*list);
  }
}

// Loading a file that names only Item2 changes only that item; the list stays at 48 and the other
// items keep their creation content.
TEST(SourceFiles, ListsKeepTheirSizeAndCreationContent) {
  TempFolder folder;
  folder.Write("s.xml", ListFile("Sources", "<Item2><Name>Desk</Name><Type>stFrame</Type><Value>3</Value></Item2>"));
  TkvSourceList sources;
  ASSERT_TRUE(sources.LoadFromFile(folder.Path("s.xml")));
  ASSERT_EQ(sources.Count(), 48);
  EXPECT_EQ(sources.GetItem(2)->GetName(), "Desk");
  EXPECT_EQ(sources.GetItem(2)->GetSType(), stFrame);
  // Index 9 is absent from the file and keeps its creation state, the second frame with value 2.
  // An item present in the file but missing its Name key gets "Source" instead.
  EXPECT_EQ(sources.GetItem(9)->GetName(), "Source 10");
  EXPECT_EQ(sources.GetItem(9)->GetSType(), stFrame);
  EXPECT_EQ(sources.GetItem(9)->GetValue(), 2);

  // An Inputs section with no items still loads and leaves all 8 inputs as created, with input
  // index 1 still a DVI plug.
  folder.Write("i.xml", ListFile("Inputs", ""));
  TkvInputList inputs;
  ASSERT_TRUE(inputs.LoadFromFile(folder.Path("i.xml")));
  ASSERT_EQ(inputs.Count(), 8);
  EXPECT_EQ(inputs.GetItem(1)->GetPlug(), aipDVI);
}

// --- Descriptions ------------------------------------------------------------------

TEST(Sources, SourceInfo) {
  TkvSourceList sources;
  // The fake context gives the list two named matrices, 4 valid frames and 2 valid logos.
  TFakeSourceContext context;
  context.Sources = &sources;
  context.Matrices = {{1, "Router A"}, {2, "Router %1"}};
  context.ValidFrames = 4;
  context.ValidLogos = 2;

  // Sets the type, value, matrix and keying of one source; matrix -1 and sktNone leave no matrix
  // and no keying.
  const auto set = [&](int index, TkvSourceType type, int value, int matrix = -1,
                       TkvSourceKeyingType keying = sktNone) {
    TkvSource* source = sources.GetItem(index);
    source->SetSType(type);
    source->SetValue(value);
    source->SetMatrixId(matrix);
    source->SetKeyingType(keying);
  };
  set(0, stLive, 3);
  set(1, stLive, 3, -1, sktChroma);
  set(2, stLive, 5, 1);
  set(3, stLive, 5, 7, sktDSKLuma);
  set(4, stLive, 6, 2);
  set(5, stFrame, 2);
  set(6, stFrame, 5);
  set(7, stLogo, 3);

  // The text is the feed kind, then "from" and the matrix name when a known matrix is set, then
  // "#" and the value, then any warning and keying suffixes. Index 0, live with value 3 and
  // nothing else, gives "Live Feed #3".
  EXPECT_EQ(sources.GetSourceInfo(0), "Live Feed #3");
  EXPECT_EQ(sources.GetSourceInfo(1), "Live Feed #3 + ChromaKey");
  EXPECT_EQ(sources.GetSourceInfo(2), "Live Feed from Router A #5");
  // Matrix 7 is not among the two known ids, so it shows as "Unknown Matrix". The DSK luma keying
  // adds both "+ LumaKey" and "+ Titling", after the warning.
  EXPECT_EQ(sources.GetSourceInfo(3), "Live Feed from Unknown Matrix #5 - Source not valid + LumaKey + Titling");
  // A matrix name is inserted as it stands: "%1" is not treated as a placeholder.
  EXPECT_EQ(sources.GetSourceInfo(4), "Live Feed from Router %1 #6");
  // Frames are checked against ValidFrames = 4: value 2 passes and value 5 gets the warning; logo
  // 3 likewise exceeds ValidLogos = 2.
  EXPECT_EQ(sources.GetSourceInfo(5), "Frame #2");
  EXPECT_EQ(sources.GetSourceInfo(6), "Frame #5 - Source not valid");
  EXPECT_EQ(sources.GetSourceInfo(7), "Logo #3 - Source not valid");
  // Index 30 is still black from creation and gets no number. Indices 48 and -1 lie outside the 48
  // entries and give empty text.
  EXPECT_EQ(sources.GetSourceInfo(30), "Black");
  EXPECT_EQ(sources.GetSourceInfo(48), "");
  EXPECT_EQ(sources.GetSourceInfo(-1), "");

  context.CurrentScreenInitialized = false;  // validity unknown: no warning
  EXPECT_EQ(sources.GetSourceInfo(6), "Frame #5");
  context.Sources = nullptr;  // no show open: the matrix is not used
  EXPECT_EQ(sources.GetSourceInfo(2), "Live Feed #5");
  // UseMatrix agrees, returning false while Sources is null even though matrix 1 is set.
  EXPECT_FALSE(sources.GetItem(2)->UseMatrix());
}

// --- Offering sources on screens -----------------------------------------------------

class SourcesOnScreens : public ::testing::Test {
 protected:
  // Every test in this suite starts with a Tern screen capacity under which live 1-4, frames 1-6
  // and logos 1-2 are offered, and with two sources from the black block moved onto routers.
  void SetUp() override {
    context.Sources = &sources;
    context.Capacity = {astTern, 4, 6, 2, &inputs};
    sources.GetItem(40)->SetSType(stLive);  // fed by router 3
    sources.GetItem(40)->SetValue(12);
    sources.GetItem(40)->SetMatrixId(3);
    sources.GetItem(41)->SetSType(stLive);  // fed by router 4
    sources.GetItem(41)->SetValue(1);
    sources.GetItem(41)->SetMatrixId(4);
    // Input 7 (index 6) is wired to router 3. Source 40 is therefore offered, while source 41,
    // whose router 4 feeds no input, is not.
    inputs.GetItem(6)->SetMatrixId(3);
  }
  // Collects indices in ascending order, so the result can be compared with an ordered expected
  // vector.
  std::vector<int> EnabledOn(int screen) const {
    std::vector<int> enabled;
    for (int i = 0; i < sources.Count(); ++i)
      if (sources.GetItem(i)->GetScreenEnabled(screen)) enabled.push_back(i);
    return enabled;
  }
  // Inclusive at both ends: Range(0, 3) gives 0, 1, 2, 3.
  static std::vector<int> Range(int first, int last) {
    std::vector<int> range;
    for (int i = first; i <= last; ++i) range.push_back(i);
    return range;
  }

  TkvSourceList sources;
  TkvInputList inputs;
  TFakeSourceContext context;
};

TEST_F(SourcesOnScreens, EnableOffersWhatTheDevicesCanShow) {
  sources.EnableInScreen(2);
  std::vector<int> expected = Range(0, 3);  // live 1-4
  for (int i : Range(8, 13)) expected.push_back(i);   // frames 1-6
  for (int i : Range(16, 17)) expected.push_back(i);  // logos 1-2
  for (int i : Range(24, 39)) expected.push_back(i);  // black
  expected.push_back(40);                              // its router feeds input 7
  for (int i : Range(42, 47)) expected.push_back(i);  // black
  // Source 40 is in even though its value 12 is above the four live inputs, and 41 is left out
  // between the two black runs.
  EXPECT_EQ(EnabledOn(2), expected);
  // Only the screen asked for changes.
  EXPECT_TRUE(EnabledOn(1).empty());
}

TEST_F(SourcesOnScreens, SecondFamilyGetsNoBlackSources) {
  // With the Pavo family, black sources leave the offer but others are still offered.
  context.Capacity.ScreenType = astPavo;
  sources.EnableInScreen(0);
  for (int i : EnabledOn(0)) EXPECT_NE(sources.GetItem(i)->GetSType(), stBlack) << i;
  EXPECT_FALSE(EnabledOn(0).empty());
}

TEST_F(SourcesOnScreens, EnableChangesNothingOnAScreenAlreadySetUp) {
  // Screen 3 already has a source enabled, so the enable call that follows must leave it as it is.
  sources.GetItem(47)->SetScreenEnabled(3, true);
  sources.EnableInScreen(3);
  EXPECT_EQ(EnabledOn(3), std::vector<int>{47});
  sources.EnableInScreen(6);  // no such screen
  KvInstallSourceContext(nullptr);
  sources.EnableInScreen(4);  // no show: nothing to ask
  EXPECT_TRUE(EnabledOn(4).empty());
}

// Disabling a screen clears its flag on every source and resets only the sources that no screen
// enables any more.
TEST_F(SourcesOnScreens, DisableResetsOnlySourcesNoScreenUses) {
  TkvSource* camera = sources.GetItem(2);
  camera->SetName("Camera");
  camera->SetSType(stFrame);
  camera->SetValue(7);
  camera->SetKeyingType(sktLuma);
  camera->SetScreenEnabled(0, true);
  camera->SetScreenEnabled(1, true);
  TkvSource* spare = sources.GetItem(30);  // created black
  spare->SetName("Spare");
  spare->SetSType(stLive);
  spare->SetValue(5);
  spare->SetExtended(false);
  spare->SetScreenEnabled(1, true);

  sources.DisableInScreen(0);
  EXPECT_EQ(camera->GetName(), "Camera");  // screen 1 still uses it
  EXPECT_FALSE(camera->GetScreenEnabled(0));

  // Now neither screen enables camera or spare, so both are reset.
  sources.DisableInScreen(1);
  // Camera (index 2) returns to its creation values: "Source 3", live with value 3 and no keying,
  // dropping the frame type and value 7 it was given.
  EXPECT_EQ(camera->GetName(), "Source 3");
  EXPECT_EQ(camera->GetSType(), stLive);
  EXPECT_EQ(camera->GetValue(), 3);
  EXPECT_EQ(camera->GetKeyingType(), sktNone);
  // Spare gets its creation name back and Extended returns to true, but its live type and value 5
  // survive.
  EXPECT_EQ(spare->GetName(), "Source 31");
  EXPECT_EQ(spare->GetSType(), stLive);  // sources 25-48 keep type and value
  EXPECT_EQ(spare->GetValue(), 5);
  EXPECT_TRUE(spare->GetExtended());
}

// --- Inputs --------------------------------------------------------------------------

TEST(Inputs, ConvertToSourceSignalType) {
  struct Case {
    TKorvaScreenType screen;
    TTernPRGBI ternType;
    TTernPISTD ternStandard;
    TKorvaInputSignalType type;
    TKorvaInputSignalStandard standard;
    TkvSourceSignalType expected;
  };
  // With astTern, SDTV_YC splits on the standard: istdBW gives SDTV_YC_BW and istdPAL gives
  // STDV_YC_PAL. On the one astPavo row the result is PC_RGB_HVC_TTLANA, although both field sets
  // describe PAL video.
  const Case cases[] = {
      {astTern, rgbiSDTV_Comp, istdPAL, aistComputer_HV, aissAuto, SDTV_Composite_PAL},
      {astTern, rgbiSDTV_YC, istdBW, aistComputer_HV, aissAuto, SDTV_YC_BW},
      {astTern, rgbiSDTV_YC, istdPAL, aistComputer_HV, aissAuto, STDV_YC_PAL},
      {astTern, rgbiSDTV_RGsB, istdAUTO, aistComputer_HV, aissAuto, SDTV_RGB_SOG},
      {astTern, rgbiSDTV_SDI2, istdAUTO, aistComputer_HV, aissAuto, SDTV_SDI},
      {astTern, rgbiHDTV_SDI1, istdAUTO, aistComputer_HV, aissAuto, HDTV_SDI},
      {astTern, rgbiComputer_DVI, istdAUTO, aistComputer_HV, aissAuto, PC_DVI},
      {astTern, rgbiComputer_HV, istdAUTO, aistComputer_SOG, aissAuto, PC_RGB_HVC_TTLANA},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistSDTV_Composite, aissSECAM, SDTV_Composite_SECAM},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistSDTV_YC, aissNTSC, SDTV_YC_NTSC},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistComputer_HV_TTL_Ana, aissAuto, PC_RGB_HVC_TTLANA},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistComputer_DVID_RGB_FULL, aissAuto, PC_DVI},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistComputer_DVID_RGB, aissAuto, PC_DVI_RGB},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistComputer_HV, aissAuto, PC_HV},
      {astTern2, rgbiSDTV_Comp, istdAUTO, aistVideo_RGBs_Ana, aissAuto, VIDEO_RGBS_ANA},
      {astPavo, rgbiSDTV_Comp, istdPAL, aistSDTV_YC, aissPAL, PC_RGB_HVC_TTLANA},
  };
  for (const Case& c : cases) {
    TkvInput input;
    input.SetTernSignalType(c.ternType);
    input.SetTernSignalStandard(c.ternStandard);
    input.SetSignalType(c.type);
    input.SetSignalStandard(c.standard);
    // The screen, Tern type and generic type are named in the failure message so that a failing
    // row can be found.
    EXPECT_EQ(input.ConvertToSourceSignalType(c.screen), c.expected)
        << KvEnumName(c.screen).toStdString() << " " << KvEnumName(c.ternType).toStdString() << " "
        << KvEnumName(c.type).toStdString();
  }
}

// Inputs record which source is on them now (actualSourceIndex) and next (nextSourceIndex), with
// -1 for none. Lookups, descriptions and resets work on whichever of the two sets the position
// argument selects.
TEST(Inputs, SourceAssignments) {
  TkvSourceList sources;
  sources.GetItem(4)->SetName("Lectern");
  TkvInputList inputs;
  inputs.GetItem(1)->actualSourceIndex = 4;
  inputs.GetItem(2)->actualSourceIndex = 4;
  inputs.GetItem(2)->nextSourceIndex = 9;
  inputs.GetItem(5)->nextSourceIndex = 4;

  // GetSourceInput returns the first input index carrying the source: inputs 1 and 2 both carry 4,
  // so the answer is 1.
  EXPECT_EQ(inputs.GetSourceInput(apsActual, 4), 1);
  EXPECT_EQ(inputs.GetSourceInput(apsNext, 4), 5);
  EXPECT_EQ(inputs.GetSourceInput(apsNext, 7), -1);
  // apsUndefined selects neither set and answers -1 even for an assigned source.
  EXPECT_EQ(inputs.GetSourceInput(apsUndefined, 4), -1);

  {
    TFakeSourceContext context;
    context.Sources = &sources;
    // Inputs with no actual source show as their 1-based number in brackets, so index 0 is "(1)";
    // indices 1 and 2 carry source 4 and show its name "Lectern".
    EXPECT_EQ(inputs.GetSourcesInfo(apsActual),
              "Actual Sources on Inputs : (1) / Lectern / Lectern / (4) / (5) / (6) / (7) / (8) /");
    // Index 2's next source 9 shows by its creation name "Source 10", and index 5 shows "Lectern".
    EXPECT_EQ(inputs.GetSourcesInfo(apsNext),
              "Next Sources on Inputs : (1) / (2) / Source 10 / (4) / (5) / Lectern / (7) / (8) /");
  }
  EXPECT_EQ(inputs.GetSourcesInfo(apsNext),  // no show: no names
            "Next Sources on Inputs : (1) / (2) / (3) / (4) / (5) / (6) / (7) / (8) /");

  inputs.ResetSourceAssignment(apsActual, 4);  // the first input carrying it
  // Input 1 was cleared, so input 2 is now the first carrying source 4.
  EXPECT_EQ(inputs.GetSourceInput(apsActual, 4), 2);
  inputs.ResetSourceAssignment(apsActual, 48);  // not a source index
  // Each input's actual source takes its next value and next is cleared. Input 2 goes from 4 to 9,
  // input 5 gets 4, and input 1, whose next was -1, ends with -1.
  inputs.SwapNResetNextSourcesToActual();
  EXPECT_EQ(inputs.GetItem(2)->actualSourceIndex, 9);
  EXPECT_EQ(inputs.GetItem(5)->actualSourceIndex, 4);
  EXPECT_EQ(inputs.GetItem(1)->actualSourceIndex, -1);
  // After the swap, no input still has 9 as its next source.
  EXPECT_EQ(inputs.GetSourceInput(apsNext, 9), -1);
  // Clears the actual source of every input, so 9 is no longer found.
  inputs.ResetSourcesAssignment(apsActual);
  EXPECT_EQ(inputs.GetSourceInput(apsActual, 9), -1);
}

// Reset restores creation settings but keeps names and next-source assignments.
TEST(Inputs, ResetsKeepNamesAndAssignments) {
  TkvInputList inputs;
  TkvInput* input = inputs.GetItem(2);
  input->SetName("Stage");
  input->SetPlug(aipSDI);
  input->SetTernSignalType(rgbiHDTV);
  input->SetMatrixOuput(4);
  input->nextSourceIndex = 3;
  inputs.Reset();
  EXPECT_EQ(input->GetName(), "Stage");
  // Input index 2 goes back to the DVI plug, the full-range DVI type, Tern type rgbiComputer_HV
  // and no matrix output, while "Stage" and next source 3 survive.
  EXPECT_EQ(input->GetPlug(), aipDVI);
  EXPECT_EQ(input->GetSignalType(), aistComputer_DVID_RGB_FULL);
  EXPECT_EQ(input->GetTernSignalType(), rgbiComputer_HV);
  EXPECT_EQ(input->GetMatrixOuput(), -1);
  EXPECT_EQ(input->nextSourceIndex, 3);

  TkvOutputList outputs;
  outputs.GetItem(2)->SetName("Recorder");
  outputs.GetItem(2)->SetRecordingMode(armNextOut2);
  outputs.GetItem(2)->SetTernAspectRatio(2);
  outputs.Reset();
  EXPECT_EQ(outputs.GetItem(2)->GetName(), "Recorder");
  // Outputs keep their names, while recording mode and aspect ratio return to armCurrentOut1 and
  // 0.
  EXPECT_EQ(outputs.GetItem(2)->GetRecordingMode(), armCurrentOut1);
  EXPECT_EQ(outputs.GetItem(2)->GetTernAspectRatio(), 0);

  TkvTallyList tallies;
  tallies.GetItem(1)->SetTrigger(3);
  tallies.Reset();
  // Tally triggers return to 0.
  EXPECT_EQ(tallies.GetItem(1)->GetTrigger(), 0);
}
