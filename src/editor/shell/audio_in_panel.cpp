/*
 * Decides whether a window shows its audio-input panel, from a preference and the window's own
 * record. The preference is tested first and wins; without it the record counts. Asking can also
 * write the record, as an undecided value is settled from the mode, and the menu's switch asks
 * before it flips anything.
 */
#include "editor/shell/audio_in_panel.h"

#include "editor/shell/layout_state.h"
#include "files/library/preferences.h"

namespace {

constexpr int kUndecided = -1, kHidden = 0, kShown = 1;

bool Visible(const LayoutState& state, const Preferences& preferences) {
  return preferences.Get(preference::kShowAudioIn) || state.audioInShown == kShown;
}

}  // namespace

bool IsAudioInPanelShown(LayoutState* state, const Preferences& preferences, int mode) {
  if (preferences.Get(preference::kShowAudioIn)) return true;
  if (!state) return false;
  if (mode < 0) return state->audioInShown == kShown;
  if (state->audioInShown == kUndecided) state->audioInShown = mode != 0 ? kShown : kHidden;
  if (mode != 0) return state->audioInShown == kShown;
  // Mode 0 also forgets that the user hid the panel, so a later automatic show works again.
  state->audioInShown = kHidden;
  state->audioInUserHid = false;
  return false;
}

void ToggleAudioInPanel(LayoutState* state, Preferences& preferences, int mode) {
  const bool preferred = preferences.Get(preference::kShowAudioIn);
  if (!state) {
    (void)preferences.Set(preference::kShowAudioIn, !preferred);
    return;
  }
  if (!IsAudioInPanelShown(state, preferences, mode)) {
    (void)preferences.Set(preference::kShowAudioIn, true);
    return;
  }
  // With the preference left on, hiding in the record alone would change nothing on screen.
  if (preferred) (void)preferences.Set(preference::kShowAudioIn, false);
  state->audioInShown = kHidden;
  if (mode != 0) state->audioInUserHid = true;
}

bool SyncAudioInPanel(LayoutState& state, const Preferences& preferences, bool modeOn, bool autoShow) {
  // Read before the record changes: with the preference on, both readings are true and the result
  // is false.
  const bool before = Visible(state, preferences);
  if (!modeOn) {
    state.audioInShown = kHidden;
    state.audioInUserHid = false;
  } else if (autoShow && !preferences.Get(preference::kShowAudioIn) && !state.audioInUserHid) {
    state.audioInShown = kShown;
  } else if (state.audioInShown == kUndecided) {
    state.audioInShown = kHidden;
  }
  return Visible(state, preferences) != before;
}
