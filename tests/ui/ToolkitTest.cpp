// Message boxes, the status strip, list boxes and the user-action log texts of the controls.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTimer>

#include "Status.h"
#include "kvButton.h"
#include "kvCheckBox.h"
#include "kvComboBox.h"
#include "kvListBox.h"
#include "kvMsgBox.h"
#include "kvPageControl.h"
#include "kvRadioGroup.h"

namespace {

// Clicks a button of the box once it is shown.
void ClickWhenShown(TkvMsgBox& box, bool first) {
  // A zero-time single shot runs once the event loop turns, which is inside ShowDialog's modal
  // loop; with the box as context, the shot is dropped if the box is destroyed first.
  QTimer::singleShot(0, &box, [&box, first] { (first ? box.FirstButton() : box.SecondButton())->Click(); });
}

// Each case gives the controls asked for, which button is clicked, the expected result and the
// captions, where nullptr means that button must be hidden. Ok with Yes shows only Ok yet returns
// mrYes, and Cancel alone shows only the second button.
TEST(MessageBox, Results) {
  const struct {
    TkvMsgCtrls ctrls;
    bool first;
    int result;
    const char *firstCaption, *secondCaption;
  } cases[] = {
      {amcOk, true, mrOk, "Ok", nullptr},
      {amcOk | amcCancel, false, mrCancel, "Ok", "Cancel"},
      {amcYes | amcNo, true, mrYes, "Yes", "No"},
      {amcYes | amcNo, false, mrNo, "Yes", "No"},
      {amcOk | amcYes, true, mrYes, "Ok", nullptr},
      {amcCancel, false, mrCancel, nullptr, "Cancel"},
  };
  for (const auto& c : cases) {
    TkvMsgBox box;
    ClickWhenShown(box, c.first);
    // The control set is streamed into the failure message to tell the cases apart.
    EXPECT_EQ(box.ShowDialog(QStringLiteral("Are you sure ?"), amtQuestion, c.ctrls), c.result) << c.ctrls;
    EXPECT_EQ(box.FirstButton()->isVisibleTo(&box), c.firstCaption != nullptr);
    EXPECT_EQ(box.SecondButton()->isVisibleTo(&box), c.secondCaption != nullptr);
    if (c.firstCaption) {
      EXPECT_EQ(box.FirstButton()->text(), QString::fromLatin1(c.firstCaption));
    }
    if (c.secondCaption) {
      EXPECT_EQ(box.SecondButton()->text(), QString::fromLatin1(c.secondCaption));
    }
    // Console Enter follows the first button and Exit follows the second.
    EXPECT_EQ(box.GetEnableEnter(), c.firstCaption != nullptr);
    EXPECT_EQ(box.GetEnableExit(), c.secondCaption != nullptr);
  }
}

TEST(MessageBox, LayoutCentresTheNarrowerPartUnderTheWider) {
  TkvMsgBox box;
  box.Configure(QStringLiteral("x"), amtInformation, amcOk | amcCancel);
  // The second button ends at 220 + 180 = 400, the width of the two-button row; the box adds 80 to
  // that.
  EXPECT_EQ(box.SecondButton()->geometry(), QRect(220, 0, 180, 60));
  EXPECT_EQ(box.width(), 400 + 80) << "the two buttons are wider than the text";
  // The same box, reconfigured for progress, shows the bar and hides the buttons.
  box.Configure(QStringLiteral("One moment please..."), amtInformation, amcProgress);
  EXPECT_TRUE(box.ProgressBar()->isVisibleTo(&box));
  EXPECT_FALSE(box.FirstButton()->isVisibleTo(&box));
}

// ShowModal on a box that is already shown returns mrCancel rather than running it modally again.
TEST(MessageBox, AlreadyVisiblePageIsNotShownModallyAgain) {
  TkvMsgBox box;
  box.setEnabled(true);
  box.show();
  EXPECT_EQ(box.ShowModal(), mrCancel);
}

TEST(StatusStrip, PlainAndBannerModes) {
  TStatus status;
  status.AddMessage(QStringLiteral("User : Anna"), 1);
  EXPECT_EQ(status.GetMessage(), QStringLiteral("User : Anna"));
  EXPECT_EQ(status.GetLevel(), 1);

  status.SetDisplayMode(1);
  const QString longText(120, QLatin1Char('x'));
  status.AddMessage(longText);
  // The banner text starts 11 + 124 = 135 characters long and loses two per tick, so the loop runs
  // ticks 1 to 17 (135 - 34 = 101), each of which must show exactly 100 characters; two more ticks
  // reach the end.
  const int initial = int(QStringLiteral("User : Anna").size()) + 124;
  for (int tick = 1; initial - 2 * tick >= 100; ++tick) {
    status.OnTimerUpdate();
    EXPECT_EQ(status.GetMessage().size(), 100);
  }
  status.OnTimerUpdate();
  status.OnTimerUpdate();
  EXPECT_TRUE(status.GetMessage().endsWith(QStringLiteral("x -"))) << "the banner stops at 100";
}

TEST(StatusStrip, GradientFadesToTheLevelsColours) {
  TStatus status;
  status.AddMessage(QStringLiteral("fault"), 3);
  status.OnTimerUpdate();
  // After one tick the second colour must not yet be the level's own.
  EXPECT_NE(status.GetGradient().second.rgb(), TStatus::LevelColors(3).second.rgb()) << "a fade, not a jump";
  // Twenty more ticks must be enough to reach both colours of level 3.
  for (int tick = 0; tick < 20; ++tick) status.OnTimerUpdate();
  EXPECT_EQ(status.GetGradient().first.rgb(), TStatus::LevelColors(3).first.rgb());
  EXPECT_EQ(status.GetGradient().second.rgb(), TStatus::LevelColors(3).second.rgb());
}

TEST(ListBox, IndexRulesAndErrors) {
  TkvListBox list;
  list.Add(QStringLiteral("Administrator"));
  list.Add(QStringLiteral("Anna"));
  list.SetItemIndex(1);
  // Index 2 equals the count, one past the end, and is refused without changing the index.
  list.SetItemIndex(2);
  EXPECT_EQ(list.GetItemIndex(), 1) << "SetItemIndex(count) keeps the old index";
  list.SetItemIndex(-1);
  EXPECT_EQ(list.GetItemIndex(), -1);
  // Out-of-range reads and exchanges throw TkvListIndexError; indexes 0 and 1 swap normally.
  EXPECT_THROW(list.GetItem(2), TkvListIndexError);
  EXPECT_THROW(list.Exchange(0, 5), TkvListIndexError);
  list.Exchange(0, 1);
  EXPECT_EQ(list.GetItem(0), QStringLiteral("Anna"));

  int clicks = 0, changes = 0;
  list.SetOnItemClick([&](TkvListBox*, int) { ++clicks; });
  list.SetOnItemIndexChange([&](TkvListBox*, int) { ++changes; });
  list.ClickItem(0);
  // Clicking the selected item again fires the click handler but not the index-change handler.
  list.ClickItem(0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(changes, 1) << "only a real change";
}

TEST(ControlLog, EveryControlNamesItselfAndItsValue) {
  QStringList log;
  const auto record = [&](const QString& event, const QString& text) { log << event + QLatin1Char('|') + text; };

  TkvButton button(QStringLiteral("Users"));
  button.SetContainersHierarchy(QStringLiteral("\\Main\\Menu\\Btn0"));
  button.SetOnAddToLog(record);
  bool enabledDuringClick = true;
  button.SetOnClickAddon([&](TkvButton* b) { enabledDuringClick = b->isEnabled(); });
  // With ForceEnabled set, the button is expected to be disabled while its click handler runs and
  // enabled again afterwards.
  button.SetForceEnabled(true);
  button.Click();
  EXPECT_FALSE(enabledDuringClick);
  EXPECT_TRUE(button.isEnabled());

  TkvCheckBox check(QStringLiteral("Log"));
  check.SetContainersHierarchy(QStringLiteral("\\SystemConfig\\Log"));
  check.SetOnAddToLog(record);
  check.click();

  TkvListBox list;
  list.Add(QStringLiteral("Anna"));
  list.SetContainersHierarchy(QStringLiteral("\\LogOn\\UserList"));
  list.SetOnAddToLog(record);
  list.ClickItem(0);

  TkvComboBox combo;
  combo.Add(QStringLiteral("XGA"));
  combo.SetContainersHierarchy(QStringLiteral("\\SystemConfig\\Resolution"));
  combo.SetOnAddToLog(record);
  combo.Choose(0);

  TkvRadioGroup radio;
  radio.SetItems({QStringLiteral("Clone"), QStringLiteral("Extended")});
  radio.SetContainersHierarchy(QStringLiteral("\\SystemConfig\\Mode"));
  radio.SetOnAddToLog(record);
  radio.Choose(1);
  EXPECT_EQ(radio.GetItemIndex(), 1);

  TkvPageControl pages;
  pages.addTab(new QWidget, QStringLiteral("Network"));
  pages.addTab(new QWidget, QStringLiteral("Display"));
  pages.SetContainersHierarchy(QStringLiteral("\\SystemConfig\\Pages"));
  pages.SetOnAddToLog(record);
  pages.setCurrentIndex(1);

  // Entries follow the order of the actions, each as event, bar, control type, hierarchy and the
  // chosen text; the type names and event names are matched exactly as each control writes them.
  EXPECT_EQ(log, (QStringList{
                     "OnClickEvent|kvButton : \\Main\\Menu\\Btn0 -> Users",
                     "OnClickEvent|kvCheckBox : \\SystemConfig\\Log -> Log",
                     "OnItemIndexChange|ListBox : \\LogOn\\UserList -> Anna",
                     "OnListItemIndexChange|ComboBox : \\SystemConfig\\Resolution -> XGA",
                     "OnChangeEvent|kvRadioGroup : \\SystemConfig\\Mode -> Extended",
                     "OnChangeEvent|kvPageControl : \\SystemConfig\\Pages -> Display",
                 }));
}

}  // namespace
