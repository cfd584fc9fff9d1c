/*
 * Checks the equaliser graph first as plain arithmetic, then through a user's gestures. The
 * geometry and solo tests work on hand-made bands and need no editor. The rig tests place a
 * display in an editor, set parameters, run a frame before reading the bands back, and then drag,
 * wheel or click at points worked out by the same handle functions. What a gesture did is read
 * from the synth's parameters, so the path from pointer to parameter is covered too.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "editor/fxdisplays/eq_display.h"
#include "editor_rig.h"

namespace {

using editor::EqBands;
using editor::EqPlot;
using kvnode::EqBandType;

TEST(EqGeometry, HandlesStayInsideAndTheNearestLowestBandIsHit) {
  const EqPlot plot({0, 0, 402, 220});
  EXPECT_FLOAT_EQ(plot.X(20), plot.area.left);
  EXPECT_FLOAT_EQ(plot.X(20000), plot.area.right);
  EXPECT_FLOAT_EQ(plot.Y(24), plot.area.top);
  EXPECT_NEAR(plot.HzAt(plot.X(1234)), 1234, 0.01);
  EXPECT_NEAR(plot.DbAt(plot.Y(-7)), -7, 1e-4);
  // A label 16 wide is centred on its frequency where there is room; at 20 kHz it is pushed left,
  // so that its right edge, centre + 8, stays 2 units clear of the frame.
  EXPECT_FLOAT_EQ(editor::EqFrequencyLabelCentre(plot, 1000, 16), plot.X(1000));
  EXPECT_LE(editor::EqFrequencyLabelCentre(plot, 20000, 16) + 8, plot.inner.right - 2) << "\"20k\" clears the frame";

  EqBands bands;
  bands[0] = {.on = true, .frequencyHz = 20000, .gainDb = 24};
  bands[1] = {.on = true, .type = EqBandType::LowPass, .frequencyHz = 500, .gainDb = 10};
  bands[2] = {.on = true, .frequencyHz = 500, .gainDb = 0};
  // At 20 kHz and 24 dB the handle would be centred on the very corner, so it is held 8 units
  // inside, or 12 with the flag set.
  const ui::Point corner = editor::EqHandle(plot, bands[0], false);
  EXPECT_EQ(corner.x, plot.inner.right - 8);
  EXPECT_EQ(corner.y, plot.inner.top + 8);
  EXPECT_EQ(editor::EqHandle(plot, bands[0], true).x, plot.inner.right - 12);
  EXPECT_EQ(editor::EqBandAt(plot, bands, corner, -1), 0);
  // Bands 1 and 2 share a spot on purpose: the low-pass is placed without regard to its 10 dB, so
  // it lands at 500 Hz on 0 dB, just where band 2 lies.
  const ui::Point lowPass = editor::EqHandle(plot, bands[1], false);
  EXPECT_FLOAT_EQ(lowPass.y, plot.midY) << "a pass sits on the 0 dB line";
  EXPECT_EQ(editor::EqBandAt(plot, bands, lowPass, -1), 1) << "of two on one spot, the lower band";
  EXPECT_EQ(editor::EqBandAt(plot, bands, {lowPass.x + 20, lowPass.y}, -1), std::nullopt);
}

TEST(EqSolo, ASecondSoloKeepsTheStatesFromBeforeTheFirst) {
  editor::EqSolo solo;
  const std::array<bool, 8> before = {true, false, true, false, true, false, false, false};
  std::array<bool, 8> now = solo.Toggle(2, before);
  EXPECT_EQ(now, (std::array<bool, 8>{false, false, true, false, false, false, false, false}));
  // What is passed in here is already the soloed state, band 2 alone. Storing it would lose bands
  // 0 and 4 when the solo ends.
  now = solo.Toggle(4, now);
  EXPECT_EQ(now, (std::array<bool, 8>{false, false, false, false, true, false, false, false}));
  EXPECT_EQ(solo.Toggle(4, now), before) << "the states from before any solo come back";
  EXPECT_EQ(solo.Band(), -1);
}

class EqDisplayRig : public test::EditorRig {
 protected:
  editor::EqDisplay& Display() {
    ui::Control* control = test::EditorRig::Display(editor::DisplayKind::EqDisplay, 0, {100, 100, 502, 320});
    EXPECT_NE(control, nullptr);
    return dynamic_cast<editor::EqDisplay&>(*control);
  }
};

TEST_F(EqDisplayRig, DragsWheelsAndSolosTheBandsThroughTheirParameters) {
  editor::EqDisplay& eq = Display();
  Set(kEqB0On, 1);
  Set(kEqB0Type, 0);
  Set(kEqB0Freq, 1000);
  Set(kEqB0Gain, 0);
  Set(kEqB0Q, 10);
  // Band 1's parameters lie seven ids after band 0's.
  Set(static_cast<ParamId>(kEqB0On + 7), 1);
  Set(static_cast<ParamId>(kEqB0Type + 7), 3);  // LP
  Set(static_cast<ParamId>(kEqB0Freq + 7), 200);
  Set(static_cast<ParamId>(kEqB0Gain + 7), 10);
  user.Frame();
  const EqPlot plot(eq.Bounds());

  user.Drag(editor::EqHandle(plot, eq.Bands()[0], true), {plot.X(4000), plot.Y(6)});
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kEqB0Freq), 4000, 40);
  EXPECT_NEAR(Synth().Params().Get(kEqB0Gain), 6, 0.2);
  ASSERT_TRUE(eq.Hovered());
  EXPECT_NEAR(eq.Hovered()->x, plot.X(4000), 0.5) << "the read-out follows the pointer to where the drag ended";

  // The pointer ends at 200 Hz and -6 dB, but with Ctrl held only the gain follows it.
  user.Drag(editor::EqHandle(plot, eq.Bands()[0], true), {plot.X(200), plot.Y(-6)}, ui::kCtrl);
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kEqB0Freq), 4000, 40) << "Ctrl keeps the frequency";
  EXPECT_NEAR(Synth().Params().Get(kEqB0Gain), -6, 0.2);

  user.Drag(editor::EqHandle(plot, eq.Bands()[1], false), {plot.X(800), plot.Y(12)});
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(static_cast<ParamId>(kEqB0Freq + 7)), 800, 10);
  EXPECT_NEAR(Synth().Params().Get(static_cast<ParamId>(kEqB0Gain + 7)), 10, 1e-3) << "a pass keeps its gain";
  EXPECT_EQ(eq.SelectedBand(), 1);

  // The last drag selected band 1, so band 0's handle is now asked for unselected, with false.
  user.Frame();
  const ui::Point first = editor::EqHandle(plot, eq.Bands()[0], false);
  user.Wheel(first, 1);
  EXPECT_NEAR(Synth().Params().Get(kEqB0Q), 11, 0.01);

  user.Click(first, ui::kAlt);
  user.Frame();
  EXPECT_TRUE(Synth().Params().Get(kEqB0On) > 0.5);
  EXPECT_FALSE(Synth().Params().Get(static_cast<ParamId>(kEqB0On + 7)) > 0.5);
  // The first Alt-click landed on band 0, hence true here.
  user.Click(editor::EqHandle(plot, eq.Bands()[0], true), ui::kAlt);
  user.Frame();
  EXPECT_TRUE(Synth().Params().Get(static_cast<ParamId>(kEqB0On + 7)) > 0.5) << "the second Alt-click undoes the solo";
}

TEST_F(EqDisplayRig, TheSpectrumFallsAwayWhenTheSoundStopsAndThenRests) {
  const editor::EqDisplay& eq = Display();
  // Reads the peaks afresh at each call, so one lambda serves both before and after the release.
  const auto lit = [&eq] { return std::ranges::any_of(eq.ShownPeaks(), [](float v) { return v > 0; }); };
  host.NoteOn(60);
  PlayFrames(15);
  EXPECT_TRUE(lit());
  host.NoteOff(60);
  PlayFrames(150);
  EXPECT_FALSE(lit()) << "no stale sound is left on the graph";
  EXPECT_EQ(RepaintsOver(30), 0);
}

}  // namespace
