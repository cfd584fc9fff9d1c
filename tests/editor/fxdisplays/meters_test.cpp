/*
 * Tests level meters from the inside out. The first tests drive a MeterChannel, the scale
 * functions and a DrawClock by hand, with chosen peaks and times. The later ones play notes
 * through the host and compare the editor's meters with the peak of the audio that was rendered.
 * There the order matters: the host renders first, and the frame after it lets the meters take up
 * the new sound.
 */
#include <gtest/gtest.h>

#include "editor_rig.h"

#include "editor/editor.h"
#include "editor/fxdisplays/master_meter.h"
#include "editor/fxdisplays/peak_meters.h"
#include "editor/pages/display_registry.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

// The rows describe two speeds. The bar falls 24 dB a second at once, so it stands at -6 after
// 0.25 s. The hold mark waits 1.5 s and then falls 20 dB a second, reaching -5 at 1.75 s and -10
// at 2 s.
TEST(MeterBallistics, BarsFallHoldsWaitAndClipsStay) {
  MeterChannel channel;
  channel.Update(1.0f, 0);
  EXPECT_FLOAT_EQ(channel.Bar(), 0);
  EXPECT_FALSE(channel.Clipped()) << "full scale itself is no clip";
  const struct {
    float seconds, bar, hold;
  } steps[] = {{0.25f, -6, 0}, {1.0f, -24, 0}, {1.5f, -36, 0}, {1.75f, -42, -5}, {2.0f, -48, -10}};
  float at = 0;
  for (const auto& step : steps) {
    // `at` carries over from row to row, so a row's time counts from the peak: the row for 1.0 s
    // adds three updates to the one already made.
    for (; at < step.seconds - 1e-4f; at += 0.25f) channel.Update(0, 0.25f);
    EXPECT_NEAR(channel.Bar(), step.bar, 1e-3) << step.seconds;
    EXPECT_NEAR(channel.Hold(), step.hold, 1e-3) << step.seconds;
  }
  // Five more seconds would take the hold mark down another 100 dB, so it has to stop at the
  // floor.
  for (int i = 0; i < 20; ++i) channel.Update(0, 0.25f);
  EXPECT_TRUE(channel.Silent());
  EXPECT_FLOAT_EQ(channel.Hold(), kMeterFloorDb);

  // Barely above full scale is enough to clip. The silent update after it shows that the flag
  // outlasts the sound and waits for ClearClip.
  channel.Update(1.0001f, 0.02f);
  channel.Update(0, 0.25f);
  EXPECT_TRUE(channel.Clipped());
  channel.ClearClip();
  EXPECT_FALSE(channel.Clipped());
}

TEST(MeterBallistics, TheScaleAndTheClock) {
  const ui::Rect meter{0, 0, 10, 110};
  // The scale runs from +6 to -48 dB and keeps a pixel free at both ends: 1 and 109 in a height of
  // 110. Lower levels stay at the bottom.
  EXPECT_FLOAT_EQ(MeterDbToY(6, meter), 1);
  EXPECT_FLOAT_EQ(MeterDbToY(-48, meter), 109);
  EXPECT_FLOAT_EQ(MeterDbToY(-100, meter), 109);
  // 0 dB lies 48 dB up a span of 54, and the power of 1.6 bends that to about 0.83 of the height.
  EXPECT_NEAR(MeterFill(0), std::pow(48 / 54.0, 1.6), 1e-6);
  EXPECT_FLOAT_EQ(MeterLinToDb(0), kMeterFloorDb);
  DrawClock clock;
  EXPECT_EQ(clock.Step(5'000'000'000), 0) << "the first draw";
  // The clock takes nanoseconds and returns seconds. The next gap, nearly 4 s, is cut to 0.25.
  EXPECT_FLOAT_EQ(clock.Step(5'033'000'000), 0.033f);
  EXPECT_FLOAT_EQ(clock.Step(9'000'000'000), 0.25f) << "after a pause";
}

using Meters = test::EditorRig;

TEST_F(Meters, TheMasterMeterShowsTheOutputsPeakAndComesToRestInSilence) {
  ui::Control* control = Display(editor::DisplayKind::LevelMeter, -1, {10, 100, 150, 260});
  ASSERT_NE(control, nullptr);
  auto& meter = dynamic_cast<editor::MasterMeter&>(*control);

  host.NoteOn(60, 110);
  const test::StereoAudio sound = host.RenderSeconds(0.3);
  user.Frame(40);
  const double peak = std::max(test::Peak(sound.left), test::Peak(sound.right));
  ASSERT_GT(peak, 0.01);
  EXPECT_NEAR(meter.PeakReadout(), test::Db(peak), 0.5);
  // The readout and the bars are separate values: both start at the peak, but only the readout
  // keeps it once the sound has gone.
  EXPECT_NEAR(std::max(meter.Channel(0).Bar(), meter.Channel(1).Bar()), test::Db(peak), 0.5);

  host.NoteOff(60);
  for (int frame = 0; frame < 150; ++frame) {
    host.Render(1600);
    user.Frame(33);
  }
  EXPECT_TRUE(meter.Channel(0).Silent());
  EXPECT_TRUE(meter.Channel(1).Silent());
  EXPECT_NEAR(meter.PeakReadout(), test::Db(peak), 0.5) << "the readout holds until a click";
  user.Click(control->Bounds().Centre());
  EXPECT_EQ(meter.PeakReadout(), kMeterFloorDb);
}

// The VOICE page's bars and the FX page's lanes, each where its page puts it, read the output as it plays.
TEST_F(Meters, ThePagesPeakMetersFollowTheOutputAndRestInSilence) {
  for (const int page : {0, 2}) {
    editor->Controls().pages.Show(page);
    user.Frame();
    const auto meters = editor->Controls().pages.Page(page).All<editor::PeakMeter>();
    ASSERT_EQ(meters.size(), 1u) << page;
    const editor::PeakMeter& meter = *meters.front();
    ASSERT_TRUE(meter.IsVisible()) << page;
    EXPECT_GT(meter.Bounds().Width() * meter.Bounds().Height(), 100) << page;

    host.NoteOn(60, 110);
    const test::StereoAudio sound = host.RenderSeconds(0.3);
    user.Frame(40);
    const double peak = std::max(test::Peak(sound.left), test::Peak(sound.right));
    ASSERT_GT(peak, 0.01);
    EXPECT_NEAR(std::max(meter.Channel(0).Bar(), meter.Channel(1).Bar()), test::Db(peak), 0.5) << page;
    EXPECT_FALSE(meter.Channel(0).Clipped());

    host.NoteOff(60);
    PlayFrames(150);
    EXPECT_TRUE(meter.Channel(0).Silent() && meter.Channel(1).Silent()) << page;
    EXPECT_EQ(RepaintsOver(10), 0) << "a silent meter rests, page " << page;
  }
}

// A page shown again some seconds after the sound stopped shows silence from its first frame, not the level and hold
// marks of before, falling.
TEST_F(Meters, MetersBackInSightShowThePresent) {
  const int fxPage = 2;
  editor->Controls().pages.Show(fxPage);
  user.Frame();
  const editor::PeakMeter& lanes = *editor->Controls().pages.Page(fxPage).All<editor::PeakMeter>().front();
  const auto masters = editor->Controls().pages.Page(fxPage).All<editor::MasterMeter>();
  ASSERT_FALSE(masters.empty());
  const editor::MasterMeter& master = *masters.front();
  host.NoteOn(60, 110);
  PlayFrames(10);
  ASSERT_FALSE(master.Channel(0).Silent());
  ASSERT_FALSE(lanes.Channel(0).Silent());
  // The page is hidden while the note still sounds, so its meters were last seen with a level. The
  // single frame after the return could lower a bar by less than 1 dB at its normal speed, so
  // silence there cannot come from falling.
  editor->Controls().pages.Show(0);
  host.NoteOff(60);
  PlayFrames(300);
  editor->Controls().pages.Show(fxPage);
  user.Frame(33);
  for (const MeterChannel* channel : {&master.Channel(0), &master.Channel(1), &lanes.Channel(0), &lanes.Channel(1)}) {
    EXPECT_TRUE(channel->Silent()) << channel->Bar() << " dB, held " << channel->Hold() << " dB";
  }
}

}  // namespace
