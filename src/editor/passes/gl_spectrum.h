#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ui/canvas.h"
#include "ui/gl/gl_surface.h"

/// Live spectrum on a log axis of 20 Hz to 20 kHz, with held peaks, and the responses of up to eight EQ bands with
/// their sum. The EQ display, the sampler display and the scope draw it; being fed every frame, it renders at most
/// about 15 times a second.
class GLSpectrum {
 public:
  static constexpr int kBins = 256;
  static constexpr int kBands = 8;
  static constexpr int kCurvePoints = 192;
  static constexpr int64_t kMinRenderIntervalMs = 66;
  /// The display colour that the ground is tuned for: pass the skin's version of it as `displayBackground`.
  static constexpr ui::Color kTunedGround = ui::Rgb(26, 31, 38);

  struct Band {
    bool enabled = false;
    int type = 0;  ///< 0 and 6 bell, 1 low shelf, 2 high shelf, 3 low pass, 4 high pass, 5 notch, 7 tilt.
    float frequencyHz = 1000, gainDb = 0, q = 0.707f;
    float slope = 1;  ///< The filter order of the passes; below 1 counts as 1.
  };

  struct Plot {
    float left = 0.1f, right = 0.985f, top = 0.04f, bottom = 0.92f;  ///< Fractions of the rectangle.
  };

  struct Inputs {
    std::span<const float, kBins> spectrum;                           ///< 0..1 a bin.
    std::optional<std::span<const float, kBins>> peaks;               ///< Without: the spectrum is its own peak.
    std::span<const Band> bands;                                      ///< At most eight are drawn.
    std::optional<std::span<const float, kCurvePoints>> summedCurve;  ///< dB; without: the sum of the bands.
    Plot plot;
    bool overlay = false;         ///< Transparent ground and no peaks, over a display's own background.
    ui::Color accent;             ///< Tints the spiral.
    ui::Color displayBackground;  ///< The skinned display colour, which shifts the ground from its default.
  };

  /// `nowMs` on a steady clock. While the last render is younger than the interval the old picture stays: then
  /// `WantsAnotherFrame` is true until a later call has caught up.
  void Draw(ui::Canvas& canvas, const ui::Rect& rect, const Inputs& inputs, int64_t nowMs) const;
  bool WantsAnotherFrame() const { return behind_; }
  /// Whether a picture drawn at `nowMs` or later with new inputs renders them.
  bool Due(int64_t nowMs) const { return !renderedMs_ || nowMs - *renderedMs_ >= kMinRenderIntervalMs; }

  /// Whether a picture of `key` should be rendered at `nowMs`, after the last one of `renderedKey` at `renderedMs`.
  static bool RenderDue(uint64_t key, uint64_t renderedKey, std::optional<int64_t> renderedMs, int64_t nowMs);

 private:
  ui::GlSurface surface_;
  mutable uint64_t renderedKey_ = 0;
  mutable std::optional<int64_t> renderedMs_;
  mutable bool behind_ = false;
};
