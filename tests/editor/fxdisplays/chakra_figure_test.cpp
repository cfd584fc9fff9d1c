/*
 * These tests first check the tone table and the layout as plain functions, with no window. The
 * fixture then places a figure on an editor page, and the pointer acts on points taken from the
 * same layout that the figure uses. Results are read in three places: the instrument's pads, the
 * figure's hover and hit test, and the repaints and pixels of the window.
 */
#include <gtest/gtest.h>

#include "editor/fxdisplays/chakra_figure.h"
#include "editor_rig.h"
#include "plugin/session/preset_actions.h"

namespace {

using editor::ChakraFigure;

TEST(ChakraTones, NamesFrequenciesAndColours) {
  EXPECT_EQ(editor::ChakraName(0), "Earth");
  EXPECT_EQ(editor::ChakraName(7), "3rdEye");
  EXPECT_EQ(editor::ChakraFrequency(7), 528);
  EXPECT_EQ(editor::ChakraName(11), "StarGate");
  EXPECT_EQ(editor::ChakraFrequency(11), 963);
  // Tones run from 0 to 11, so these are the nearest indexes on either side; both get an empty
  // name, 0 Hz and grey.
  for (const int outside : {-1, 12}) {
    EXPECT_EQ(editor::ChakraName(outside), "");
    EXPECT_EQ(editor::ChakraFrequency(outside), 0);
    EXPECT_EQ(editor::ChakraColour(outside), ui::Rgb(200, 200, 200));
  }
}

TEST(ChakraFigureLayout, PointSizeFollowsTheWidth) {
  // The radius does not scale with the width: the 5.5% that holds at 100 would give 2.2 at 40 and
  // 11 at 200, not 3.2 and 6.5.
  const struct { float width, radius; } cases[] = {{100, 5.5f}, {40, 3.2f}, {200, 6.5f}};
  for (const auto& c : cases) {
    const ChakraFigure::Layout layout = ChakraFigure::LayoutFor({0, 0, c.width, 300});
    EXPECT_FLOAT_EQ(layout.radius, c.radius) << c.width;
    EXPECT_FLOAT_EQ(layout.points[0].x, c.width / 2);
    EXPECT_GT(layout.points[0].y, layout.points[11].y) << "the lowest tone at the bottom";
  }
}

class ChakraFigureOnPage : public test::EditorRig {
 protected:
  ChakraFigure& Figure(const ui::Rect& bounds = {100, 100, 200, 400}) {
    return dynamic_cast<ChakraFigure&>(*Display(editor::DisplayKind::ChakraFigure, 0, bounds));
  }
  ui::Point PointOf(const ChakraFigure& figure, int tone) {
    return ChakraFigure::LayoutFor(figure.Bounds()).points[static_cast<size_t>(tone)];
  }
  bool On(int tone) { return Synth().GetPerformance().Pads().ChakraToneEnabled(tone); }
  /// Hides all else in the window, so that its repaints are the figure's own.
  static void ShowOnly(const ui::Control& shown) {
    // Climbs from the shown control to the root and hides the siblings at each level. The
    // ancestors themselves stay visible, since hiding one would hide the figure too.
    for (const ui::Control* at = &shown; at->Parent(); at = at->Parent())
      for (const auto& sibling : at->Parent()->Children())
        if (sibling.get() != at) sibling->SetHidden(true);
  }
};

TEST_F(ChakraFigureOnPage, AClickSwitchesThatToneInTheInstrument) {
  ChakraFigure& figure = Figure();
  EXPECT_EQ(Display(editor::DisplayKind::ChakraFigure, 2), nullptr)
      << "0 is this figure, 1 the header's nine-point one";
  user.Frame();
  user.Click(PointOf(figure, 7));
  EXPECT_TRUE(On(7));
  for (int tone = 0; tone < 12; ++tone) EXPECT_EQ(On(tone), tone == 7) << tone;
  user.Click(PointOf(figure, 7));
  EXPECT_FALSE(On(7));

  const ui::Point low = PointOf(figure, 0), high = PointOf(figure, 1);
  // Halfway up the gap from tone 0 to tone 1. Tone 7 is off again by now, so a miss must leave all
  // twelve off.
  user.Click({low.x, (low.y + high.y) / 2});
  for (int tone = 0; tone < 12; ++tone) EXPECT_FALSE(On(tone)) << "between two points, " << tone;
}

TEST_F(ChakraFigureOnPage, CrowdedPointsGoToTheLowerTone) {
  // The twelve points share a height of 160 instead of 400, which brings them close enough for
  // their hit areas to overlap.
  ChakraFigure& figure = Figure({100, 100, 200, 160});
  user.Frame();
  EXPECT_LT(figure.HitTest(PointOf(figure, 4)), 4) << "even at the higher point's centre";
}

TEST_F(ChakraFigureOnPage, HoverNamesAPointAndLeavingForgetsIt) {
  ChakraFigure& figure = Figure();
  user.Frame();
  user.MoveTo(PointOf(figure, 7));
  user.Frame();
  EXPECT_EQ(figure.Hovered(), 7);
  user.MoveTo({10, 10});
  user.Frame();
  EXPECT_EQ(figure.Hovered(), -1);
}

TEST_F(ChakraFigureOnPage, PulsesOnlyWhileATonePlaysAndSounds) {
  ChakraFigure& figure = Figure();
  ShowOnly(figure);
  PlayFrames(3);
  host.NoteOn(60);
  EXPECT_LE(RepaintsOver(15), 1) << "nothing on: still while the keys sound";
  user.Click(PointOf(figure, 4));
  ASSERT_TRUE(On(4));
  // Thirty frames of 33 ms are about one second, so the bounds allow four to ten repaints a
  // second.
  const int pulsing = RepaintsOver(30);
  EXPECT_GE(pulsing, 4) << "a tone on while it sounds";
  EXPECT_LE(pulsing, 10) << "slowly, not every frame";
  host.NoteOff(60);
  user.Click(PointOf(figure, 4));
  // About two seconds for the released note to die away before the count starts.
  PlayFrames(60);
  EXPECT_LE(RepaintsOver(30), 1) << "silent again";
}

// A new sound's fade switches every tone off on the audio thread, with nothing sounding and nothing clicked.
TEST_F(ChakraFigureOnPage, ATonePutOutByANewSoundGoesDark) {
  ChakraFigure& figure = Figure();
  user.Frame();
  // Hovering changes the picture, so the pointer must already be on tone 9 when the reference is
  // taken. The loop below clicks 9 last for the same reason.
  user.MoveTo(PointOf(figure, 9));  // where the pointer stays after the clicks
  const ui::Image dark = user.Screenshot();
  for (const int tone : {4, 9}) user.Click(PointOf(figure, tone));
  ASSERT_TRUE(On(4) && On(9));
  (void)user.Screenshot();
  (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init");
  PlayFrames(10);
  ASSERT_FALSE(On(4) || On(9)) << "the fade put them out";
  EXPECT_EQ(user.PixelsOffFrom(dark, figure.DrawArea()), 0) << "dark as before the clicks";
  EXPECT_EQ(user.PixelsOffDrawnWhole(figure.DrawArea()), 0);
}

}  // namespace
