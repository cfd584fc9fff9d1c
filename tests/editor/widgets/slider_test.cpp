/*
 * Checks the slider in two forms: a vertical one whose value moves inside a range set by two other
 * parameters, and a horizontal one without a range. The fixture adds the three parameters first
 * and then links start and end to the slider. Tests turn a position of 0 to 1 into a height on the
 * track, press there, and read which of the three parameters changed. The horizontal test builds
 * its own rig.
 */
#include "editor/widgets/slider.h"

#include <gtest/gtest.h>

#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kPosition = 1, kStart = 2, kEnd = 3;

struct RangeSliderTest : ::testing::Test {
  test::WidgetRig rig;
  // The track runs from y 27 to y 193 (span 166).
  Slider& slider = rig.scene.Root().Add<Slider>(rig.context, ui::Rect(20, 20, 42, 200), kPosition, "WT Pos",
                                                Slider::Direction::Vertical);

  void SetUp() override {
    rig.AddParam(kPosition, {.defaultValue = 0.5}, 0.5);
    rig.AddParam(kStart, {}, 0.25);
    rig.AddParam(kEnd, {}, 0.75);
    slider.SetRangeParams(kStart, kEnd);
  }
  // Position 1 is at the top of the track and 0 at the bottom, so 0.25 lies at 27 + 0.75 * 166 =
  // 151.5.
  float Y(double position) const {
    const auto span = slider.VerticalTrackSpan();
    return span.top + static_cast<float>(1 - position) * (span.bottom - span.top);
  }
};

TEST_F(RangeSliderTest, APressTakesAHandleWhenNearItAndAwayFromTheValue) {
  ASSERT_TRUE(slider.IsRangeMode());
  // The value 0.5 is shown halfway through the range 0.25 to 0.75, again at 0.5. With Alt the
  // nearer handle is taken from any of these distances, and halfway between them the start wins;
  // without it, 0.6 is too far from both.
  const struct {
    double at;
    bool alt;
    Slider::Handle expected;
  } cases[] = {{0.25, false, Slider::Handle::Start},
               {0.75, false, Slider::Handle::End},
               {0.5, true, Slider::Handle::Start},
               {0.6, false, Slider::Handle::None},
               {0.9, true, Slider::Handle::End}};
  for (const auto& c : cases) EXPECT_EQ(slider.RangeHitTest(Y(c.at), c.alt), c.expected) << c.at;
  // Within 4 px of a handle but within 5 px of the value's place, the value wins.
  rig.params.values[kPosition] = 0.0;  // shown at the range's start
  EXPECT_EQ(slider.RangeHitTest(Y(0.25) + 2, false), Slider::Handle::None);
}

TEST_F(RangeSliderTest, HandlesDragTheirParametersAndThePressBetweenSetsTheValueWithinTheRange) {
  rig.user.Drag({31, Y(0.75)}, {31, Y(0.9)});
  EXPECT_NEAR(rig.params.Value(kEnd), 0.9, 0.01);
  // One drag has to close its gesture once, since a second end would have no begin to match.
  EXPECT_EQ(std::ranges::count(rig.params.log, std::string("end 3")), 1);
  rig.user.Click({31, Y(0.5)});
  // The value is a share of the range and not of the track. The drag above moved the end to 0.9,
  // so a press at 0.5 gives 0.25 / 0.65, about 0.38.
  EXPECT_NEAR(rig.params.Value(kPosition), (0.5 - 0.25) / (0.9 - 0.25), 0.01);
  // A double click on a handle resets that handle's parameter to its own default, here 0, and not
  // the value.
  rig.user.DoubleClick({31, Y(0.25)});
  EXPECT_EQ(rig.params.Value(kStart), 0);
}

TEST_F(RangeSliderTest, AnEmptyRangeChangesNothing) {
  rig.params.values[kStart] = rig.params.values[kEnd] = 0.4;
  rig.params.values[kPosition] = 0.3;
  // The press is about 50 px from the joined handles and so aims at the value. A range of no width
  // has nothing to divide by, and the value stays as it was.
  rig.user.Drag({31, Y(0.1)}, {31, Y(0.05)});
  EXPECT_EQ(rig.params.Value(kPosition), 0.3);
}

TEST_F(RangeSliderTest, AGreyedSliderIgnoresTheMouseButFollowsTheWheel) {
  slider.SetInactive(true);
  rig.user.Drag({31, Y(0.5)}, {31, Y(0.1)});
  rig.user.DoubleClick({31, Y(0.6)});
  rig.user.RightClick({31, Y(0.6)});
  EXPECT_EQ(rig.params.Value(kPosition), 0.5);
  EXPECT_TRUE(rig.hooks.menus.empty());
  // Being inactive blocks presses, resets and the menu, but the wheel still reaches the parameter.
  rig.user.Wheel({31, Y(0.6)}, 1);
  EXPECT_GT(rig.params.Value(kPosition), 0.5);
}

TEST(Slider, HorizontalSlidersIgnoreRangesAndDragRelatively) {
  test::WidgetRig rig;
  rig.AddParam(kPosition, {.defaultValue = 0.2}, 0.5);
  auto& slider = rig.scene.Root().Add<Slider>(rig.context, ui::Rect(20, 20, 134, 54), kPosition, "Onset",
                                              Slider::Direction::Horizontal);
  slider.SetRangeParams(kStart, kEnd);
  EXPECT_FALSE(slider.IsRangeMode());
  // At full height the thumb is 11 px wide, and the track keeps half of it and 2 px free at either end.
  const float track = slider.Bounds().Width() - 2 * (11.0f / 2 + 2);
  // The track is 114 - 15 = 99 px long, so a quarter of it adds 0.25 to the value 0.5, although
  // the press is far from the thumb.
  rig.user.Drag({30, 40}, {30 + track / 4, 40});
  EXPECT_NEAR(rig.params.Value(kPosition), 0.75, 1e-3) << "relative to the value, wherever the press";
  // Shift makes the drag ten times finer: a quarter of the track adds 0.025.
  rig.user.Drag({100, 40}, {100 + track / 4, 40}, ui::kShift);
  EXPECT_NEAR(rig.params.Value(kPosition), 0.775, 1e-3);
  rig.user.DoubleClick({60, 40});
  EXPECT_DOUBLE_EQ(rig.params.Value(kPosition), 0.2);
  rig.user.RightClick({60, 40});
  EXPECT_EQ(rig.hooks.menus, std::vector<int>{kPosition});
}

}  // namespace
}  // namespace editor
