#pragma once

#include <string>

#include "editor/widgets/source_drag_handle.h"
#include "editor/widgets/widget.h"
#include "model/routes/mod_sources.h"

namespace editor {

/// A small chip that stands for a modulation source, such as an XY pad's axis or an X-Morph point: dragged onto a
/// control, it routes the source there.
class SourceChip final : public Widget {
 public:
  SourceChip(EditorContext& context, ModSourceId source, std::string caption, ui::Color colour);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;

 private:
  std::string caption_;
  ui::Color colour_;
  SourceDragHandle handle_;
};

}  // namespace editor
