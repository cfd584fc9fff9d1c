/*
 * Works a numeric stepper through its arrows, drags, the wheel and double clicks, and reads the
 * whole number it leaves in the parameter. The fixture starts at 16 in a range of 1 to 32. Time
 * passes through the simulated frames, so the repeat of a held arrow is checked to within one
 * frame of 16 ms.
 */
#include "editor/widgets/stepper.h"

#include <gtest/gtest.h>

#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kVoices = 217;

struct StepperTest : ::testing::Test {
  test::WidgetRig rig;
  NumStepper& stepper = rig.scene.Root().Add<NumStepper>(rig.context, ui::Rect(10, 10, 130, 50), kVoices, "Voices");
  ui::Point up{122, 25}, down{122, 35}, value{40, 30};

  // The last argument is normalized: 15 of the 31 steps above the minimum 1 make 16.
  void SetUp() override { rig.AddParam(kVoices, {.min = 1, .max = 32, .step = 1, .defaultValue = 32}, 15 / 31.0); }
  int Voices() const { return static_cast<int>(rig.Plain(kVoices)); }
};

TEST_F(StepperTest, TheBandIsTheMiddle22PixelsAndTheArrowsTheLast16) {
  // The middle 22 px of the height, y 19 to 41, lose one pixel on each side. The arrows fill x 113
  // to 129, split into up and down at y 30.
  EXPECT_EQ(StepperBand(stepper.Bounds()), ui::Rect(11, 20, 129, 40));
  EXPECT_EQ(stepper.ZoneAt(up), 1);
  EXPECT_EQ(stepper.ZoneAt(down), -1);
  EXPECT_EQ(stepper.ZoneAt(value), 0);
  EXPECT_EQ(ValueBoxRect({0, 0, 60, 100}), ui::Rect(1, 29.5f, 59, 71.5f));
}

TEST_F(StepperTest, ADragStepsEverySixPixelsOrTwelveFine) {
  float accumulator = -13;
  // Whole steps are taken out and the rest stays in the accumulator: -13 gives two steps of 6 and
  // leaves -1, so slow movement is not lost.
  EXPECT_EQ(DragSteps(accumulator, 6), -2);
  EXPECT_EQ(accumulator, -1);
  rig.user.Drag(value, {value.x, value.y + 13});
  EXPECT_EQ(Voices(), 14);
  // With Shift, 13 px hold one step of 12, and downwards lowers the value.
  rig.user.Drag(value, {value.x, value.y + 13}, ui::kShift);
  EXPECT_EQ(Voices(), 13);
}

// It asks to be drawn again only for a step: the arrow held between two, or at the end of the range, changes nothing.
TEST_F(StepperTest, HoldingAnArrowRepeatsAfter400MsThenEvery60) {
  rig.user.Press(up);  // and a frame of 16 ms
  EXPECT_EQ(Voices(), 17);
  (void)rig.user.TakeRepaint();
  // The press stepped at once and 16 ms have passed; 370 more make 386, just short of 400. The
  // next frame reaches 402 and steps.
  rig.user.Wait(370);
  EXPECT_EQ(Voices(), 17);
  EXPECT_FALSE(rig.user.TakeRepaint());
  rig.user.Wait(16);
  EXPECT_EQ(Voices(), 18);
  EXPECT_TRUE(rig.user.TakeRepaint());
  rig.user.Wait(48);
  EXPECT_EQ(Voices(), 18);
  EXPECT_FALSE(rig.user.TakeRepaint());
  rig.user.Wait(16);
  EXPECT_EQ(Voices(), 19);
  rig.user.Wait(1000);
  EXPECT_EQ(Voices(), 32);
  (void)rig.user.TakeRepaint();
  rig.user.Wait(200);
  EXPECT_FALSE(rig.user.TakeRepaint()) << "held at the top";
  rig.user.Release();
  rig.user.Wait(500);
  EXPECT_EQ(Voices(), 32);
}

TEST_F(StepperTest, LimitsWheelAndDoubleClick) {
  // The wheel moves one step by its direction, whatever its size: 0.2 goes up by one and -5 down
  // by one.
  rig.user.Wheel(value, 0.2f);
  EXPECT_EQ(Voices(), 17);
  rig.user.Wheel(value, -5);
  EXPECT_EQ(Voices(), 16);
  rig.user.DoubleClick(value);
  EXPECT_EQ(Voices(), 32);
  // Drops the edits made so far, so that the count below covers the click at the limit alone.
  rig.params.log.clear();
  rig.user.Click(up);
  EXPECT_EQ(Voices(), 32);
  EXPECT_EQ(std::ranges::count(rig.params.log, std::string("edit 217")), 0) << "nothing is sent at the limit";
  rig.user.DoubleClick(down);
  EXPECT_EQ(Voices(), 30) << "both clicks of a double click step";
}

}  // namespace
}  // namespace editor
