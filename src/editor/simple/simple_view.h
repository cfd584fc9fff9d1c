#pragma once

#include <functional>

#include "ui/control.h"

class Preferences;

namespace editor {

class KVSimpleOverlay;

/// The parts of the editor's frame that the simple view rearranges. Any may be missing.
struct SimpleViewFrame {
  KVSimpleOverlay* overlay = nullptr;
  /// Shows or hides the four pages with their tabs.
  std::function<void(bool shown)> showPages;
  ui::Control* keyboardPanel = nullptr;
  ui::Control* pitchWheel = nullptr;
  ui::Control* modWheel = nullptr;
  ui::Control* keys = nullptr;
  ui::Control* octaveDown = nullptr;
  ui::Control* octaveUp = nullptr;
  /// The pad grid, which the full view shows in place of the keys while the user has chosen the pads.
  ui::Control* pads = nullptr;
  bool padsChosen = false;
  /// The keys' range as [first, end), and its first key.
  std::function<void(int first, int end)> setKeyRange;
  std::function<int()> firstKey;
  float editorWidth = 0, editorHeight = 0;
  /// The strip is hidden, and the editor is only as tall as the rest: the view keeps the whole height of its place.
  bool keyboardHidden = false;
};

/// What the simple view keeps of the full view while it shows: the places of the keyboard strip's parts, and the
/// keys it showed itself. One per overlay.
struct SimpleViewMemory {
  static constexpr int kFirstSimpleKey = 48, kSimpleKeyCount = 37;
  static constexpr int kFullFirstKey = 12, kFullEndKey = 109;

  ui::Rect pitchWheel, modWheel, keys, keyboardPanel;
  int simpleFirstKey = kFirstSimpleKey;
  bool saved = false;
};

/// Switches between the pages and the simple view, and rearranges the keyboard strip for it: octave buttons, both
/// wheels and 37 keys. With `preferences`, also stores the choice. Switching it on again while it shows places it
/// anew, as after the editor changed its height, and keeps the octave that the keys show.
void SetSimpleView(const SimpleViewFrame& frame, SimpleViewMemory& memory, bool on, Preferences* preferences);
/// Where the view lies when it shows: the pages' place, above the keyboard strip when that shows.
ui::Rect SimpleViewRect(const SimpleViewFrame& frame);
/// The view, hidden, laid out where it will show, so that it is drawn ahead as the pages are.
void LayOutSimpleViewAhead(const SimpleViewFrame& frame);

}  // namespace editor
