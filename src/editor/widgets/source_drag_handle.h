#pragma once

#include <cstdint>

#include "ui/control.h"

namespace editor {

class EditorContext;

/// A part of a control, such as a macro knob's label, that drags a modulation source onto other controls: a press
/// there, then a move of a few pixels, starts the drag; the release drops the source on the control under it.
/// Editor thread.
class SourceDragHandle {
 public:
  /// 0 for none: the handle takes no press.
  void SetSource(uint8_t source) { source_ = source; }
  uint8_t Source() const { return source_; }

  /// Whether a press at `pos` is the handle's, lying in `area`; then it holds the press.
  bool Press(ui::Point pos, const ui::Rect& area);
  bool IsHeld() const { return held_; }
  /// While held: starts the drag once the pointer moved far enough, then follows it.
  void Drag(EditorContext& context, ui::Point pos);

  enum class Release { Click, Dropped, Cancelled };
  /// Ends the press. A drag drops the source on what lies under `pos`, never on `self`.
  Release End(EditorContext& context, ui::Point pos, bool cancelled, const ui::Control* self);

 private:
  uint8_t source_ = 0;
  bool held_ = false, dragging_ = false;
  ui::Point pressPos_;
};

}  // namespace editor
