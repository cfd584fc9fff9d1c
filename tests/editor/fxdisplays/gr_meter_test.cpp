/*
 * Checks how gain reduction meters rise, fall, hold and come to rest, first on a bare band stepped
 * by hand and then on displays placed in an editor. The display tests write a reduction where the
 * meter reads it, either in the published effect meters or in a captured variable, then run frames
 * and read the band's level and hold. A note is held wherever a reduction is to show, since the
 * meters sink to rest in silence.
 */
#include <gtest/gtest.h>

#include "editor_rig.h"

#include "editor/editor.h"
#include "editor/fxdisplays/gr_meter.h"
#include "editor/links/page_links.h"
#include "editor/pages/display_registry.h"
#include "engine/effects/fx_meters.h"
#include "model/effects/fx_id.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::GrBand;

TEST(GrBand, FillsFallsAndHoldsByTheFrame) {
  // The share is clamped at both ends: 25 dB fills the meter and a negative reduction leaves it
  // empty, while 10 dB fills half, as the first step below shows.
  EXPECT_EQ(GrBand::Share(25), 1);
  EXPECT_EQ(GrBand::Share(-3), 0);
  GrBand band;
  band.Step(10);
  EXPECT_FLOAT_EQ(band.Level(), 0.5f);
  int frames = 0;
  // The limit of 100 ends the loop even if the level never reaches zero, and the count below then
  // fails. Reaching zero from 0.5 in exactly 34 even steps means a fall of about 0.015 a frame.
  while (band.Level() > 0 && frames < 100) {
    band.Step(0);
    ++frames;
    if (frames <= 36) {
      EXPECT_FLOAT_EQ(band.Hold(), 0.5f) << frames;
    }
  }
  EXPECT_EQ(frames, 34);
  // With the 34 frames of the loop these make 37: two more within the hold's 36 frames, then the
  // one that lowers it from 0.5 to 0.49.
  band.Step(0);
  band.Step(0);
  band.Step(0);
  EXPECT_NEAR(band.Hold(), 0.49f, 1e-6) << "the 37th frame lowers the hold";
}

class GrMeters : public test::EditorRig {
 protected:
  // Gives null for an effect without such a meter, as Delay shows below, so a caller may
  // dereference it only for effects that have one.
  ui::Control* Meter(FxId fx) {
    return Display(editor::DisplayKind::GainReductionMeter, FxIndex(fx), {10, 100, 60, 200});
  }
};

TEST_F(GrMeters, EachBandSplitMeterFollowsItsOwnEffectsBandMode) {
  auto& distortion = dynamic_cast<editor::GrMeter3Band&>(*Meter(FxId::Distortion));
  auto& compressor = dynamic_cast<editor::GrMeter3Band&>(*Meter(FxId::Compressor));
  // The two modes are set opposite to each other and then swapped, so a meter that followed the
  // other effect's mode would show the wrong count both times.
  Set(kCompMultiband, 0);
  Set(kDistMbMode, 1);
  user.Frame();
  EXPECT_EQ(distortion.BandCount(), 3);
  EXPECT_EQ(compressor.BandCount(), 1);
  Set(kCompMultiband, 1);
  Set(kDistMbMode, 0);
  user.Frame();
  EXPECT_EQ(distortion.BandCount(), 1);
  EXPECT_EQ(compressor.BandCount(), 3);
  EXPECT_NE(dynamic_cast<editor::GrMeter*>(Meter(FxId::Gate)), nullptr);
  EXPECT_NE(dynamic_cast<editor::GrMeter*>(Meter(FxId::Limiter)), nullptr);
  EXPECT_EQ(Meter(FxId::Delay), nullptr);
}

TEST_F(GrMeters, TheCompressorsWholeReductionTakesItsLoudestBandOnlyWhileItSplits) {
  auto& whole =
      dynamic_cast<editor::GrMeter&>(*Display(editor::DisplayKind::GainReductionTrace, 0, {10, 100, 40, 200}));
  host.NoteOn(60);
  PlayFrames(3);
  // As the audio thread leaves them: the single band's reduction in the first place.
  const auto measure = [&](bool split) {
    kvnode::FxMeters& meters = *editor->Context().Links().rackMeters[0];
    // The second band holds the larger number in both cases: unsplit, the meter must ignore it and
    // show 4 dB; split, it must take the greater of the two, 12 dB.
    meters.compressorReductionDb[0] = 4.0f;
    meters.compressorReductionDb[1] = 12.0f;
    Set(kCompMultiband, split ? 1 : 0);
    user.Frame(33);
    return whole.Band().Level();
  };
  // The smaller reduction is measured first because a rise shows at once, while a fall from 12 dB
  // would need several frames to reach 4.
  EXPECT_FLOAT_EQ(measure(false), GrBand::Share(4));
  EXPECT_FLOAT_EQ(measure(true), GrBand::Share(12));
}

// An effect that falls silent stops metering and leaves its last reduction published; the meters, which see no sound,
// fall to rest as they would after the reduction itself, and the picture follows them there.
TEST_F(GrMeters, TheMetersFallToRestOnceTheSoundHasEnded) {
  auto& bands = dynamic_cast<editor::GrMeter3Band&>(*Meter(FxId::Compressor));
  auto& whole =
      dynamic_cast<editor::GrMeter&>(*Display(editor::DisplayKind::GainReductionTrace, 0, {70, 100, 100, 200}));
  Set(kCompMultiband, 0);
  kvnode::FxMeters& meters = *editor->Context().Links().rackMeters[0];
  meters.compressorReductionDb[0] = 12.0f;
  host.NoteOn(60);
  PlayFrames(5);
  // Both meters must have risen first, or their rest at the end would prove nothing.
  ASSERT_GT(bands.Band(0).Level(), 0.5f);
  ASSERT_GT(whole.Band().Level(), 0.5f);
  host.NoteOff(60);
  PlayFrames(300);
  ASSERT_FALSE(editor->Context().Live().EngineAudible());
  for (const GrBand& band : {bands.Band(0), whole.Band()}) EXPECT_TRUE(band.Resting());
  EXPECT_EQ(RepaintsOver(30), 0) << "at rest";
}

// Shown again after the reduction has ended, a meter shows none at once, not the reduction of before, falling.
TEST_F(GrMeters, AMeterBackInSightShowsThePresentReduction) {
  // The meter's source captures this variable by reference, so a later assignment is what the
  // meter reads at its next frame.
  float reductionDb = 10;
  auto& meter = editor->Controls().pages.Page(0).Add<editor::GrMeter>(
      editor->Context(), ui::Rect(10, 100, 60, 200), [&] { return reductionDb; }, "GR");
  host.NoteOn(60, 110);
  PlayFrames(5);
  ASSERT_GT(meter.Band().Level(), 0.4f);
  editor->Controls().pages.Show(2);
  reductionDb = 0;
  // The note is still held while the page is hidden, so it is not silence that empties the meter.
  PlayFrames(100);
  editor->Controls().pages.Show(0);
  // A single frame is enough to tell: an ordinary fall from half would take 34 frames and the hold
  // would stand for 36, so zero in both means the old reading was dropped.
  user.Frame(33);
  EXPECT_EQ(meter.Band().Level(), 0);
  EXPECT_EQ(meter.Band().Hold(), 0);
  host.NoteOff(60);
}

}  // namespace
