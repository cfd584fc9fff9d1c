/*
 * Drives the Lissajous popup as a user would: a click on the header's vectoroscope opens it, the
 * test host plays notes, and frames are run so that the pitch tracker, the texts and the drawing
 * can follow. The tests then read the popup's bounds, tracker and texts, or compare pixels of
 * screenshots. Most wait for silence between two sounds, so that a reading belongs to the sound
 * just played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor_rig.h"

#include "editor/editor.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/fxdisplays/vectoroscope.h"
#include "editor/pages/control_tags.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/preset_actions.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::LissajousPopup;

class Lissajous : public test::EditorRig {
 protected:
  // Looked up by its tag on every call and not kept, so that after a rebuild the tests read the
  // popup the scene then holds. The cast to a reference throws if the tagged control is of another
  // type.
  LissajousPopup& Popup() {
    return dynamic_cast<LissajousPopup&>(
        *editor->GetScene().Root().FindByTag(static_cast<int>(editor::ControlTag::LissajousPopup)));
  }
  editor::Vectoroscope& Scope() { return dynamic_cast<editor::Vectoroscope&>(*editor->Controls().header.vectoroscope); }
};

TEST_F(Lissajous, TheVectoroscopeOpensThePopupWhichIsDraggedInsideTheWindowAndClosed) {
  ASSERT_EQ(Scope().Bounds(), ui::Rect(275, 4, 331, 60));
  EXPECT_TRUE(Popup().IsHidden());
  user.Click(Scope());
  ASSERT_FALSE(Popup().IsHidden());
  const ui::Rect first = Popup().Bounds();
  // Grabs the title bar just below the top edge and pulls far beyond the window; the popup must
  // stop with its right and bottom edges on the window's and keep its width.
  user.Drag({first.left + 40, first.top + 8}, {5000, 5000});
  const ui::Rect root = editor->GetScene().Root().Bounds();
  EXPECT_EQ(Popup().Bounds().right, root.right);
  EXPECT_EQ(Popup().Bounds().bottom, root.bottom);
  EXPECT_EQ(Popup().Bounds().Width(), first.Width());
  const ui::Rect moved = Popup().Bounds();
  // Nine pixels in from the top right corner lies the button that closes the popup.
  user.Click({moved.right - 9, moved.top + 9});
  EXPECT_TRUE(Popup().IsHidden());
  user.Click(Scope());
  EXPECT_EQ(Popup().Bounds(), moved) << "it opens again where it was";
  editor->Rebuild();
  EXPECT_FALSE(Popup().IsHidden()) << "and a new layout keeps it";
  EXPECT_EQ(Popup().Bounds(), moved);
}

TEST_F(Lissajous, NamesAHeldChordAndADetunedPairsBeat) {
  user.Click(Scope());
  host.NoteOn(60);
  host.NoteOn(64);
  host.NoteOn(67);
  PlayFrames(45);
  EXPECT_FALSE(Scope().Idle());
  const PitchTracker& chord = Popup().Watch().Tracker();
  ASSERT_EQ(chord.Mode(), PitchDisplay::kThreePitches) << Popup().Texts().pitch;
  // Notes 60, 64 and 67 in equal temperament from A = 440 Hz, for example 440 * 2^(-9/12) = 261.6.
  // The tolerance of 1.5 Hz is far below a semitone, which is about 15 Hz here.
  EXPECT_NEAR(chord.Value(0), 261.6, 1.5);
  EXPECT_NEAR(chord.Value(1), 329.6, 1.5);
  EXPECT_NEAR(chord.Value(2), 392.0, 1.5);
  EXPECT_NE(Popup().Texts().pitch.find(" \xc2\xb7 "), std::string::npos) << Popup().Texts().pitch;
  for (const int note : {60, 64, 67}) host.NoteOff(note);
  // The chord must have died away before the next note, or its pitches would mix with the pair
  // measured below.
  PlayFrames(90);
  EXPECT_TRUE(Scope().Idle()) << "the vectoroscope comes to rest in silence";

  // A beat of 3 Hz leaves the left channel at the note's 440 Hz and raises the right one to 443.
  host.Set(kBinaural, 3);
  host.NoteOn(69);
  PlayFrames(45);
  const PitchTracker& pair = Popup().Watch().Tracker();
  ASSERT_EQ(pair.Mode(), PitchDisplay::kLeftRight) << Popup().Texts().pitch;
  EXPECT_NEAR(pair.Value(0), 440, 1);
  EXPECT_NEAR(pair.Value(1), 443, 1);
  EXPECT_EQ(Popup().Texts().binaural, "Binaural 3.0 Hz");
  // Only the leading digits are matched, so the text may carry any value from 440 up to 450.
  EXPECT_NE(Popup().Texts().pitch.find("L 44"), std::string::npos) << Popup().Texts().pitch;
}

TEST_F(Lissajous, ChakraTonesThatAreOnAreNamedAndLightOnceHeard) {
  user.Click(Scope());
  const auto& tones = editor->Context().Links().chakraTones;
  EXPECT_EQ(Popup().Texts().chakra, "") << "no tone is on";
  // One tone is shown by name, frequency and its own colour, two by both frequencies in a shared
  // colour, and three by their count alone in that same colour.
  const struct {
    std::vector<int> on;
    std::string text;
    ui::Color colour;
  } cases[] = {
      {{4}, "Heart 369 Hz", ui::Rgb(80, 220, 120)},
      {{4, 7}, "Chakra 369 + 528 Hz", ui::Rgb(230, 220, 255)},
      {{4, 7, 9}, "3 chakras", ui::Rgb(230, 220, 255)},
  };
  for (const auto& c : cases) {
    // All tones are cleared first, so each case has exactly its own tones on, whatever the case
    // before left.
    for (int tone = 0; tone < kNumChakraTones; ++tone) tones.set(tone, false);
    for (const int tone : c.on) tones.set(tone, true);
    host.NoteOn(40);
    PlayFrames(45);
    EXPECT_EQ(Popup().Texts().chakra, c.text);
    EXPECT_EQ(Popup().Texts().chakraColour, c.colour) << c.text;
    for (const int tone : c.on) EXPECT_TRUE(Popup().ChakraLit(tone)) << c.text << " tone " << tone;
    EXPECT_TRUE(Popup().Texts().chakrasLit) << c.text;
    EXPECT_FALSE(Popup().ChakraLit(0)) << "a tone that is off never lights";
    host.NoteOff(40);
    // Long enough for the lights to go out, so those seen in the next case come from its own note.
    PlayFrames(60);
    EXPECT_FALSE(Popup().Texts().chakrasLit) << "silence puts the lights out: " << c.text;
  }
}

// In the silence the figure stands still, but the texts still name the settings as they are now: as the host turns
// them, as a new sound and its fade set them, and as an undo brings them back.
TEST_F(Lissajous, ASilentPopupShowsTheBinauralBeatAndTuningOfANewSound) {
  user.Click(Scope());
  host.NoteOn(69);
  PlayFrames(20);
  host.NoteOff(69);
  PlayFrames(90);
  // From here on no note is played, so every change of text below has to reach the popup without
  // sound to drive it.
  ASSERT_TRUE(Scope().Idle());
  (void)user.Screenshot();
  // The order matters, as each step starts from the state the last one left. Switching the tone on
  // keeps the beat and tuning set before it, Init clears all three, and the undo takes back only
  // the edit of 5 Hz, which returns the beat to off. The tuning is in cents: -100 is one semitone
  // down, 440 * 2^(-1/12) = 415.3 Hz.
  const struct {
    const char* step;
    std::function<void()> act;
    const char *binaural, *tuning, *chakra;
  } steps[] = {
      {"the host turns them",
       [&] {
         Set(kBinaural, 3);
         Set(kMasterTune, -100);
       },
       "Binaural 3.0 Hz", "A = 415.3 Hz", ""},
      {"a tone switched on", [&] { Synth().GetPerformance().Pads().SetChakraTone(4, true); }, "Binaural 3.0 Hz",
       "A = 415.3 Hz", "Heart 369 Hz"},
      {"Init from the menu", [&] { (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init"); },
       "Binaural off", "A = 440 Hz", ""},
      {"the editor's edit", [&] { Synth().EditParam(kBinaural, 5, ParamSource::Ui); }, "Binaural 5.0 Hz", "A = 440 Hz",
       ""},
      {"undone", [&] { Synth().Undo(); }, "Binaural off", "A = 440 Hz", ""},
  };
  for (const auto& s : steps) {
    s.act();
    PlayFrames(10);
    EXPECT_EQ(Popup().Texts().binaural, s.binaural) << s.step;
    EXPECT_EQ(Popup().Texts().tuning, s.tuning) << s.step;
    EXPECT_EQ(Popup().Texts().chakra, s.chakra) << s.step;
    // The texts must also be on screen, not just in the popup's state: what the frames repainted
    // has to equal the same area drawn whole.
    EXPECT_EQ(user.PixelsOffDrawnWhole(Popup().DrawArea()), 0) << s.step;
  }
}

TEST_F(Lissajous, ItsHeaderAndTextPanelFollowTheTheme) {
  user.Click(Scope());
  for (const editor::Theme theme : {editor::Theme::Dark, editor::Theme::Midnight, editor::Theme::Black}) {
    const editor::Palette palette(editor::LookSettings{.theme = static_cast<int>(theme)});
    // The palette changes while the popup is open, so it has to take the new colours without being
    // closed and opened again.
    editor->Context().SetPalette(palette);
    user.Frame();
    const ui::Image image = user.Screenshot();
    const ui::Rect r = Popup().Bounds();
    // One point lies in the title bar, left of the closing button, and one in the text panel near
    // the bottom left corner. Both are taken from the popup's bounds, so they move with it.
    const struct {
      ui::Point at;
      editor::Col col;
    } spots[] = {{{r.right - 30, r.top + 9}, editor::Col::Panel2}, {{r.left + 6, r.bottom - 8}, editor::Col::Panel1}};
    for (const auto& spot : spots) {
      const ui::Color seen = image.At(static_cast<int>(spot.at.x), static_cast<int>(spot.at.y));
      const ui::Color wanted = palette[spot.col];
      EXPECT_NEAR(seen.r, wanted.r, 2) << editor::ThemeName(static_cast<int>(theme));
      EXPECT_NEAR(seen.g, wanted.g, 2) << editor::ThemeName(static_cast<int>(theme));
      EXPECT_NEAR(seen.b, wanted.b, 2) << editor::ThemeName(static_cast<int>(theme));
    }
  }
}

// A sound alike in both channels draws its trace past the disc, as far as the level's envelope lets it reach, over the
// title bar and the text panel: the frames that follow draw it again there too, as drawing the window whole does.
TEST_F(Lissajous, ATraceReachingPastTheDiscIsDrawnAgainWhereverItReaches) {
  user.Click(Scope());
  host.NoteOn(48, 110);
  int worst = 0;
  for (int frame = 0; frame < 40; ++frame) {
    host.Render(768);
    user.Frame(test::UiDriver::kFrameMs);
    // This picture must be taken before everything is invalidated, as it holds what the partial
    // repaints have built up. No frame runs between the two, so both show the same moment of the
    // sound.
    const ui::Image kept = user.Screenshot();
    editor->GetScene().InvalidateAll();
    const ui::Image whole = user.Screenshot();
    const ui::Rect r = Popup().Bounds();
    int unlike = 0;
    for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
      for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x) {
        const ui::Color a = kept.At(x, y), b = whole.At(x, y);
        // A pixel counts once if its largest channel difference is above 2: differences of 1, 2
        // and 2 pass, while 0, 3 and 0 count.
        unlike += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 2;
      }
    // The worst frame is kept and not the last, since a later repaint may cover a stale pixel.
    // With a limit of 0, each of the 40 frames has to match.
    worst = std::max(worst, unlike);
  }
  EXPECT_LE(worst, 0) << "pixels of the view unlike its whole drawing";
  host.NoteOff(48);
}

}  // namespace
