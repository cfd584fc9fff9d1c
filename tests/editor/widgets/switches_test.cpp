/*
 * Clicks the small on and off controls and checks what they write, what they leave alone and how
 * they look. Pills, grids and check lists keep their state in the parameters, so tests change a
 * parameter directly and ask the control what it now shows. The action button has no parameter and
 * runs a callback. For the check list's pop-up the tests also count the draws of a control beside
 * it and compare screenshots, because closing the list has to restore the window without drawing
 * it anew.
 */
#include "editor/widgets/switches.h"

#include <gtest/gtest.h>

#include "editor/widgets/multi_check.h"
#include "editor/widgets/widget_rig.h"
#include "support/ui/drawing_counter.h"

namespace editor {
namespace {

constexpr int kLoop = 1, kFlags = 2, kMode = 3;

TEST(PowerPill, TogglesItsSwitchOrItsFlag) {
  test::WidgetRig rig;
  rig.AddParam(kLoop);
  auto& pill = rig.scene.Root().Add<PowerPill>(rig.context, ui::Rect(10, 10, 90, 34), kLoop, "LOOP");
  // Inverted, the pill is on while its parameter is 0, so the first click writes 1 and turns it
  // off.
  pill.SetInverted(true);
  EXPECT_TRUE(pill.IsOn());
  rig.user.Click(pill);
  EXPECT_EQ(rig.params.Value(kLoop), 1);
  EXPECT_FALSE(pill.IsOn());
  rig.user.DoubleClick(pill.Bounds().Centre());
  EXPECT_EQ(rig.params.Value(kLoop), 1) << "both clicks count";

  rig.AddParam(kFlags, {.min = 0, .max = 7, .step = 1}, 1 / 7.0);
  auto& flag = rig.scene.Root().Add<PowerPill>(rig.context, ui::Rect(10, 50, 90, 74), kFlags, "FOLLOW");
  int wanted = 0;
  // The pill asks the first function whether it is on and sends what the second returns. Bit 4 is
  // this pill's share: a click turns 1 into 5 and leaves the other bits alone.
  flag.SetBitAccessors([](int v) { return (v & 4) != 0; },
                       [&](int v, bool on) { return wanted >= 0 ? (on ? v | 4 : v & ~4) : v; });
  rig.user.Click(flag);
  EXPECT_EQ(rig.Plain(kFlags), 5);
  // From here the setter returns the number it was given, so the click has nothing to send.
  wanted = -1;
  rig.params.log.clear();
  rig.user.Click(flag);
  EXPECT_EQ(rig.Plain(kFlags), 5);
  EXPECT_EQ(std::ranges::count(rig.params.log, std::string("edit 2")), 0) << "an unchanged value is not sent";
  rig.user.RightClick(flag.Bounds().Centre());
  EXPECT_TRUE(rig.hooks.menus.empty()) << "a pill with flags has no menu";
  rig.user.RightClick(pill.Bounds().Centre());
  EXPECT_EQ(rig.hooks.menus, std::vector<int>{kLoop});
}

TEST(GridSwitch, CellsStandForEqualSharesOfTheRange) {
  test::WidgetRig rig;
  rig.AddParam(kMode);
  auto& grid = rig.scene.Root().Add<GridSwitch>(rig.context, ui::Rect(0, 0, 150, 50), kMode,
                                                std::vector<std::string>{"Off", "Fwd", "PP"}, 3);
  // Three cells share the range as 0, 0.5 and 1, that is the cell's index divided by 2.
  const struct {
    float x;
    double value;
  } cases[] = {{10, 0}, {75, 0.5}, {140, 1}};
  for (const auto& c : cases) {
    rig.user.Click({c.x, 25});
    EXPECT_EQ(rig.params.Value(kMode), c.value) << c.x;
  }
  // The nearest cell is selected: 0.74 * 2 = 1.48 rounds to 1, and 0.76 * 2 = 1.52 rounds to 2.
  rig.params.values[kMode] = 0.74;
  EXPECT_EQ(grid.SelectedCell(), 1);
  rig.params.values[kMode] = 0.76;
  EXPECT_EQ(grid.SelectedCell(), 2);
  auto& partial = rig.scene.Root().Add<GridSwitch>(rig.context, ui::Rect(0, 100, 100, 200), kMode,
                                                   std::vector<std::string>{"A", "B", "C"}, 2);
  rig.params.values[kMode] = 0.5;
  // Three labels in two columns leave the fourth place blank. CellAt still returns 3 for it, so an
  // index has to be checked against the number of labels before it is used.
  rig.user.Click({75, 175});
  EXPECT_EQ(rig.params.Value(kMode), 0.5) << "the empty cell of the last row";
  EXPECT_EQ(partial.CellAt({75, 175}), 3);
  EXPECT_EQ(FitLabelSize(11, 30, 40), 7.5f);
  EXPECT_EQ(FitLabelSize(11, 3, 40), 11);
}

TEST(ActionButton, RunsOnTheLeftButtonOnly) {
  test::WidgetRig rig;
  int runs = 0;
  auto& button = rig.scene.Root().Add<ActionButton>(rig.context, ui::Rect(0, 0, 80, 24), "Clear", [&] { ++runs; });
  // The right click comes first and must not count, so the single run belongs to the left click.
  rig.user.RightClick(button.Bounds().Centre());
  rig.user.Click(button);
  EXPECT_EQ(runs, 1);
}

TEST(ActionButton, AStyledButtonTakesItsColourWhileHeldAndThePlainOneDarkens) {
  test::WidgetRig rig{200, 100};
  auto& plain = rig.scene.Root().Add<ActionButton>(rig.context, ui::Rect(10, 10, 90, 34), "Clear", [] {});
  auto& gold = rig.scene.Root().Add<ActionButton>(
      rig.context, ui::Rect(10, 50, 90, 74), "Save", [] {}, kPatternButtonStyle);
  EXPECT_EQ(plain.Style().textSize, 10);
  EXPECT_EQ(gold.Style().textSize, 11);
  // Left of the label, inside the body.
  const auto body = [&rig](const ActionButton& button) {
    return rig.user.Screenshot().At(static_cast<int>(button.Bounds().left) + 6,
                                    static_cast<int>(button.Bounds().Centre().y));
  };
  const ui::Color goldAtRest = body(gold), plainAtRest = body(plain);
  EXPECT_LT(goldAtRest.r, 100) << "at rest it looks as the plain one";
  rig.user.Press(gold.Bounds().Centre());
  const ui::Color held = body(gold);
  // While held the body shows the style's own colour; the tolerance of 8 allows for shading across
  // it.
  EXPECT_NEAR(held.r, 235, 8);
  EXPECT_NEAR(held.g, 190, 8);
  EXPECT_NEAR(held.b, 110, 8);
  rig.user.Release();
  // Compared exactly, because a trace of the held colour left after the release would otherwise go
  // unnoticed.
  EXPECT_EQ(body(gold).ToHex(), goldAtRest.ToHex());
  rig.user.Press(plain.Bounds().Centre());
  const ui::Color darker = body(plain);
  EXPECT_LE(darker.r + darker.g + darker.b, plainAtRest.r + plainAtRest.g + plainAtRest.b);
  EXPECT_LT(darker.r, 100);
  rig.user.Release();
}

TEST(MultiCheck, FoldedItNamesWhatIsOnAndOpensAListThatStaysOpen) {
  test::WidgetRig rig{600, 400};
  for (int p = 1; p <= 3; ++p) rig.AddParam(p);
  std::vector<CheckItem> items{{1, "Filter 1"}, {2, "Filter 2 (Comb)"}, {3, "Filter 3"}};
  auto& check = rig.scene.Root().Add<MultiCheck>(rig.context, ui::Rect(20, 360, 140, 386), items);
  EXPECT_EQ(check.SummaryText(), "");
  // Expanded, the three items share the width of 120 px, so x 80 falls in the middle one, 60 to
  // 100.
  rig.user.Click({80, 373});
  EXPECT_EQ(rig.params.Value(2), 1) << "expanded, the middle item";
  check.SetCompact("Filter");
  // With one item on, the summary is its name without the part in brackets; with more it is the
  // given word and their number.
  EXPECT_EQ(check.SummaryText(), "Filter 2");
  rig.params.values[3] = 1;
  EXPECT_EQ(check.SummaryText(), "Filter (2)");

  rig.user.Click(check);
  auto* popup = dynamic_cast<MultiSelectPopup*>(rig.scene.TopPopup());
  ASSERT_TRUE(popup);
  // The anchor starts at y 360 of a window 400 high, and the panel ends 2 px above it.
  EXPECT_EQ(popup->Panel().bottom, 358) << "above its anchor near the bottom";
  const ui::Point first(popup->Panel().left + 30, popup->Panel().top + 4 + 18 + 9);
  rig.user.Click(first);
  EXPECT_EQ(rig.params.Value(1), 1);
  // A click on a row toggles it and leaves the list open for the next one; the click outside is
  // what closes it.
  EXPECT_TRUE(rig.scene.TopPopup());
  rig.user.Click({5, 5});
  EXPECT_FALSE(rig.scene.TopPopup());
}

// The window keeps what the open list shades: closed by a click outside or by Escape, after a row was toggled or not,
// it gives that back without drawing again what lies beneath it, but for what the toggle changed there (the folded
// summary); and what it gives back is what a whole drawing of the window gives.
TEST(MultiCheck, TheListShadesTheWindowAndGivesItBackWithoutDrawingItAgain) {
  test::WidgetRig rig{600, 400};
  for (int p = 1; p <= 2; ++p) rig.AddParam(p);
  auto& check = rig.scene.Root().Add<MultiCheck>(rig.context, ui::Rect(20, 360, 140, 386),
                                                 std::vector<CheckItem>{{1, "Filter 1"}, {2, "Filter 2"}});
  check.SetCompact("Filter");
  ::test::DrawingCounter& beside = rig.scene.Root().Add<::test::DrawingCounter>(ui::Rect(400, 200, 460, 260));
  // The three ways run in this order on the same check list. The second switches the first filter
  // on and the third switches it off again, so the folded summary differs before and after in
  // both.
  const struct {
    const char* how;
    bool toggle;
    std::function<void()> close;
  } ways[] = {{"a click outside", false,
               [&] {
                 rig.user.Click({500, 100});
               }},
              {"Escape after a toggle", true, [&] { rig.user.PressKey(ui::Key::Escape); }},
              {"a click outside after a toggle", true, [&] {
                 rig.user.Click({500, 100});
               }}};
  (void)rig.user.Screenshot();
  for (const auto& way : ways) {
    // Read afresh in each round, because the full drawing at the end of the previous round also
    // raised the count.
    const int drawn = beside.draws;
    rig.user.Click(check);
    auto* popup = dynamic_cast<MultiSelectPopup*>(rig.scene.TopPopup());
    ASSERT_TRUE(popup) << way.how;
    (void)rig.user.Screenshot();
    EXPECT_EQ(beside.draws, drawn) << way.how << ": the list's opening drew again what it shades";
    if (way.toggle) {
      rig.user.Click({popup->Panel().left + 30, popup->Panel().top + 4 + 18 + 9});
      (void)rig.user.Screenshot();
    }
    way.close();
    ASSERT_FALSE(rig.scene.TopPopup()) << way.how;
    // This picture and the count after it have to come before InvalidateAll, which makes the
    // counter draw again and would hide a needless drawing.
    const ui::Image closed = rig.user.Screenshot();
    EXPECT_EQ(beside.draws, drawn) << way.how << ": what the list shaded was drawn again";
    rig.scene.InvalidateAll();
    // The restored window is compared pixel by pixel with a complete drawing, so a leftover of the
    // shade or an outdated summary would show up.
    EXPECT_TRUE(rig.user.Screenshot().pixels == closed.pixels) << way.how << ": not what the window shows";
  }
  EXPECT_EQ(rig.params.Value(1), 0) << "toggled on and off";
}

}  // namespace
}  // namespace editor
