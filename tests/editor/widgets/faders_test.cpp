#include "editor/widgets/faders.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/widgets/slider.h"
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

// As the editor's: a modulation redraw is due by the window's pacer.
struct PacedHooks : test::RecordingHooks {
  EditorContext* context = nullptr;
  bool AnimTickDue(const ui::Control& control, int periodMs) override { return context->RedrawDue(control, periodMs); }
};

// A slider or fader at an end of its travel, whose modulation swings beyond that end (and whose depth and extents,
// which none of them draw, move too), or one with no route at all, draws what it drew: no frame is put out for it,
// and what the window shows is what the control draws. Within the travel the modulation still moves it, at most
// eight times a second.
TEST(ModulationMarks, AtAnEndOfTheTravelModulationBeyondItPutsOutNoFrame) {
  constexpr int kParam = 5, kDest = 7, kFrames = 60;
  const ui::Rect bounds(20, 20, 200, 140);
  const struct {
    const char* look;
    std::function<ui::Control&(test::WidgetRig&)> make;
  } looks[] = {
      {"horizontal slider",
       [&](test::WidgetRig& r) -> ui::Control& {
         return r.scene.Root().Add<Slider>(r.context, bounds, kParam, "Pos", Slider::Direction::Horizontal);
       }},
      {"vertical slider",
       [&](test::WidgetRig& r) -> ui::Control& {
         return r.scene.Root().Add<Slider>(r.context, bounds, kParam, "Pos", Slider::Direction::Vertical);
       }},
      {"gradient slider",
       [&](test::WidgetRig& r) -> ui::Control& {
         Slider& slider = r.scene.Root().Add<Slider>(r.context, bounds, kParam, "Pos", Slider::Direction::Horizontal);
         slider.SetGradientStyle(ui::Rgb(255, 175, 90), ui::Rgb(120, 200, 255));
         return slider;
       }},
      {"master fader",
       [&](test::WidgetRig& r) -> ui::Control& { return r.scene.Root().Add<LevelFader>(r.context, bounds, kParam); }},
      {"small fader",
       [&](test::WidgetRig& r) -> ui::Control& {
         return r.scene.Root().Add<MiniVFader>(r.context, bounds, kParam, "Speed");
       }},
  };
  for (const auto& look : looks)
    for (const double value : {0.0, 1.0, 0.5})
      for (const bool routed : {true, false}) {
        PacedHooks hooks;  // outlives the rig's controls
        test::WidgetRig rig;
        hooks.context = &rig.context;
        rig.context.SetHooks(hooks);
        rig.AddParam(kParam, {}, value);
        if (routed) rig.live.destinations[kParam] = kDest;
        const float beyond = value < 0.5 ? -1.0f : 1.0f;  // towards the end that the value rests at
        const auto readout = [&](int frame) {
          const float swing = 0.01f * static_cast<float>(frame % 20);
          return ModReadout{
              .offset = beyond * (0.2f + swing), .depth = 0.1f, .low = -0.2f - swing, .high = 0.2f + swing};
        };
        rig.live.readouts[kDest] = readout(0);
        const ui::Control& control = look.make(rig);
        (void)rig.user.Screenshot();
        int frames = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
          rig.live.readouts[kDest] = readout(frame);
          rig.user.Frame();
          frames += rig.user.Marked(control) ? 1 : 0;
          (void)rig.user.Screenshot();
        }
        const std::string what = std::string(look.look) + " at " + std::to_string(value) + (routed ? "" : ", no route");
        if (value == 0.5 && routed) {
          // The offset swings within the travel here: eight frames a second, of the 60 frames of 16 ms.
          EXPECT_GE(frames, 6) << what;
          EXPECT_LE(frames, 9) << what;
        } else {
          EXPECT_EQ(frames, 0) << what;
        }
        EXPECT_EQ(rig.user.PixelsOffDrawnWhole(bounds), 0) << what;
      }
}

// Near an end of a long slider, modulation beyond that end still shows as a bar of a few pixels up to it: the bar
// goes when the modulation does, and comes back with it.
TEST(ModulationMarks, ABarOfAFewPixelsAtAnEndComesAndGoesWithTheModulation) {
  constexpr int kParam = 5, kDest = 7;
  PacedHooks hooks;  // outlives the rig's controls
  test::WidgetRig rig;
  hooks.context = &rig.context;
  rig.context.SetHooks(hooks);
  rig.AddParam(kParam, {}, 0.997);
  rig.live.destinations[kParam] = kDest;
  rig.live.readouts[kDest] = ModReadout{.offset = 0.3f};
  const ui::Rect bounds(20, 20, 720, 60);
  const ui::Control& slider =
      rig.scene.Root().Add<Slider>(rig.context, bounds, kParam, "Pos", Slider::Direction::Horizontal);
  (void)rig.user.Screenshot();
  for (const float offset : {0.0f, 0.3f}) {
    rig.live.readouts[kDest] = ModReadout{.offset = offset};
    int frames = 0;
    for (int frame = 0; frame < 30; ++frame) {
      rig.user.Frame();
      frames += rig.user.Marked(slider) ? 1 : 0;
      (void)rig.user.Screenshot();
    }
    EXPECT_EQ(frames, 1) << offset;
    EXPECT_EQ(rig.user.PixelsOffDrawnWhole(bounds), 0) << offset;
  }
}

}  // namespace
}  // namespace editor
