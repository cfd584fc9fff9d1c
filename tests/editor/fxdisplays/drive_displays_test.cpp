/*
 * The filter's magnitude is checked as a plain function at a few frequencies. The other tests set
 * parameters through the rig and read back what the distortion and compressor displays would draw,
 * comparing it with the settings or with the running engine. The last two cover time: displays
 * must stay still in silence, redraw on a change and drop a level that went stale while hidden.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/fxdisplays/drive_displays.h"
#include "editor_rig.h"

namespace {

using editor::BandSpectrumDisplay;
using editor::DistCurveDisplay;
using kvnode::ClipType;

// Converts an amplitude ratio to decibels: a gain of 20 gives 20 * log10(20), about 26.0 dB.
float Db(float linear) { return 20 * std::log10(linear); }

TEST(DistFilterResponse, ResonanceBlendAndNone) {
  EXPECT_NEAR(Db(editor::DistFilterMagnitude(1, 1000, 1, 1, 1000, 48000)), 26.0, 0.1) << "Q of 20 at the cutoff";
  // Ten times the cutoff is one decade up, where a one-pole slope would have lost only about 20
  // dB; the limit of -30 therefore demands a steeper filter.
  EXPECT_LT(Db(editor::DistFilterMagnitude(1, 1000, 0, 1, 10000, 48000)), -30) << "falls above the cutoff";
  EXPECT_LT(Db(editor::DistFilterMagnitude(2, 1000, 0, 1, 100, 48000)), -30) << "high pass";
  for (const int type : {0, 1, 2, 3}) {
    EXPECT_FLOAT_EQ(editor::DistFilterMagnitude(type, 1000, 1, 0, 5000, 48000), 1) << "blend 0, type " << type;
  }
  EXPECT_FLOAT_EQ(editor::DistFilterMagnitude(0, 1000, 1, 1, 1000, 48000), 1) << "None";
}

class DriveDisplays : public test::EditorRig {
 protected:
  DistCurveDisplay& Curve() {
    return dynamic_cast<DistCurveDisplay&>(*Display(editor::DisplayKind::DistortionDisplay, 0));
  }
  BandSpectrumDisplay& Compressor() {
    return dynamic_cast<BandSpectrumDisplay&>(
        *Display(editor::DisplayKind::CompressorDisplay, 0, {100, 100, 204, 164}));
  }
};

TEST_F(DriveDisplays, TheCardsFindAllFour) {
  EXPECT_NE(dynamic_cast<editor::DistFilterDisplay*>(Display(editor::DisplayKind::DistortionDisplay, 1)), nullptr);
  EXPECT_NE(dynamic_cast<BandSpectrumDisplay*>(Display(editor::DisplayKind::DistortionDisplay, 2)), nullptr);
  EXPECT_EQ(Display(editor::DisplayKind::DistortionDisplay, 3), nullptr);
  // These two calls are checks in themselves: the cast to a reference throws std::bad_cast for a
  // display of another type, and the test fails.
  Curve();
  Compressor();
}

TEST_F(DriveDisplays, TheCurveIsTheOneHeard) {
  DistCurveDisplay& curve = Curve();
  Set(kDistType, 2);
  Set(kTeslaDist, 0);
  Set(kDistBias, 0);
  Set(kDistSacred, 0);
  Set(kDistMbMode, 0);
  ASSERT_EQ(curve.Settings().type, ClipType::HardClip);
  // With no drive and no bias a hard clip leaves everything from -1 to 1 as it is, so the curve
  // must be the straight line y = x.
  for (const float x : {-1.0f, -0.5f, 0.0f, 0.7f, 1.0f})
    EXPECT_NEAR(DistCurveDisplay::CurveAt(curve.Settings(), x), x, 1e-5);

  Set(kDistBias, 0.3);
  Set(kDistSacred, 2);  // Pi
  EXPECT_EQ(curve.Settings().type, ClipType::Fold);
  EXPECT_EQ(curve.Settings().bias, 0) << "the family's bias, whatever the knob says";

  Set(kDistSacred, 0);
  Set(kTeslaDist, 0.5);
  // With the bands on, the drive drawn must change from the main 0.5 to the low band's 0.25. A low
  // type of 0 falls back to the main type, still the hard clip set above.
  Set(kDistMbMode, 1);
  Set(kDistLoType, 0);  // Same
  Set(kDistLoDrive, 0.25);
  EXPECT_EQ(curve.Settings().type, ClipType::HardClip);
  EXPECT_FLOAT_EQ(curve.Settings().drive, 0.25f) << "three bands draw the low band's drive";
  Set(kDistLoType, 1);
  EXPECT_EQ(curve.Settings().type, ClipType::Tanh) << "the low band's own type";
}

TEST_F(DriveDisplays, CompressorMarksSitOnTheirScales) {
  BandSpectrumDisplay& display = Compressor();
  const ui::Rect plot = display.Plot();
  // A straight scale from -60 to 0 dB gives this height: (-18 + 60) / 60 = 0.7. Values below the
  // scale, such as -80, are held at the bottom edge.
  EXPECT_NEAR(plot.bottom - display.YOf(-18), 0.7f * plot.Height(), 1e-4);
  EXPECT_EQ(display.YOf(-80), plot.bottom);
  EXPECT_EQ(display.XOf(30), plot.left) << "a crossover below the plot's span is drawn on its edge";
  EXPECT_GT(display.XOf(2500), display.XOf(250));
}

TEST_F(DriveDisplays, CompressorMarksShowWhatTheCompressorRunsWith) {
  const editor::CompressorMarks& marks = Compressor().Marks();
  // The high split is deliberately set under the low one, 900 against 1000, so the mark must show
  // 1000 + 50 = 1050 and not the knob's value.
  host.Set({{kFxCompressorOn, 1},
            {kSacredComp, 1},
            {kOsc1ToComp, 1},
            {kCompMultiband, 1},
            {kCompXoverLo, 1000},
            {kCompXoverHi, 900},
            {kCompLoThresh, -40},
            {kEnergy, 1}});
  host.Flush();
  // Resting, it shows where the knobs will have it split: the high split at least 50 Hz above the low one.
  EXPECT_FLOAT_EQ(marks.highCrossoverHz(), 1050);
  EXPECT_EQ(marks.thresholdDb(0), -40);
  // The route moves the threshold in the engine while the parameter stays at -40. Marks that read
  // only the parameter would pass the resting checks and fail from here on.
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Macro1, ModDestId::CompLowThreshold, 0.5f);
  host.NoteOn(60);
  PlayFrames(3);
  const kvnode::CompressorSettings& running = Synth().Engine().EffectParams().compressor;
  ASSERT_GT(running.bands[0].thresholdDb, -40) << "the route moves the threshold";
  EXPECT_EQ(marks.thresholdDb(0), running.bands[0].thresholdDb);
  EXPECT_FLOAT_EQ(marks.lowCrossoverHz(), 1000);
  EXPECT_FLOAT_EQ(marks.highCrossoverHz(), 1050);
}

TEST_F(DriveDisplays, RestWhileSilentAndRedrawOnAChange) {
  Curve();
  Display(editor::DisplayKind::DistortionDisplay, 1);
  Display(editor::DisplayKind::DistortionDisplay, 2);
  Compressor();
  // Lets the first drawing of the four new displays pass, so that it is not counted as a repaint
  // at rest.
  PlayFrames(3);
  EXPECT_EQ(RepaintsOver(20), 0);
  Set(kCompThreshold, -30);
  EXPECT_GT(RepaintsOver(2), 0) << "a new threshold";
  Set(kDistFCutoff, 3000);
  EXPECT_GT(RepaintsOver(2), 0) << "a new cutoff";
  EXPECT_EQ(RepaintsOver(20), 0);
}

// The lit span fades with the distortion's level. A sound that ended while the curve was out of sight leaves it dark
// when shown again, as in sight, not lit as it was left.
TEST_F(DriveDisplays, TheCurveShownAgainAfterItsSoundEndedOutOfSightIsDark) {
  DistCurveDisplay& curve = Curve();
  host.Set({{kFxAllOn, 1}, {kFxDistortionOn, 1}, {kMasterToDist, 1}, {kDistMix, 0.8}, {kTeslaDist, 0.5}});
  host.NoteOn(60);
  PlayFrames(15);
  ASSERT_GT(curve.Sweep(), 0.1f) << "the span lights with the sound";
  curve.SetHidden(true);
  host.NoteOff(60);
  // About 6.6 seconds, all while the curve is hidden, so that the sound has ended before the curve
  // is shown.
  PlayFrames(200);
  curve.SetHidden(false);
  // A single frame must be enough: a curve that only began to fade from its old level now would
  // still be lit.
  user.Frame(33);
  EXPECT_EQ(curve.Sweep(), 0);
}

}  // namespace
