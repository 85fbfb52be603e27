/*
 * The tests check how TkvElement resets its settings when its type changes, what CopyFrom keeps,
 * and how TkvElementList fills its 52 elements for each family. They also check the one-line
 * element descriptions and XML loading, including badly formed values. Marked gives every setting
 * a distinct non-starting value, so each case shows which settings a type change resets and which
 * it keeps.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <functional>

#include "ModelTestSupport.h"
#include "kvElement.h"

namespace {

// An element whose every setting differs from the starting values of any type.
TkvElement Marked(TKorvaElementType type) {
  // The type is set first and every setting after it. Otherwise the type's own starting values
  // would overwrite the marks.
  TkvElement element;
  element.SetElementType(type);
  element.SetTransitionIn(trSlideBottomToUp);
  element.SetTransitionOut(trVWipeDown);
  element.SetTransitionDurationIn(77);
  element.SetTransitionDurationOut(78);
  element.SetExtendFlying(true);
  element.SetHPos(1);
  element.SetVPos(2);
  element.SetHSize(3);
  element.SetVSize(4);
  element.SetMaskHPos(5);
  element.SetMaskVPos(6);
  element.SetMaskHSize(7);
  element.SetMaskVSize(8);
  element.SetBorderType(boSmoothEdge);
  element.SetBorderSizeH(9);
  element.SetBorderSizeV(11);
  element.SetBorderAlpha(12);
  element.SetBorderColor(13);
  element.SetBorderPosition(aebpTopRight);
  element.SetShadowSize(14);
  element.SetShadowPosition(15);
  element.SetShadowIntensity(16);
  element.SetTransparency(17);
  element.SetInlay(true);
  return element;
}

// The starting transitions are fading in and out with a duration of 5. The info strings below show
// 5 as "0.5s", so durations count tenths of a second.
void ExpectFading(const TkvElement& e) {
  EXPECT_EQ(e.GetTransitionIn(), trFading);
  EXPECT_EQ(e.GetTransitionOut(), trFading);
  EXPECT_EQ(e.GetTransitionDurationIn(), 5);
  EXPECT_EQ(e.GetTransitionDurationOut(), 5);
}

}  // namespace

TEST(Elements, StartingValuesOfEachType) {
  struct Case {
    TKorvaElementType type;
    std::function<void(const TkvElement&)> check;
  };
  // Going by these cases, a tag reads as the type number followed by HPos, VPos, HSize and VSize.
  // Marked's geometry 1/2/3/4 shows up as "0/1/2/3/4" for an undefined element.
  const Case cases[] = {
      {aetBackground,
       [](const TkvElement& e) {
         ExpectFading(e);
         EXPECT_FALSE(e.GetInlay());
         EXPECT_EQ(e.GetHSize(), 3);  // geometry kept
         EXPECT_EQ(e.GetShadowSize(), 14);
       }},
      {aetTitle,
       [](const TkvElement& e) {
         ExpectFading(e);
         EXPECT_EQ(e.GetShadowSize(), 0);
         EXPECT_EQ(e.GetShadowPosition(), 0);
         EXPECT_EQ(e.GetShadowIntensity(), 0);
         EXPECT_TRUE(e.GetInlay());
       }},
      {aetPip,
       [](const TkvElement& e) {
         ExpectFading(e);
         EXPECT_EQ(e.GetTag(), "3/10/10/64/64");
         EXPECT_EQ(e.GetMaskHPos(), 0);
         EXPECT_EQ(e.GetMaskVSize(), 255);
         EXPECT_EQ(e.GetBorderType(), boNone);
         EXPECT_EQ(e.GetBorderSizeV(), 0);
         EXPECT_EQ(e.GetBorderColor(), 0);
         EXPECT_EQ(e.GetBorderPosition(), aebpBottomRight);
         EXPECT_EQ(e.GetTransparency(), 17);
       }},
      {aetLogo,
       [](const TkvElement& e) {
         // A logo keeps its transitions and its size, but is moved to 10,10 with no transparency.
         EXPECT_EQ(e.GetTransitionIn(), trSlideBottomToUp);  // logos keep their transitions
         EXPECT_EQ(e.GetHPos(), 10);
         EXPECT_EQ(e.GetVPos(), 10);
         EXPECT_EQ(e.GetHSize(), 3);
         EXPECT_EQ(e.GetTransparency(), 0);
       }},
      {aetLayer,
       [](const TkvElement& e) {
         ExpectFading(e);
         EXPECT_FALSE(e.GetExtendFlying());
         EXPECT_EQ(e.GetTag(), "5/0/0/320/200");
         EXPECT_EQ(e.GetMaskHPos(), 32768);
         EXPECT_EQ(e.GetMaskVPos(), 32768);
         EXPECT_EQ(e.GetMaskHSize(), 0);
         EXPECT_EQ(e.GetBorderSizeH(), 10);
         EXPECT_EQ(e.GetBorderColor(), 60);
         EXPECT_EQ(e.GetBorderPosition(), aebpBottomRight);
         EXPECT_EQ(e.GetTransparency(), 0);
         EXPECT_EQ(e.GetShadowSize(), 14);
       }},
      {aetUndefined, [](const TkvElement& e) { EXPECT_EQ(e.GetTag(), "0/1/2/3/4"); }},
  };
  for (const Case& c : cases) {
    // Each element starts marked as a different type, so setting c.type is a real change. The
    // undefined case starts from a PIP for that reason.
    TkvElement element = Marked(c.type == aetUndefined ? aetPip : aetUndefined);
    element.SetElementType(c.type);
    SCOPED_TRACE(KvEnumName(c.type).toStdString());
    EXPECT_EQ(element.GetElementType(), c.type);
    c.check(element);
  }
}

// Setting the type it already has leaves every mark in place. Changing to Background afterwards
// resets the transitions and keeps the geometry ("1/1/2/3/4").
TEST(Elements, SameTypeAgainChangesNothing) {
  TkvElement pip = Marked(aetPip);
  pip.SetElementType(aetPip);
  EXPECT_EQ(pip.GetTag(), "3/1/2/3/4");
  EXPECT_EQ(pip.GetTransitionIn(), trSlideBottomToUp);
  pip.SetElementType(aetBackground);
  EXPECT_EQ(pip.GetTag(), "1/1/2/3/4");
  ExpectFading(pip);
}

TEST(Elements, CopyFromKeepsNameTypeAndFreeze) {
  TkvElement source = Marked(aetLayer);
  source.SetName("Source layer");
  source.SetFreezed(true);
  TkvElement target;
  target.SetName("Target");
  target.SetElementType(aetPip);
  // CopyFrom takes the settings but not the name, the type or the frozen flag. The tag therefore
  // shows the target's type 3 with the source's geometry.
  target.CopyFrom(source);
  EXPECT_EQ(target.GetName(), "Target");
  EXPECT_EQ(target.GetElementType(), aetPip);
  EXPECT_FALSE(target.GetFreezed());
  EXPECT_EQ(target.GetTag(), "3/1/2/3/4");
  EXPECT_EQ(target.GetBorderPosition(), aebpTopRight);
  EXPECT_TRUE(target.GetInlay());
}

TEST(Elements, ResetForEachFamily) {
  TkvElementList elements;
  // A fresh list holds 52 undefined elements, named "Element 1" to "Element 52".
  ASSERT_EQ(elements.Count(), 52);
  EXPECT_EQ(elements.GetItem(51)->GetName(), "Element 52");
  EXPECT_EQ(elements.GetItem(0)->GetElementType(), aetUndefined);

  elements.Reset(astTern2);
  EXPECT_EQ(elements.GetItem(7)->GetTag(), "5/0/0/320/200");
  EXPECT_EQ(elements.GetItem(7)->GetMaskHPos(), 32768);

  // The Tern family repeats one 26-element pattern twice: 7 backgrounds, 6 titles, 10 PIPs and 3
  // logos. That gives the counts 14, 12, 20 and 6.
  elements.Reset(astTern);
  std::map<TKorvaElementType, int> counts;
  QString types;
  for (int i = 0; i < elements.Count(); ++i) {
    ++counts[elements.GetItem(i)->GetElementType()];
    types += QString::number(elements.GetItem(i)->GetElementType());
  }
  EXPECT_EQ(counts[aetBackground], 14);
  EXPECT_EQ(counts[aetTitle], 12);
  EXPECT_EQ(counts[aetPip], 20);
  EXPECT_EQ(counts[aetLogo], 6);
  EXPECT_EQ(types, "11111112222223333333333444" "11111112222223333333333444");

  elements.Reset(astPavo);
  for (int i = 0; i < elements.Count(); ++i) EXPECT_EQ(elements.GetItem(i)->GetElementType(), aetBackground);
}

TEST(Elements, ElementInfo) {
  TkvElementList elements;
  elements.Reset(astTern);
  elements.GetItem(0)->SetTransitionIn(trCut);
  TkvElement* title = elements.GetItem(7);
  title->SetTransitionOut(trHWipeToCenter);
  title->SetTransitionDurationOut(12);
  TkvElement* pip = elements.GetItem(13);
  pip->SetTransitionIn(trHWipeToCenter);
  pip->SetTransitionOut(trCleanCut);
  // Item 40 is item 14 of the second half of the pattern, so it is a PIP.
  TkvElement* bank2 = elements.GetItem(40);
  bank2->SetTransitionIn(trHVWipeFromCenter);
  bank2->SetTransitionDurationIn(-3);
  bank2->SetTransitionOut(trHVWipeFromCenter);

  struct Case {
    bool colored;
    int index;
    const char* info;
  };
  // Numbering in the text is 1-based. Logos show no transitions. A negative duration prints as
  // "-0.3s". '&' is escaped even without colour. Indexes outside 0..51 give an empty string.
  const Case cases[] = {
      {false, 0, "Background #1 [IN: Cut]"},
      {false, 1, "Background #2 [IN: Fading 0.5s]"},
      {false, 7, "Title #8 [IN: Fading 0.5s][OUT: Wipe (H.Out) 1.2s]"},
      {false, 13, "PIP #14 [IN: Wipe (H.In) 0.5s][OUT: Clean Cut]"},
      {false, 40, "PIP #41 [IN: Wipe (H&amp;V.Out) -0.3s][OUT: Wipe (H&amp;V.In) 0.5s]"},
      {false, 23, "Logo #24"},
      {true, 23, "Logo #24"},
      {true, 0,
       "Background #1 <FONT COLOR=\"#0080FF\">[IN:<FONT COLOR=\"#000000\"> Cut<FONT COLOR=\"#0080FF\">]"
       "<FONT COLOR=\"#000000\">"},
      {false, 52, ""},
      {false, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(elements.GetElementInfo(c.colored, c.index), c.info) << c.index;

  elements.Reset(astTern2);
  EXPECT_EQ(elements.GetElementInfo(false, 9), "Element #10 [IN: Fading 0.5s][OUT: Fading 0.5s]");
  TkvElementList undefined;
  EXPECT_EQ(undefined.GetElementInfo(true, 4), "Undefined #5");

  // The default locale is saved and restored so the French setting does not leak into later tests.
  // The duration text still uses '.', whatever the locale.
  const QLocale saved;
  QLocale::setDefault(QLocale::French);
  EXPECT_EQ(elements.GetElementInfo(false, 9), "Element #10 [IN: Fading 0.5s][OUT: Fading 0.5s]");
  QLocale::setDefault(saved);
}

TEST(Elements, DescriptionNamesAreEscapedInRichText) {
  EXPECT_EQ(KvDescriptionName("A<B> & \"C\"", true), "A&lt;B&gt; &amp; &quot;C&quot;");
  EXPECT_EQ(KvDescriptionName("A<B>", false), "A<B>");
  EXPECT_TRUE(KvDescriptionColors(false).Highlight.isEmpty());
  EXPECT_EQ(KvDescriptionColors(true).Normal, "<FONT COLOR=\"#000000\">");
}

TEST(ElementFiles, RoundTripAndBrokenKeys) {
  TempFolder folder;
  TkvElementList elements;
  elements.Reset(astTern);
  *elements.GetItem(5) = Marked(aetTitle);
  elements.GetItem(5)->SetName("Lower third");
  elements.GetItem(5)->SetFreezed(true);  // run-time state
  // The frozen flag is run-time state and is not saved, so it comes back false.
  ExpectRoundTrip(elements, folder);
  TkvElementList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("first.xml")));
  EXPECT_EQ(loaded.GetItem(5)->GetName(), "Lower third");
  EXPECT_EQ(loaded.GetItem(5)->GetElementType(), aetTitle);
  EXPECT_FALSE(loaded.GetItem(5)->GetFreezed());

  // A hand-written file. The type name differs in letter case and the transition name is unknown.
  // VSize is not a number, BorderPosition is valid, and Inlay is written "True".
  folder.Write("e.xml", ListFile("Elements",
                                 "<Item0><ElementType>aetPIP</ElementType><TransitionIn>trFade</TransitionIn>"
                                 "<HPos>12</HPos><VSize>x</VSize><BorderPosition>aebpBottomLeft</BorderPosition>"
                                 "<Inlay>True</Inlay></Item0>"));
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("e.xml")));
  const TkvElement* element = loaded.GetItem(0);
  EXPECT_EQ(element->GetName(), "Element");
  EXPECT_EQ(element->GetElementType(), aetPip);  // member names ignore letter case
  // The unknown transition name falls back to trCut, and the non-numeric VSize loads as 0.
  EXPECT_EQ(element->GetTransitionIn(), trCut);
  EXPECT_EQ(element->GetHPos(), 12);
  EXPECT_EQ(element->GetVSize(), 0);
  EXPECT_EQ(element->GetBorderPosition(), aebpBottomLeft);
  EXPECT_TRUE(element->GetInlay());
  // Items the file leaves out come back with their default numbered names. Item 0 exists without a
  // Name and gets plain "Element".
  EXPECT_EQ(loaded.GetItem(1)->GetName(), "Element 2");  // missing from the file
}
