#pragma once

#include "editor/widgets/widget.h"

namespace editor {

/// Where a random source's value `v` (-1..1) lies in a plot from `top` to `bottom`, and where its bars start:
/// the middle for a bipolar source, the bottom for a unipolar one.
struct RandomPlotMap {
  float top, bottom;
  bool unipolar;
  float Baseline() const { return unipolar ? bottom : (top + bottom) / 2; }
  float Y(float v) const;
};

/// One random source's small panel: whether it runs, its last 16 values as bars (the newest at the right and
/// strongest) and its current value as a dot. It ignores the mouse.
class RandomPanel : public Widget {
 public:
  static constexpr int kHistory = 16;

  /// `source` 0..3; another is clamped.
  RandomPanel(EditorContext& context, const ui::Rect& bounds, int source);
  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  int Source() const { return source_; }

 private:
  bool Unipolar() const;
  /// The running light and "RAND n ACTIVE" or "RAND n idle" in the top strip.
  void DrawStatus(ui::Canvas& canvas, const ui::Rect& inner, bool active) const;

  int source_;
  bool lastActive_ = false;
  int lastPosition_ = 0;
};

}  // namespace editor
