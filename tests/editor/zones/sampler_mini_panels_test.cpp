/*
 * Checks the sampler page's small panels: the key range boxes, the tweak pop-up and the name
 * label. One display kind serves them all, and the index passed to Display picks the panel. The
 * tests work them with the pointer and compare the result with the synth's parameters or the
 * panel's own state. Parameter changes and instrument loads need frames, and for loads the host's
 * idle calls too, before the panels are read.
 */
#include "editor/zones/sampler_mini_panels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/fxdisplays/editor_rig.h"
#include "editor/widgets/knob.h"
#include "model/params/param_ids.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "support/instrument_fixtures.h"
#include "support/temp_folder.h"

namespace {

using editor::DisplayKind;
using editor::KeyRangeBox;
using editor::SamplerMiniPanels;
using editor::TweakPortal;

class SamplerMiniPanelsTest : public test::EditorRig {
 protected:
  // The oscillator counts from 0 here, so Box(1, ...) edits the kOsc2 parameters. A display of
  // another type casts to null, which the tests check before use.
  KeyRangeBox* Box(int osc, bool top, const ui::Rect& bounds) {
    return dynamic_cast<KeyRangeBox*>(
        Display(DisplayKind::SamplerMiniPanel, SamplerMiniPanels::KeyRangeBox(osc, top), bounds));
  }
  int Plain(ParamId id) { return static_cast<int>(std::lround(Synth().Params().Get(id))); }
};

TEST_F(SamplerMiniPanelsTest, AKeyRangeEndNeverPassesTheOther) {
  KeyRangeBox* low = Box(1, false, {100, 100, 150, 120});
  KeyRangeBox* high = Box(1, true, {160, 87, 210, 120});
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->Key(), 0);
  EXPECT_EQ(high->Key(), 127);
  user.Wheel(high->Bounds().Centre(), -1);
  EXPECT_EQ(Plain(kOsc2KeyHi), 126);
  Set(kOsc2KeyHi, 60);
  // A key takes 6 px of drag. From key 0 this asks for key 80, past the upper end just set to 60,
  // so the lower end stops at 60.
  user.Drag({125, 110}, {125, 110 - 6 * 80});  // 80 keys up, held at the top key
  EXPECT_EQ(Plain(kOsc2KeyLo), 60);
  user.Drag({125, 110}, {125, 110 + 6 * 10});
  EXPECT_EQ(Plain(kOsc2KeyLo), 50);
  // A click opens the menu, where keys past the other end are disabled.
  user.Click(low->Bounds().Centre());
  // Octaves start at C-1 = 0, so C3 is (3 + 1) * 12 = 48, below the upper end at 126 and therefore
  // enabled.
  user.ChooseMenuItem({"Octave 3", "C3"});
  EXPECT_EQ(Plain(kOsc2KeyLo), 48);
  user.RightClick(high->Bounds().Centre());
  user.ChooseMenuItem({"Full range (top key G9)"});
  EXPECT_EQ(Plain(kOsc2KeyHi), 127);
  user.Screenshot("key-range");
}

TEST_F(SamplerMiniPanelsTest, AKeyRangeDragCountsItsFirstPixels) {
  KeyRangeBox* low = Box(1, false, {100, 100, 150, 120});
  ASSERT_NE(low, nullptr);
  // A slow hand moves a pixel at a time: the pixels before the drag threshold still count.
  struct Case {
    ui::Modifiers mods;
    int pixelsUp, keysUp;
  } cases[] = {{{}, 6, 1}, {{}, 12, 2}, {{}, 17, 2}, {ui::kShift, 18, 1}, {ui::kShift, 54, 3}};
  // A key takes 6 px, or 18 px with Shift, and a part of a key is dropped: 17 px gives 2 keys. If
  // the pixels before the threshold were lost, the 6 px case would give 0.
  for (const Case& c : cases) {
    Set(kOsc2KeyLo, 40);
    const ui::Point at = low->Bounds().Centre();
    user.Press(at, c.mods);
    // One move per pixel matters: a single jump would cross the threshold at once and not show
    // whether the early pixels are kept.
    for (int y = 1; y <= c.pixelsUp; ++y) user.MoveTo({at.x, at.y - y}, c.mods);
    user.Release(c.mods);
    EXPECT_EQ(Plain(kOsc2KeyLo), 40 + c.keysUp) << c.pixelsUp << " px, shift " << c.mods.shift;
  }
}

TEST_F(SamplerMiniPanelsTest, TheTweakPortalFollowsTheBoundOscillatorsAndStaysInItsArea) {
  auto* portal =
      dynamic_cast<TweakPortal*>(Display(DisplayKind::SamplerMiniPanel, SamplerMiniPanels::kTweakPortal, {}));
  ASSERT_NE(portal, nullptr);
  portal->SetArea({100, 100, 900, 700});
  EXPECT_FALSE(portal->IsVisible());
  // At 0 the granular row is bound to no oscillator: it shows oscillator 1's knobs and says in its
  // title that the bind is off.
  Set(kSampGranularOsc, 0);
  portal->Toggle();
  user.Frame();
  ASSERT_TRUE(portal->IsVisible());
  EXPECT_EQ(portal->Width(), 540);
  EXPECT_EQ(portal->RowTitle(0), "GRANULAR  (OSC 1)  — bind Off");
  EXPECT_EQ(portal->KnobParam(1), ParamId(1030));
  // The bound value counts oscillators from 1. Knob 1 moves from parameter 1030 for oscillator 1
  // to 1032 for oscillator 3, and the title loses its note.
  Set(kSampGranularOsc, 3);
  Set(kSampUnisonOsc, 2);
  user.Frame();
  EXPECT_EQ(portal->RowTitle(0), "GRANULAR  (OSC 3)");
  EXPECT_EQ(portal->KnobParam(0), ParamId(19));
  EXPECT_EQ(portal->KnobParam(1), ParamId(1032));
  EXPECT_EQ(portal->KnobParam(7), ParamId(64));
  EXPECT_EQ(portal->KnobParam(27), ParamId(17));
  user.Screenshot("tweak-portal");
  // Dragged by its title bar past the edge, it stops there.
  const ui::Point title{portal->Bounds().left + 60, portal->Bounds().top + 8};
  // The drag asks for 500 px up and left, but the pop-up stops with its corner at the area's
  // corner, (100, 100).
  user.Drag(title, {title.x - 500, title.y - 500});
  EXPECT_EQ(portal->Position(), ui::Point(100, 100));
  // The close button lies 10 px in from the top right corner.
  user.Click({portal->Bounds().right - 10, portal->Bounds().top + 10});
  EXPECT_FALSE(portal->IsVisible());
  // An area too narrow for the full 540 shrinks the pop-up: 300 px leaves it 280 wide.
  portal->SetArea({0, 0, 300, 600});
  EXPECT_EQ(portal->Width(), 280);
}

// Closed, the pop-up's knobs lie where it will open, so that the caps they make while the window rests are those its
// opening shows; once the user has moved it, where it was left.
TEST_F(SamplerMiniPanelsTest, TheClosedTweakPortalLaysItsKnobsOutWhereItWillOpen) {
  auto* portal =
      dynamic_cast<TweakPortal*>(Display(DisplayKind::SamplerMiniPanel, SamplerMiniPanels::kTweakPortal, {}));
  ASSERT_NE(portal, nullptr);
  const auto knobBounds = [portal] {
    std::vector<ui::Rect> bounds;
    for (const editor::Knob* knob : portal->All<editor::Knob>()) bounds.push_back(knob->Bounds());
    return bounds;
  };
  // The first round opens the pop-up where it has never been moved. It ends by dragging it 37 px
  // left and 21 px down and closing it, so the second round checks the place where it was left.
  for (const bool moved : {false, true}) {
    portal->SetArea({100, 100, 900, 700});
    ASSERT_FALSE(portal->IsVisible());
    const std::vector<ui::Rect> closed = knobBounds();
    ASSERT_EQ(closed.size(), 28u);
    // Knobs that were never laid out could have empty bounds both closed and open, and the
    // comparison below would then prove nothing.
    for (const ui::Rect& bounds : closed) EXPECT_GT(bounds.Width(), 1) << (moved ? "moved" : "first");
    portal->Toggle();
    user.Frame();
    ASSERT_TRUE(portal->IsVisible());
    EXPECT_EQ(knobBounds(), closed) << (moved ? "after a move" : "at the first opening");
    const ui::Point title{portal->Bounds().left + 60, portal->Bounds().top + 8};
    user.Drag(title, {title.x - 37, title.y + 21});
    user.Click({portal->Bounds().right - 10, portal->Bounds().top + 10});
  }
}

TEST_F(SamplerMiniPanelsTest, TheNameOfAFileOfSeveralInstrumentsListsThemToLoadAnother) {
  auto* label = dynamic_cast<editor::SamplerNameLabel*>(
      Display(DisplayKind::SamplerMiniPanel, SamplerMiniPanels::kNameLabel, {100, 100, 400, 124}));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), "(no sample)");
  user.Click(label->Bounds().Centre());  // a plain name opens nothing
  EXPECT_EQ(user.OpenMenu(), nullptr);
  test::TempFolder folder;
  const std::string file = folder.Write("Two.sf2", test::SoundFont());
  ASSERT_TRUE(Synth().Instruments().StartInstrumentLoad(file));
  SamplerEditing& sampler = Synth().Editing();
  // The load finishes some time after it is started, so the host's idle work and the frames are
  // run until the label knows both instruments. The 400 turns bound the wait, and the check after
  // the loop reports a load that never came.
  for (int i = 0; i < 400 && label->InstrumentCount() < 2; ++i) {
    host.Idle();
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(label->InstrumentCount(), 2);
  EXPECT_EQ(label->Name(), "Two.sf2");
  // With exactly two instruments, numbered 0 and 1, 1 - current is the other one.
  const int current = sampler.CurrentSubInstrument();
  const std::string other = sampler.SubInstrumentName(1 - current);
  user.Click(label->Bounds().Centre());
  user.ChooseMenuItem({other});
  // Choosing from the menu also takes effect later, so the wait is repeated until the current
  // instrument changes.
  for (int i = 0; i < 400 && sampler.CurrentSubInstrument() == current; ++i) {
    host.Idle();
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(sampler.CurrentSubInstrument(), 1 - current);
}

}  // namespace
