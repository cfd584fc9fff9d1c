#pragma once

#include <optional>

#include "editor/widgets/widget.h"

namespace editor {

/// The value of an LFO's fixed waves at `phase` (0..1), with its "Shape" menu index; nothing for the shapes that
/// are drawn, stepped or random.
std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase);

/// An LFO's display: one cycle of its wave as the "Shape" and "Width" parameters set it, and the shape's name.
/// The wheel steps through the shapes.
class LfoDisplay : public Widget {
 public:
  LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo);

  void Draw(ui::Canvas& canvas) const override;
  void OnValueChanged(int) override { SetDirty(); }
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  int lfo_;
};

}  // namespace editor
