#pragma once

class Preferences;
struct LayoutState;

// Whether the voice page shows its audio-input panel. The preference shows it in every window; without it a window
// shows the panel while an input mode is on, unless the user hid it there. `state` is the window's layout record, null
// where there is no editor.

/// The panel's visibility for the value of "Audio In Mode". A negative mode asks without deciding anything.
bool IsAudioInPanelShown(LayoutState* state, const Preferences& preferences, int mode);
/// The menu's switch: hides a shown panel (remembering it while the mode is on), and shows a hidden one everywhere.
void ToggleAudioInPanel(LayoutState* state, Preferences& preferences, int mode);
/// Follows a change of the input mode; `autoShow` shows the panel for a mode that came from outside the editor, unless
/// the user hid it. True when the panel's visibility changed, and the voice page must be laid out again.
bool SyncAudioInPanel(LayoutState& state, const Preferences& preferences, bool modeOn, bool autoShow);
