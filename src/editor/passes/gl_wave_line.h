#pragma once

#include <span>

#include "ui/canvas.h"
#include "ui/gl/gl_surface.h"

/// One frame of an oscillator's wave as a glowing line over its filled area, in the oscillator's wave display.
class GLWaveLine {
 public:
  static constexpr int kSamples = 256;
  /// The display colour that the ground is tuned for: pass the skin's version of it as `displayBackground`.
  static constexpr ui::Color kTunedGround = ui::Rgb(27, 28, 33);

  struct Inputs {
    std::span<const float, kSamples> samples;  ///< -1..1; beyond that they are drawn at the limit.
    ui::Color waveColor;
    ui::Color displayBackground = kTunedGround;  ///< Moves the ground by its difference from the tuned colour.
    bool showsWave = true;                       ///< False for the empty ground, while there is no wave to show.
  };

  void Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const;
  /// Makes the picture that `Draw` would show, without showing it: true when it was made.
  bool Prepare(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const;

 private:
  static ui::GlPassSetup Setup(const Inputs& inputs);
  static ui::GlSurface::Render Renderer(ui::Canvas& canvas, const Inputs& inputs);

  ui::GlSurface surface_;
};
