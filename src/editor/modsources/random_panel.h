#pragma once

#include <array>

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
  void OnAttached() override { Take(); }
  void OnVisibilityChanged(bool visible) override;
  int Source() const { return source_; }

 private:
  bool Unipolar() const;
  /// The running light and "RAND n ACTIVE" or "RAND n idle" in the top strip.
  void DrawStatus(ui::Canvas& canvas, const ui::Rect& inner, bool active) const;

  /// Takes the engine's readout as what the panel draws until it takes it again, so that a repaint of a neighbour
  /// between two ticks draws it as the window shows it.
  void Take();

  /// The source as the panel last took it.
  struct Shown {
    bool readout = false, active = false;
    bool unipolar = false;  ///< the polarity parameter, which a new sound or the host may turn while nothing plays
    int position = 0;
    std::array<float, kHistory> values{};  ///< oldest first
    bool operator==(const Shown&) const = default;
  };

  int source_;
  Shown shown_;
};

}  // namespace editor
