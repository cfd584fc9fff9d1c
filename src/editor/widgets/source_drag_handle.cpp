/*
 * Tells a click from a drag on a part of a control and carries the modulation source while it is
 * dragged. Press, Drag and End follow one another, and the drag's state is shared with the editor
 * through context.modDrag.
 */
#include "editor/widgets/source_drag_handle.h"

#include "editor/editor_context.h"

namespace editor {
namespace {

constexpr float kDragStartPx = 6;

}  // namespace

bool SourceDragHandle::Press(ui::Point pos, const ui::Rect& area) {
  if (source_ == 0 || !area.Contains(pos)) return false;
  pressPos_ = pos;
  held_ = true;
  dragging_ = false;
  return true;
}

void SourceDragHandle::Drag(EditorContext& context, ui::Point pos) {
  if (!held_) return;
  ModDragState& drag = context.modDrag;
  if (!dragging_) {
    const ui::Point moved = pos - pressPos_;
    // Compares squares to spare the root: a move of (3, 5) gives 34 and waits, (4, 5) gives 41 and
    // starts.
    if (moved.x * moved.x + moved.y * moved.y < kDragStartPx * kDragStartPx) return;
    drag = {.active = true, .source = source_, .start = pressPos_, .current = pressPos_};
    dragging_ = true;
  }
  drag.current = pos;
  context.ShowModDrag();
}

SourceDragHandle::Release SourceDragHandle::End(EditorContext& context, ui::Point pos, bool cancelled,
                                                const ui::Control* self) {
  const bool dragged = dragging_;
  // Cleared before the drop, so the handle is already at rest when DropModulation runs.
  held_ = dragging_ = false;
  if (!dragged) return cancelled ? Release::Cancelled : Release::Click;
  if (!cancelled) DropModulation(context, source_, pos, self);
  context.modDrag.active = false;
  context.ShowModDrag();
  return cancelled ? Release::Cancelled : Release::Dropped;
}

}  // namespace editor
