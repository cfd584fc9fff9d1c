#pragma once

#include <functional>
#include <string>

#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"

namespace kvmoddrag {

/// Ends a drag of a modulation source at `pos`: a route from the source to the parameter of the control there, when it
/// can be modulated, and the whole window redrawn so that rings and tables show it.
void DropModSource(editor::EditorContext& context, ui::Point pos, const ui::Control* dragged);

/// A round chip that stands for a modulation source: drag it onto a control to modulate that, or right-click it to
/// remove every route from its source.
class KVModSource : public editor::Widget {
 public:
  KVModSource(editor::EditorContext& context, const ui::Rect& bounds, ModSourceId source, std::string label,
              ui::Color color, std::function<void(ModSourceId)> onRightClick);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent&) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  /// The control under the pointer during a drag, which the chip keeps redrawn.
  ui::Control* DropTarget() const { return dropTarget_.Get(); }

 private:
  ModSourceId source_;
  std::string label_;
  ui::Color color_;
  std::function<void(ModSourceId)> onRightClick_;
  bool hovered_ = false, dragging_ = false;
  ui::ControlRef dropTarget_;
};

/// Adds a chip for the source to `page`, whose right click removes every route from the source through the window's
/// modulation host, as one undo step.
KVModSource& CreateModSourceChip(editor::EditorContext& context, ui::Control& page, ModSourceId source,
                                 std::string label, ui::Color color);

}  // namespace kvmoddrag
