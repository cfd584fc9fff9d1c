#pragma once

#include <array>

#include "ui/canvas.h"
#include "ui/gl/gl_surface.h"

/// Sixteen bars on a dark panel, one a unison voice, in the unison editor. The first `activeCount` bars are live and
/// lit; the others are dimmed.
class GLBars {
 public:
  static constexpr int kBars = 16;

  enum class Kind { Bipolar = 0, BipolarAlt = 1, Unipolar = 2 };

  struct Inputs {
    std::array<float, kBars> values{};  ///< -1..1 for the bipolar kinds, 0..1 for the unipolar one.
    int activeCount = 0;                ///< Clamped to 0..16.
    int kind = 0;                       ///< 0 and 1 bipolar, 2 unipolar; larger numbers count as 2.
    ui::Color barColor, dimColor;
  };

  void Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const;

 private:
  ui::GlSurface surface_;
};
