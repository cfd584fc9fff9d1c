#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "editor/widgets/widget.h"

namespace editor {

/// The header's small goniometer of the last 1024 output samples. It fades out when the output goes quiet and then
/// draws nothing more until it sounds again. A click runs `onClick`, which opens the Lissajous view. It draws the
/// figure as the tick that last marked it took it, and marks itself only when the figure's pixels would move.
class Vectoroscope : public Widget {
 public:
  Vectoroscope(EditorContext& context, const ui::Rect& bounds);

  std::function<void()> onClick;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

  bool Idle() const { return idleDrawn_; }

  static constexpr int kSegments = 127;

 private:
  /// The figure's lines, their ends in steps of a sixteenth of a unit and their opacity in steps of 255; a line too
  /// short or too faint to draw is left out (opacity 0).
  struct Figure {
    std::array<int16_t, 2 * (kSegments + 1)> ends{};
    std::array<uint8_t, kSegments> alpha{};
    bool operator==(const Figure&) const = default;
  };
  Figure FigureNow() const;
  void DrawIdle(ui::Canvas& canvas, ui::Point centre, float radius) const;

  Figure shown_;
  float envelope_ = 0.05f, fade_ = 0;
  int64_t lastSeen_ = -1, written_ = 0;
  int framesSinceFresh_ = 1000;
  bool idleDrawn_ = false;
};

}  // namespace editor
