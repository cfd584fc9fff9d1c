#pragma once

#include "editor/editor_context.h"

/// What the page layouts of one window keep between their runs, and across a rebuild of its controls.
struct LayoutState {
  /// Whether this window shows the voice page's audio-input panel: -1 while undecided, then 0 or 1.
  int audioInShown = -1;
  /// The user hid the panel while an input mode was on; it stays hidden until the mode goes off.
  bool audioInUserHid = false;
  /// The voice page was hidden when what it shows changed; it lays itself out when it shows again.
  bool voicePageNeedsLayout = false;
};

/// The window's record, made on first use.
inline LayoutState& LayoutStateFor(editor::EditorContext& context) { return context.State<LayoutState>(); }
