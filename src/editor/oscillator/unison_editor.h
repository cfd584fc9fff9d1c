#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "editor/passes/gl_bars.h"
#include "editor/widgets/widget.h"

namespace editor {

using UnisonValues = std::array<float, 16>;

/// The unison editor's shaping tools, on the 16 values of one attribute.
namespace unison_tools {
/// Voices 1..14 each take a quarter of both neighbours and half their own; the outer two stay.
void Smooth(UnisonValues& values);
/// Voices 8..15 become voices 7..0 mirrored, negated for pan.
void Mirror(UnisonValues& values, bool negate);
void Reverse(UnisonValues& values);
/// Shares of 0..1 that put voice i at the centre of its weight's part of the whole, the first at 0 and the last at 1.
UnisonValues SnapToWeights(const UnisonValues& weights);
/// The fractional parts of n times the golden ratio, n = 1..16, in rising order.
UnisonValues PhiShares();
/// Sixteen shares of 0..1 from the process's one random sequence.
UnisonValues RandomShares();
/// The nearest quarter, the lower one on a tie; never below 0 for a level.
float Snap(float value, bool level);
}  // namespace unison_tools

/// One oscillator's unison copies as 16 bars of one attribute: detune, pan or level. In the detune mode "Custom" the
/// bars are the drawn copies that the oscillator plays, and dragging draws them; in the other modes they show where
/// the mode puts the copies. The right-click menu switches the attribute and resets the drawing.
/// It has no dimmed look: it carries no parameter of its own, so no rule of the page greys it, and outside the custom
/// mode its bars are drawn paler.
class UnisonEditor : public Widget {
 public:
  static constexpr int kBars = GLBars::kBars, kCustomMode = 7;
  /// The bars' plot inside the control, in fractions of its size, and the gap at each side of a bar's slot: those of
  /// the bars pass that draws them.
  static constexpr float kPlotLeft = 0.018f, kPlotRight = 0.982f, kPlotTop = 0.06f, kPlotBottom = 0.94f,
                         kSlotGap = 0.03f;
  enum Attribute { kCents, kPan, kLevel };

  UnisonEditor(EditorContext& context, int osc);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  /// The bar under the pointer, outlined; -1 for none.
  int HoveredBar() const { return hovered_; }
  bool HandlesRightClick() const override { return true; }

  bool IsCustom() const;
  /// The shown value of copy `i`: -1..1 for detune and pan, 0..1 for level.
  float ValueAt(int i) const { return values_[static_cast<std::size_t>(i)]; }
  /// The copies that sound, 1..16.
  int Count() const { return count_; }
  Attribute Shown() const { return attribute_; }
  void SetAttribute(Attribute attribute);
  /// The bar under `x`, -1 outside them.
  int BarAt(float x) const;
  ui::Rect BarRect(int bar) const;
  /// Every copy back to an even spread (detune, pan) or full level, in the custom mode.
  void Reset();

 private:
  void Refresh();
  int Outlined(int bar) const;
  void DragTo(int bar, float y, bool snap);
  void EnsureCustomMode();
  /// Writes the voices `first` to `last` of what the tool made; the others keep their drawing.
  void RunTool(const std::function<void(UnisonValues& values)>& tool, int first = 0, int last = kBars - 1);
  void RunShares(const UnisonValues& shares);

  int osc_;
  Attribute attribute_ = kCents;
  std::array<float, kBars> values_{};
  int count_ = 1;
  float detuneCents_ = 0;
  int dragged_ = -1, hovered_ = -1;
  uint64_t hash_ = 0;
  GLBars bars_;
};

}  // namespace editor
