#pragma once

#include <optional>
#include <variant>

#include "editor/widgets/widget.h"
#include "model/shapes/lfo_shape.h"

namespace editor {

/// The value of an LFO's fixed waves at `phase` (0..1), with its "Shape" menu index; nothing for the shapes that
/// are drawn, stepped or random.
std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase);

/// Where an LFO's cycle lies in its display: phase 0..1 across, -1..1 up.
struct LfoPlot {
  ui::Rect area;
  float X(float phase) const { return area.left + phase * area.Width(); }
  float Y(float value) const { return (area.top + area.bottom) / 2 - value * area.Height() / 2; }
  float PhaseAt(float x) const;
  float ValueAt(float y) const;
};

/// Paints a stroke from (`fromPhase`, `fromValue`) to (`toPhase`, `toValue`) into a table, a straight line over
/// every entry between the two.
void PaintTable(LfoTable& table, float fromPhase, float fromValue, float toPhase, float toValue);

/// An LFO's display: one cycle of its wave as the "Shape" parameter chooses it. In the "Custom" shape the pointer
/// draws the table, in "Step" it sets the step under it; the other waves only show, and the wheel steps the shape.
/// What it shows of a drawn shape is always the plug-in's; it publishes only what the pointer draws.
class LfoDisplay : public Widget {
 public:
  LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnValueChanged(int) override { SetDirty(); }
  bool OnWheel(const ui::WheelEvent& event) override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  ui::Cursor CursorAt(ui::Point) const override;

  LfoPlot Plot() const;
  LfoShape Shown() const;

 private:
  struct Idle {};
  struct Drawing {
    float phase, value;
  };
  struct Stepping {};
  void Edit(ui::Point pos);

  int lfo_;
  LfoUserShape user_;
  std::variant<Idle, Drawing, Stepping> gesture_;
};

}  // namespace editor
