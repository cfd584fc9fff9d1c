#pragma once

#include "ui/control.h"

namespace editor {
class EditorContext;
class PadGrid;
}  // namespace editor

class MiniKeys;
class OctaveButton;
class Ostralune;
class Wheel;

/// The strip at the foot of the editor: the two wheels and the keys, and the octave buttons that only the simple view
/// shows.
struct KeyboardStrip {
  ui::Control* panel = nullptr;
  Wheel* pitch = nullptr;
  Wheel* modulation = nullptr;
  MiniKeys* keys = nullptr;
  OctaveButton* octaveDown = nullptr;
  OctaveButton* octaveUp = nullptr;
  /// In the keys' place while the pad settings say so.
  editor::PadGrid* pads = nullptr;

  /// Every key, pad and wheel lets go, and no note or bend is left behind.
  void ReleaseHeldInput() const;
};

KeyboardStrip BuildKeyboardStrip(editor::EditorContext& context, ui::Control& root, Ostralune& plugin);
