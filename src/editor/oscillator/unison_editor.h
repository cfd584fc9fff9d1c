#pragma once

#include <array>
#include <cstdint>

#include "editor/widgets/widget.h"

namespace editor {

/// One oscillator's unison copies as 16 bars of one attribute: detune, pan or level. In the detune mode "Custom" the
/// bars are the drawn copies that the oscillator plays, and dragging draws them; in the other modes they show where
/// the mode puts the copies. The right-click menu switches the attribute and resets the drawing.
class UnisonEditor : public Widget {
 public:
  static constexpr int kBars = 16, kCustomMode = 7;
  enum Attribute { kCents, kPan, kLevel };

  UnisonEditor(EditorContext& context, int osc);

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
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
  void DragTo(int bar, float y, bool snap);
  void EnsureCustomMode();

  int osc_;
  Attribute attribute_ = kCents;
  std::array<float, kBars> values_{};
  int count_ = 1;
  float detuneCents_ = 0;
  int dragged_ = -1;
  uint64_t hash_ = 0;
};

}  // namespace editor
