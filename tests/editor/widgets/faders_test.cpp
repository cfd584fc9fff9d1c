#include "editor/widgets/faders.h"

#include <gtest/gtest.h>

#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kVolume = 2, kSpeed = 3, kSemis = 4;

TEST(LevelFader, TheTrackWidthIsTheWholeRangeAndTheWheelMayScrollInstead) {
  test::WidgetRig rig;
  rig.AddParam(kVolume, {.defaultValue = 0.8}, 0);
  auto& fader = rig.scene.Root().Add<LevelFader>(rig.context, ui::Rect(0, 0, 312, 28), kVolume);
  const LevelFader::Track track = fader.GetTrack();
  ASSERT_EQ(track.x1 - track.x0, 200);
  rig.user.Drag({280, 14}, {280 + 200, 14});
  EXPECT_DOUBLE_EQ(rig.params.Value(kVolume), 1.0) << "wherever the press";
  rig.params.values[kVolume] = 0;
  rig.user.Drag({100, 14}, {300, 14}, ui::kShift);
  EXPECT_NEAR(rig.params.Value(kVolume), 0.1, 1e-9);
  rig.user.DoubleClick({100, 14});
  EXPECT_DOUBLE_EQ(rig.params.Value(kVolume), 0.8);
  float scrolled = 0;
  fader.onWheel = [&](float delta) { scrolled += delta; };
  rig.user.Wheel({100, 14}, 2);
  EXPECT_EQ(scrolled, 2);
  EXPECT_DOUBLE_EQ(rig.params.Value(kVolume), 0.8);
}

TEST(MiniVFader, A150PixelDragCoversTheRangeAndLandsOnSteps) {
  test::WidgetRig rig;
  rig.AddParam(kSpeed);
  rig.AddParam(kSemis, {.min = -12, .max = 12, .step = 1}, 0.5);
  auto& speed = rig.scene.Root().Add<MiniVFader>(rig.context, ui::Rect(0, 0, 34, 120), kSpeed, "Speed", true);
  rig.user.Drag({17, 100}, {17, -50});
  EXPECT_DOUBLE_EQ(rig.params.Value(kSpeed), 1);
  rig.params.values[kSpeed] = 0;
  rig.user.Drag({17, 100}, {17, -50}, ui::kShift);
  EXPECT_DOUBLE_EQ(rig.params.Value(kSpeed), 0.25);
  EXPECT_EQ(speed.TrackRect(), ui::Rect(14, 17, 20, 105));

  auto& semis = rig.scene.Root().Add<MiniVFader>(rig.context, ui::Rect(40, 0, 74, 120), kSemis, "\u00B112");
  rig.user.Drag({57, 60}, {57, 60 - 10});
  EXPECT_EQ(rig.Plain(kSemis), 2) << "10 px is 1.6 semitones, which rounds to 2";
  rig.user.Wheel({57, 60}, 3);
  EXPECT_EQ(rig.Plain(kSemis), 3) << "one step a notch";
  (void)semis;
}

}  // namespace
}  // namespace editor
