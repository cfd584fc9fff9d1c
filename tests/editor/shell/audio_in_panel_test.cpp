/*
 * Checks when the audio-in panel shows, which depends on a stored preference, a window's
 * LayoutState and the audio-in mode. AudioInRules calls the rule functions on a bare LayoutState
 * and compares the answer and both fields afterwards; AudioInPanel reaches the same behaviour
 * through the menu, the host and the page tabs of a whole editor. The preference shows the panel
 * whatever the state says; with it off the window's state decides, and a hiding by the user lasts
 * until the mode goes off.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/header/history_button.h"
#include "editor/shell/audio_in_panel.h"
#include "editor/shell/layout_state.h"
#include "editor/widgets/tab_strip.h"
#include "files/library/preferences.h"
#include "shell_rig.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// The first three are values of audioInShown. kOff is also the mode that is off, beside the modes
// kVocoder and kHardTune.
constexpr int kUnset = -1, kOff = 0, kShown = 1, kVocoder = 4, kHardTune = 5;

struct PanelCase {
  bool preferred;
  int shown;
  bool userHid;
};

class AudioInRules : public testing::Test {
 protected:
  // Sets the preference anew for each case, so that no case depends on what the one before it
  // stored.
  LayoutState Given(const PanelCase& given) {
    (void)preferences.Set(preference::kShowAudioIn, given.preferred);
    return {.audioInShown = given.shown, .audioInUserHid = given.userHid};
  }

  // Declared before the preferences, which are built from its path.
  TempFolder data;
  Preferences preferences{data.Path()};
};

// Asking can write to the state, which is why it goes in by pointer. An undecided panel is settled
// as kShown under a mode and as kOff without one; with the preference on, or with -1 for the mode,
// nothing is written.
TEST_F(AudioInRules, ThePanelShowsForThePreferenceOrOnceAModeDecidesIt) {
  const struct {
    PanelCase given;
    int mode;
    bool shown;
    int shownAfter;
    bool userHidAfter;
  } cases[] = {
      {{true, kOff, true}, kOff, true, kOff, true},             // the preference answers alone
      {{false, kShown, false}, -1, true, kShown, false},        // asking decides nothing
      {{false, kUnset, false}, -1, false, kUnset, false},       //
      {{false, kUnset, false}, kVocoder, true, kShown, false},  // a mode shows an undecided panel
      {{false, kUnset, false}, kOff, false, kOff, false},       //
      {{false, kOff, true}, kVocoder, false, kOff, true},       // hidden by the user while the mode is on
      {{false, kShown, true}, kOff, false, kOff, false},        // no mode forgets the user's hiding
  };
  for (const auto& c : cases) {
    LayoutState state = Given(c.given);
    EXPECT_EQ(IsAudioInPanelShown(&state, preferences, c.mode), c.shown) << c.given.shown << " " << c.mode;
    EXPECT_EQ(state.audioInShown, c.shownAfter) << c.given.shown << " " << c.mode;
    EXPECT_EQ(state.audioInUserHid, c.userHidAfter) << c.given.shown << " " << c.mode;
  }
}

// What shows before the call picks the direction. A shown panel loses the preference and goes to
// kOff, and the hiding is remembered only under a mode. A hidden one comes back through the
// preference, without the state turning to kShown.
TEST_F(AudioInRules, TogglingHidesThePanelHereOrShowsItEverywhere) {
  const struct {
    PanelCase given;
    int mode;
    bool preferredAfter;
    int shownAfter;
    bool userHidAfter;
  } cases[] = {
      {{false, kShown, false}, kVocoder, false, kOff, true},  // hidden here, and remembered while the mode is on
      {{true, kUnset, false}, kOff, false, kOff, false},      // the preference goes off; no mode, nothing to remember
      {{true, kShown, false}, kVocoder, false, kOff, true},   //
      {{false, kOff, true}, kVocoder, true, kOff, true},      // a hidden panel is shown by the preference
      {{false, kUnset, false}, kOff, true, kOff, false},      //
  };
  for (const auto& c : cases) {
    LayoutState state = Given(c.given);
    ToggleAudioInPanel(&state, preferences, c.mode);
    EXPECT_EQ(preferences.Get(preference::kShowAudioIn), c.preferredAfter) << c.given.shown << " " << c.mode;
    EXPECT_EQ(state.audioInShown, c.shownAfter) << c.given.shown << " " << c.mode;
    EXPECT_EQ(state.audioInUserHid, c.userHidAfter) << c.given.shown << " " << c.mode;
  }
  // With no window state to change, the preference alone flips, even under a mode.
  for (const bool preferred : {false, true}) {
    (void)preferences.Set(preference::kShowAudioIn, preferred);
    ToggleAudioInPanel(nullptr, preferences, kVocoder);
    EXPECT_EQ(preferences.Get(preference::kShowAudioIn), !preferred);
  }
}

// The result tells whether what is seen changes, not whether the state does: with the preference
// on, kShown turns to kOff and the result is still false.
TEST_F(AudioInRules, AModeFromOutsideShowsThePanelUnlessTheUserHidIt) {
  const struct {
    PanelCase given;
    bool modeOn, autoShow;
    bool changed;
    int shownAfter;
    bool userHidAfter;
  } cases[] = {
      {{false, kShown, true}, false, false, true, kOff, false},   // no mode: hidden, and the hiding forgotten
      {{true, kShown, false}, false, true, false, kOff, false},   // the preference keeps it shown
      {{false, kUnset, false}, true, true, true, kShown, false},  //
      {{false, kOff, false}, true, true, true, kShown, false},    //
      {{false, kOff, true}, true, true, false, kOff, true},       // the user hid it
      {{true, kUnset, false}, true, true, false, kOff, false},    // shown by the preference already
      {{false, kUnset, false}, true, false, false, kOff, false},  // the editor's own choice decides nothing
      {{false, kShown, false}, true, false, false, kShown, false},
  };
  for (const auto& c : cases) {
    LayoutState state = Given(c.given);
    EXPECT_EQ(SyncAudioInPanel(state, preferences, c.modeOn, c.autoShow), c.changed) << c.given.shown;
    EXPECT_EQ(state.audioInShown, c.shownAfter) << c.given.shown << " " << c.modeOn << c.autoShow;
    EXPECT_EQ(state.audioInUserHid, c.userHidAfter) << c.given.shown << " " << c.modeOn << c.autoShow;
  }
}

/// Counts the layouts of the pages, each of which holds one control.
class AudioInPanel : public ShellRig {
 protected:
  void SetUp() override {
    for (int page = 0; page < Pages::kCount; ++page) {
      TabPage& tab = Controls().pages.Page(page);
      tab.Add<ui::Control>(ui::Rect(10, 100, 20, 110));
      tab.SetLayout([this, page](TabPage&, const ui::Rect& area) {
        EXPECT_EQ(area, Pages::kPageRect);
        ++layouts[page];
      });
    }
  }
  Preferences& Stored() { return Synth().UserPreferences().Stored(); }
  /// As a preset or the host's automation would.
  void SetModeFromOutside(int mode) {
    // The new mode needs a played block, an idle call and a frame, in this order, before a test
    // looks at the panel.
    host.Set(kAudioInMode, mode);
    Play();
    host.Idle();
    user->Frame();
  }
  // Leaves the menu open and returns a reference to one of its items, so callers must read it
  // before they close the menu.
  const ui::MenuItem& MenuEntry() {
    user->Click(*Controls().header.menu);
    const auto& entries = user->OpenMenu()->items;
    return *std::ranges::find(entries, std::string("Show Audio In Panel"), &ui::MenuItem::text);
  }
  bool Checked() {
    // Copied first, because the entry belongs to the menu that Escape closes.
    const bool checked = MenuEntry().checked;
    user->PressKey(ui::Key::Escape);
    return checked;
  }
  // MenuEntry is called only to open the menu that the choice is then made from.
  void Toggle() {
    (void)MenuEntry();
    user->ChooseMenuItem({"Show Audio In Panel"});
  }

  // Counted from the start of a test and not reset between its steps.
  int layouts[Pages::kCount] = {};
};

TEST_F(AudioInPanel, TheMenuShowsThePanelForEveryWindowAndHidesItForThisOne) {
  EXPECT_FALSE(Checked());
  Toggle();
  EXPECT_TRUE(Stored().Get(preference::kShowAudioIn));
  EXPECT_TRUE(Checked());
  for (int page = 0; page < Pages::kCount; ++page) EXPECT_EQ(layouts[page], 1) << page;
  Toggle();
  EXPECT_FALSE(Stored().Get(preference::kShowAudioIn));
  EXPECT_FALSE(Checked());
}

TEST_F(AudioInPanel, AModeFromAPresetShowsThePanelUntilTheUserHidesIt) {
  SetModeFromOutside(kVocoder);
  EXPECT_EQ(layouts[0], 1);
  EXPECT_TRUE(Checked());
  EXPECT_FALSE(Stored().Get(preference::kShowAudioIn));
  Toggle();
  EXPECT_FALSE(Checked());
  // Going from one mode to another is not going through kOff, so the user's hiding still holds.
  SetModeFromOutside(kHardTune);
  EXPECT_FALSE(Checked());
  SetModeFromOutside(kOff);
  SetModeFromOutside(kVocoder);
  // Checked would close the menu, which has to stay open for the screenshot.
  EXPECT_TRUE(MenuEntry().checked);
  user->Screenshot("audio-in-menu");
}

TEST_F(AudioInPanel, AHiddenVoicePageCatchesUpWhenItShows) {
  user->Click(Controls().pages.Tabs().TabCell(2).Centre());
  SetModeFromOutside(kVocoder);
  // With another tab in front the change is only noted in voicePageNeedsLayout; the layout waits
  // until page 0 shows.
  EXPECT_EQ(layouts[0], 0);
  EXPECT_TRUE(LayoutStateFor(editor->Context()).voicePageNeedsLayout);
  user->Click(Controls().pages.Tabs().TabCell(0).Centre());
  EXPECT_EQ(layouts[0], 1);
  EXPECT_FALSE(LayoutStateFor(editor->Context()).voicePageNeedsLayout);
  // With the note cleared, leaving the page and coming back lays nothing out again.
  user->Click(Controls().pages.Tabs().TabCell(2).Centre());
  user->Click(Controls().pages.Tabs().TabCell(0).Centre());
  EXPECT_EQ(layouts[0], 1);
}

}  // namespace
}  // namespace test
