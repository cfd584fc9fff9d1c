#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/fxdisplays/peak_meters.h"
#include "editor/keys/mini_keys.h"
#include "editor/modsources/env_editor.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/pages/display_kind.h"
#include "editor/pages/display_registry.h"
#include "editor_rig.h"
#include "model/effects/fx_id.h"
#include "model/effects/fx_sends.h"

namespace {

/// A display that the tick marked, and whether the picture then drawn showed something new in it; and the marks that
/// reached a part of it that stays as it is.
struct Watched {
  std::string name;
  ui::Control* control;
  std::vector<ui::Color> last;
  int marks = 0, unchanged = 0;
  ui::Rect still{};
  int stillMarks = 0;
};

/// The window's pixels inside `area`.
std::vector<ui::Color> PixelsIn(const ui::Image& image, const ui::Rect& area) {
  std::vector<ui::Color> pixels;
  for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
    for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) pixels.push_back(image.At(x, y));
  return pixels;
}

/// A display made for a page, by its kind and index, and where it is placed.
struct Placed {
  const char* name;
  editor::DisplayKind kind;
  int index;
  ui::Rect bounds;
};

class LiveMarks : public test::EditorRig {
 protected:
  /// Plays that many frames of 16 ms as the program does, taking a picture after each, and counts the marks of each
  /// display that left its pixels as they were.
  void Watch(std::vector<Watched>& displays, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      host.Render(768);
      user.Frame(test::UiDriver::kFrameMs);
      std::vector<bool> marked;
      const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
      for (Watched& display : displays) {
        marked.push_back(user.Marked(*display.control));
        display.stillMarks +=
            std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& rect) { return rect.Intersects(display.still); });
      }
      const ui::Image picture = user.Screenshot();
      for (size_t i = 0; i < displays.size(); ++i) {
        std::vector<ui::Color> pixels = PixelsIn(picture, displays[i].control->Bounds());
        if (marked[i]) {
          ++displays[i].marks;
          displays[i].unchanged += pixels == displays[i].last;
        }
        displays[i].last = std::move(pixels);
      }
    }
  }

  /// The on-screen keyboard, with the first page shown; null when none shows.
  const MiniKeys* KeyboardOfTheFirstPage() {
    editor->Controls().pages.Show(0);
    const MiniKeys* keys = nullptr;
    for (const MiniKeys* each : editor->GetScene().Root().All<MiniKeys>())
      if (each->IsVisible()) keys = each;
    return keys;
  }

  /// The displays, alone on a page that shows: what the page holds is hidden.
  std::vector<Watched> AloneOnThePage(std::span<const Placed> placed, int pageIndex = 0) {
    editor->Controls().pages.Show(pageIndex);
    ui::Control& page = editor->Controls().pages.Page(pageIndex);
    for (const auto& child : page.Children()) child->SetHidden(true);
    std::vector<Watched> displays;
    for (const Placed& p : placed) {
      ui::Control* display = editor::AddDisplay(editor->Context(), page, p.kind, p.index);
      if (display) display->SetBounds(p.bounds);
      EXPECT_NE(display, nullptr) << p.name;
      if (display) displays.push_back({p.name, display, {}});
    }
    return displays;
  }

  /// A note held for `heldFrames` and watched for `afterFrames` after it, each mark counted that drew what was there.
  void ExpectEachMarkShowsSomethingNew(std::vector<Watched>& displays, int heldFrames, int afterFrames) {
    Watch(displays, 30);
    for (Watched& display : displays) display.marks = display.unchanged = display.stillMarks = 0;
    host.NoteOn(60, 110);
    Watch(displays, heldFrames);
    host.NoteOff(60);
    Watch(displays, afterFrames);
    for (const Watched& display : displays) {
      EXPECT_EQ(display.unchanged, 0) << display.name << ": " << display.unchanged << " of " << display.marks
                                      << " marks drew what it showed before";
      EXPECT_EQ(display.stillMarks, 0) << display.name << ": a part that stays as it is was marked";
    }
  }
};

// A note played and let go, and the header's live displays watched until long after its sound has gone: the
// goniometer's figure as the output falls silent, the scope's spectrum as its last bins sink below a pixel, and the
// quality box's load, which moves by less than the whole percents it shows.
TEST_F(LiveMarks, TheHeadersDisplaysMarkThemselvesOnlyWhenTheirPictureChanges) {
  const auto& header = editor->Controls().header;
  int look = 0;
  editor->Context().Links().quality.loadPercent = [&look] { return 20 + 0.1f * (++look % 5); };
  std::vector<Watched> displays = {{"the goniometer", header.vectoroscope, {}},
                                   {"the scope", header.scope, {}},
                                   {"the quality box", header.quality, {}}};
  ExpectEachMarkShowsSomethingNew(displays, 60, 500);
  for (const Watched& display : displays) EXPECT_GE(display.marks, 2) << display.name;
}

// The pages' meters and the EQ's spectrum, alone on their page, through a note held and long after it: a steady sound
// moves their bars by less than they draw, after it they fall to rest, and the spectrum draws a new picture at a pace
// of its own. The output's two small meters take the same peaks, and a page shows only one of them.
TEST_F(LiveMarks, ThePagesMetersMarkThemselvesOnlyWhenTheirPictureChanges) {
  const Placed meters[] = {
      {"the MASTER card's meter", editor::DisplayKind::LevelMeter, -1, {10, 100, 150, 260}},
      {"the FX page's lanes", editor::DisplayKind::LevelMeter, -2, {160, 100, 360, 130}},
      {"the distortion's bands",
       editor::DisplayKind::GainReductionMeter,
       FxIndex(FxId::Distortion),
       {400, 100, 450, 200}},
      {"the compressor's trace", editor::DisplayKind::GainReductionTrace, 0, {460, 100, 490, 200}},
      {"the modulation sources' meters", editor::DisplayKind::ModSourceMeters, 0, {500, 100, 800, 300}},
      {"the EQ's graph", editor::DisplayKind::EqDisplay, 0, {100, 320, 502, 540}},
  };
  const Placed voiceBars[] = {{"the VOICE page's bars", editor::DisplayKind::LevelMeter, -3, {370, 100, 384, 180}}};
  for (const std::span<const Placed> round : {std::span<const Placed>(meters), std::span<const Placed>(voiceBars)}) {
    std::vector<Watched> displays = AloneOnThePage(round);
    ExpectEachMarkShowsSomethingNew(displays, 120, 400);
    for (const Watched& display : displays) display.control->SetHidden(true);
  }
}

// The effects' displays, alone on their page, their effects on the master bus, through a note held and long after it.
TEST_F(LiveMarks, TheEffectsDisplaysMarkThemselvesOnlyWhenTheirPictureChanges) {
  Set(kFxAllOn, 1);
  for (const FxId fx : {FxId::Distortion, FxId::Compressor, FxId::Chorus, FxId::Phaser}) {
    const FxSendInfo& sends = *FindFxSends(fx);
    Set(sends.onSwitch, 1);
    Set(sends.masterSwitch, 1);
  }
  const Placed effects[] = {
      {"the distortion's curve", editor::DisplayKind::DistortionDisplay, 0, {10, 100, 150, 200}},
      {"the distortion's bands", editor::DisplayKind::DistortionDisplay, 2, {160, 100, 360, 200}},
      {"the compressor's display", editor::DisplayKind::CompressorDisplay, 0, {370, 100, 474, 164}},
      {"the chorus's preview", editor::DisplayKind::EffectPreview, FxIndex(FxId::Chorus), {10, 300, 210, 370}},
      {"the phaser's preview", editor::DisplayKind::EffectPreview, FxIndex(FxId::Phaser), {220, 300, 420, 370}},
  };
  // The effects page shows, which has the effects' meters read.
  Set(kChorusMix, 0.8);
  Set(kPhaserMix, 0.8);
  std::vector<Watched> displays = AloneOnThePage(effects, editor::PageIndex(editor::PageKind::Fx));
  ExpectEachMarkShowsSomethingNew(displays, 120, 400);
}

// A note held long and let go, with the effects that light these displays on the master bus: the distortion's curve
// lit by a steady sound, the limiter's single meter under a steady reduction, the figure's chakra point glowing and the
// Lissajous view, whose title stays as it is beside the trace and whose figure falls to a dot after the sound. The
// figure's pulse lights only its points, which lie along its middle.
TEST_F(LiveMarks, TheSteadyDisplaysMarkThemselvesOnlyWhenTheirPictureChanges) {
  Set(kFxAllOn, 1);
  const FxSendInfo& distortion = *FindFxSends(FxId::Distortion);
  Set(distortion.onSwitch, 1);
  Set(distortion.masterSwitch, 1);
  Set(kDistMix, 1);
  Set(kTeslaDist, 0.5);
  Set(kLimMix, 1);
  Set(kLimCeiling, -18);
  const Placed steady[] = {
      {"the distortion's curve", editor::DisplayKind::DistortionDisplay, 0, {10, 100, 150, 200}},
      {"the limiter's meter", editor::DisplayKind::GainReductionMeter, FxIndex(FxId::Limiter), {160, 100, 190, 200}},
      {"the figure", editor::DisplayKind::ChakraFigure, 0, {240, 100, 320, 300}},
      {"the Lissajous view", editor::DisplayKind::LissajousPopup, 0, {400, 100, 600, 326}},
  };
  std::vector<Watched> displays = AloneOnThePage(steady, editor::PageIndex(editor::PageKind::Fx));
  ASSERT_EQ(displays.size(), std::size(steady));
  displays[2].still = {240, 100, 248, 300};
  displays[3].control->SetHidden(false);
  // The note's trace rises past the disc over the middle of the title bar, whose end beside the figure stays as it is.
  displays[3].still = {400, 100, 424, 118};
  editor->Context().Links().chakraTones.set(4, true);
  ExpectEachMarkShowsSomethingNew(displays, 240, 300);
  for (const Watched& display : displays) EXPECT_GE(display.marks, 2) << display.name;
}

// The output's small meters under a drone's level, which wavers and creeps by far less than a pixel: alone, where the
// bar ends under its held peak's line, and under a peak struck again every 1.2 s, held above it. Each mark shows.
TEST_F(LiveMarks, ThePeakMetersUnderACreepingLevelMarkOnlyMovesThatShow) {
  editor->Controls().pages.Show(0);
  ui::Control& page = editor->Controls().pages.Page(0);
  for (const auto& child : page.Children()) child->SetHidden(true);
  const auto creeping = [this](bool struck) {
    return [this, struck] {
      const int64_t step = editor->GetScene().NowMs() / kLiveDisplayPeriodMs;
      const float db =
          struck && step % 36 == 0 ? -6 : -20 + 0.0002f * static_cast<float>(step % 4000) + 0.001f * (step % 2);
      const float peak = std::pow(10.0f, db / 20);
      return StereoPeak{peak, peak};
    };
  };
  const struct {
    const char* name;
    editor::PeakMeter::Look look;
    bool struck;
    ui::Rect bounds;
  } meters[] = {{"the bars", editor::PeakMeter::Look::Bars, false, {370, 100, 384, 180}},
                {"the bars under a peak", editor::PeakMeter::Look::Bars, true, {390, 100, 404, 180}},
                {"the lanes", editor::PeakMeter::Look::Lanes, false, {420, 100, 620, 130}},
                {"the lanes under a peak", editor::PeakMeter::Look::Lanes, true, {420, 140, 620, 170}}};
  std::vector<Watched> displays;
  for (const auto& m : meters)
    displays.push_back(
        {m.name, &page.Add<editor::PeakMeter>(editor->Context(), m.bounds, m.look, creeping(m.struck)), {}});
  host.NoteOn(60, 100);  // the meters follow their source while the instrument sounds
  Watch(displays, 600);
  for (const Watched& display : displays) {
    EXPECT_EQ(display.unchanged, 0) << display.name << ": " << display.unchanged << " of " << display.marks
                                    << " marks drew what it showed before";
    EXPECT_GE(display.marks, 2) << display.name;
  }
}

// A note held as a drone, the voice page as it shows, and then the Lissajous view over it: frames come at uneven times
// and the host plays in small blocks, as in a program, and each rectangle drawn shows something new there. The steady
// level leaves the peak bars' ends under their held peaks' lines, and the envelopes' playheads stand still at their
// sustain. Then a low note, played by a sound card whose blocks are longer than a frame: a frame may find no new sound.
TEST_F(LiveMarks, UnderADroneEachRectangleDrawnShowsSomethingNew) {
  editor->Context().Links().quality.loadPercent = [] { return 20.0f; };
  uint32_t seed = 1;
  int block = 256;
  double owed = 0;
  const auto frame = [&] {
    seed = seed * 1103515245u + 12345u;
    const int ms = 10 + static_cast<int>((seed >> 16) % 14);
    for (owed += ms * 48; owed >= block; owed -= block) host.Render(block);
    user.Frame(ms);
  };
  auto* lissajous = dynamic_cast<editor::LissajousPopup*>(editor->Controls().overlays.lissajous);
  ASSERT_NE(lissajous, nullptr);
  const struct {
    const char* shown;
    int note, block;
    bool lissajous;
  } rounds[] = {{"the voice page", 60, 256, false},
                {"the Lissajous view", 60, 256, true},
                {"the voice page, a low note in long blocks", 48, 1024, false}};
  for (const auto& [shown, note, blockFrames, overlay] : rounds) {
    block = blockFrames;
    host.NoteOn(note, 100);
    if (lissajous->IsHidden() == overlay) lissajous->Toggle();
    for (int i = 0; i < 200; ++i) frame();
    ui::Image last = user.Screenshot();
    std::map<std::string, int> unchanged;
    for (int i = 0; i < 400; ++i) {
      frame();
      const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
      ui::Image now = user.Screenshot();
      for (const ui::Rect& r : dirty.Rects())
        if (PixelsIn(now, r) == PixelsIn(last, r)) {
          // Named by the smallest control in sight under its middle.
          const ui::Control* under = &editor->GetScene().Root();
          for (const ui::Control* control : editor->GetScene().Root().All<ui::Control>())
            if (control->IsVisible() && control->Bounds().Contains(r.Centre()) &&
                control->Bounds().Width() * control->Bounds().Height() <
                    under->Bounds().Width() * under->Bounds().Height())
              under = control;
          ++unchanged[typeid(*under).name()];
        }
      last = std::move(now);
    }
    for (const auto& [name, count] : unchanged)
      ADD_FAILURE() << shown << ": " << count << " rectangles drawn showed what was there, around " << name;
    host.NoteOff(note);
  }
}

// A chord on a keyboard of many keys: each key it lights or lets go is drawn again with its glow, not the keyboard
// whole, and the keyboard then shows what it shows drawn whole.
TEST_F(LiveMarks, AChordDrawsAgainOnlyTheKeysItLightsOrLetsGo) {
  const MiniKeys* keys = KeyboardOfTheFirstPage();
  ASSERT_NE(keys, nullptr);
  const ui::Rect keyboard = keys->Bounds();
  PlayFrames(5);
  user.Screenshot();
  const int chord[] = {60, 64, 67};
  for (const bool down : {true, false}) {
    for (const int note : chord) down ? host.NoteOn(note, 100) : host.NoteOff(note);
    host.Render(256);
    user.Frame(33);
    float marked = 0;
    const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    for (const ui::Rect& r : dirty.Rects())
      if (const ui::Rect in = r.Intersection(keyboard); !in.IsEmpty()) marked += in.Width() * in.Height();
    EXPECT_GT(marked, 0) << (down ? "pressed" : "let go");
    EXPECT_LT(marked, keyboard.Width() * keyboard.Height() / 8) << (down ? "pressed" : "let go");
    const ui::Image shown = user.Screenshot();
    editor->GetScene().InvalidateAll();
    EXPECT_TRUE(PixelsIn(shown, keyboard) == PixelsIn(user.Screenshot(), keyboard)) << (down ? "pressed" : "let go");
  }
}

// A chord on the computer keyboard lights its keys in the frame after the press, before the audio thread has played
// it, and the synthesizer's report of the keys it holds then changes nothing; each frame shows the keyboard as drawn
// whole.
TEST_F(LiveMarks, AChordOnTheComputerKeyboardShowsInTheFrameAfterThePress) {
  Synth().EditorState().piano.SetEnabled(true, {});
  const MiniKeys* keys = KeyboardOfTheFirstPage();
  ASSERT_NE(keys, nullptr);
  const ui::Rect keyboard = keys->Bounds();
  PlayFrames(5);
  user.Screenshot();
  // Z, C and B are C, E and G at the start octave.
  const ui::Key chord[] = {ui::Key('z'), ui::Key('c'), ui::Key('b')};
  const KeySet notes = KeySet().set(48).set(52).set(55);
  const auto keyboardAsDrawnWhole = [&](const char* when) {
    const ui::Image shown = user.Screenshot();
    editor->GetScene().InvalidateAll();
    EXPECT_TRUE(PixelsIn(shown, keyboard) == PixelsIn(user.Screenshot(), keyboard)) << when;
    return PixelsIn(shown, keyboard);
  };
  const std::vector<ui::Color> before = keyboardAsDrawnWhole("before");
  for (const ui::Key key : chord) editor->GetScene().Input().KeyDown({key, {}});
  user.Frame(test::UiDriver::kFrameMs);
  EXPECT_EQ(Synth().KeysToShow(), notes);
  EXPECT_TRUE(user.Marked(*keys));
  EXPECT_FALSE(keyboardAsDrawnWhole("pressed") == before) << "the keys are not lit before the audio thread plays them";
  // Played, the report holds the same keys.
  host.Render(256);
  EXPECT_EQ(Synth().GetPerformance().KeysToShow(), notes);
  user.Frame(test::UiDriver::kFrameMs);
  EXPECT_FALSE(user.Marked(*keys));
  keyboardAsDrawnWhole("played");
  for (const ui::Key key : chord) editor->GetScene().Input().KeyUp({key, {}});
  host.Render(256);
  user.Frame(test::UiDriver::kFrameMs);
  EXPECT_EQ(Synth().KeysToShow(), KeySet());
  EXPECT_TRUE(keyboardAsDrawnWhole("let go") == before);
}

// A note's playhead running along the envelopes of the page: once it shows, each step draws again the columns that its
// marker, its trail and the played curve's end cross, and the editors then show what they show drawn whole.
TEST_F(LiveMarks, APlayheadMovingOnDrawsAgainOnlyTheColumnsItCrosses) {
  editor->Controls().pages.Show(0);
  std::vector<const editor::EnvelopeEditor*> envelopes;
  for (const editor::EnvelopeEditor* each : editor->GetScene().Root().All<editor::EnvelopeEditor>())
    if (each->IsVisible()) envelopes.push_back(each);
  ASSERT_FALSE(envelopes.empty());
  PlayFrames(5);
  user.Screenshot();
  host.NoteOn(60, 100);
  int narrow = 0;
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 30) host.NoteOff(60);
    host.Render(1600);
    user.Frame(33);
    const ui::DirtyRegion dirty = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    for (const editor::EnvelopeEditor* envelope : envelopes) {
      const ui::Rect box = envelope->Bounds();
      float marked = 0;
      for (const ui::Rect& r : dirty.Rects())
        if (const ui::Rect in = r.Intersection(box); !in.IsEmpty()) marked += in.Width() * in.Height();
      narrow += marked > 0 && marked < box.Width() * box.Height() / 2;
    }
    const ui::Image shown = user.Screenshot();
    editor->GetScene().InvalidateAll();
    const ui::Image whole = user.Screenshot();
    for (const editor::EnvelopeEditor* envelope : envelopes)
      EXPECT_TRUE(PixelsIn(shown, envelope->Bounds()) == PixelsIn(whole, envelope->Bounds())) << "frame " << frame;
  }
  EXPECT_GT(narrow, 5);
}

}  // namespace
