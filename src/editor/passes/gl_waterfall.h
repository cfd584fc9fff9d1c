#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ui/canvas.h"
#include "ui/gl/gl_object.h"
#include "ui/gl/gl_surface.h"

/// A wavetable as a lit surface in perspective: its frames stand one behind the other and their samples are the
/// height. The view turns (yaw), tilts (pitch) and zooms, and one frame can be picked out (focus).
class GLWaterfall {
 public:
  static constexpr int kFrames = 256;
  static constexpr int kSamples = 128;

  struct View {
    float yaw = 0, pitch = 0;  ///< Radians.
    float zoom = 1;
    float focus = 0;  ///< The highlighted frame, 0..1 from the first to the last.
  };

  struct Inputs {
    /// Frame-major, -1..1. Without, the surface keeps the frames of the last render that had them.
    std::optional<std::span<const float, kFrames * kSamples>> frames;
    /// Raised by the owner whenever it changes the frames in place, since only a few of them are compared.
    int32_t framesVersion = 0;
    ui::Color waveColor;
    View view;
  };

  static int Supersampling(const ui::Rect& rect) { return rect.Width() >= 200 ? 4 : 3; }
  static uint64_t InputKey(const Inputs& inputs);

  /// Clipped as the canvas is.
  void Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs) const;

 private:
  struct SampleTexture;

  ui::GlSurface surface_;
  ui::GlObject<SampleTexture> texture_;
};
