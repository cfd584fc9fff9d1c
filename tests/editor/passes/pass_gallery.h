/*
 * Supplies fixed, repeatable inputs for five GL passes and a control that draws them all into one
 * picture, so that tests can compare pixels. PassGallery holds a reference to its PassInputs: a
 * test changes a field, marks the gallery dirty, and the next draw reads the new value. The spans
 * handed to the passes point into the arrays of PassInputs, which therefore must outlive the
 * drawing.
 */
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "editor/passes/gl_backdrop.h"
#include "editor/passes/gl_bars.h"
#include "editor/passes/gl_spectrum.h"
#include "editor/passes/gl_waterfall.h"
#include "editor/passes/gl_wave_line.h"
#include "editor/theme/palette.h"
#include "ui/control.h"
#include "ui/scene.h"

namespace test {

/// Inputs that look like a playing instrument: a morphing table, a rich spectrum, a few EQ bands, spread voices.
struct PassInputs {
  PassInputs() {
    constexpr float kPi = 3.14159265f;
    for (int i = 0; i < GLWaveLine::kSamples; ++i) {
      const float phase = static_cast<float>(i) / GLWaveLine::kSamples;
      // A sine with its third harmonic. The amplitudes add up to 0.95, so the wave stays within
      // -1..1; at phase 0.25 it is 0.7 - 0.25 = 0.45.
      wave[i] = 0.7f * std::sin(2 * kPi * phase) + 0.25f * std::sin(6 * kPi * phase);
    }
    for (int i = 0; i < GLSpectrum::kBins; ++i) {
      const float x = static_cast<float>(i) / GLSpectrum::kBins;
      // Falls from 0.75 at the first bin to about 0.2 at the last, with a ripple that dies away
      // towards the high bins.
      spectrum[i] = std::clamp(0.75f - 0.55f * x + 0.12f * std::sin(40 * x) * std::exp(-3 * x), 0.0f, 1.0f);
      // Peaks lie 0.08 above the spectrum, which keeps the two curves apart in the picture.
      peaks[i] = std::min(1.0f, spectrum[i] + 0.08f);
    }
    frames.resize(GLWaterfall::kFrames * GLWaterfall::kSamples);
    for (int f = 0; f < GLWaterfall::kFrames; ++f)
      for (int s = 0; s < GLWaterfall::kSamples; ++s) {
        // Runs from 0 in the first frame to just under 1 in the last, so the table turns from a
        // pure sine into a saw.
        const float morph = static_cast<float>(f) / GLWaterfall::kFrames;
        const float phase = static_cast<float>(s) / GLWaterfall::kSamples;
        const float saw = 1 - 2 * phase;
        // Frames lie one after another: sample s of frame f is at f * kSamples + s.
        frames[f * GLWaterfall::kSamples + s] = (1 - morph) * std::sin(2 * kPi * phase) + morph * 0.8f * saw;
      }
    for (int i = 0; i < GLBars::kBars; ++i) bars.values[i] = std::sin(0.7f * i) * 0.8f;
    bars.activeCount = 7;
    bars.barColor = ui::Rgb(120, 220, 255);
    bars.dimColor = ui::Rgb(90, 100, 130);
  }

  /// The colours that the displays take from the window's palette.
  void UsePalette(const editor::Palette& palette) {
    using editor::Col;
    backdrop = {palette[Col::Display10], palette[Col::Display11], palette[Col::Accent0]};
    accent = palette[Col::Accent0];
    waveColor = palette[Col::Osc1];
    // Skin is given each pass's tuned ground, the same colour the two fields hold until a palette
    // is used.
    spectrumGround = palette.Skin(editor::SkinRole::Display, GLSpectrum::kTunedGround);
    waveGround = palette.Skin(editor::SkinRole::Display, GLWaveLine::kTunedGround);
    bars.barColor = palette[Col::Accent0];
  }

  GLSpectrum::Inputs Spectrum() const {
    return {.spectrum = std::span<const float, GLSpectrum::kBins>(spectrum),
            .peaks = showPeaks ? std::optional(std::span<const float, GLSpectrum::kBins>(peaks)) : std::nullopt,
            .bands = bands,
            .accent = accent,
            .displayBackground = spectrumGround};
  }
  GLWaterfall::Inputs Waterfall() const {
    // The frames member keeps its default here, while colour and view match the other branch; a
    // difference in the picture can then come only from the frames.
    if (!sendFrames) return {.waveColor = ui::Rgb(255, 150, 70), .view = view};
    return {.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(frames),
            .waveColor = ui::Rgb(255, 150, 70),
            .view = view};
  }

  std::array<float, GLWaveLine::kSamples> wave{};
  std::array<float, GLSpectrum::kBins> spectrum{}, peaks{};
  bool showPeaks = true;
  std::vector<GLSpectrum::Band> bands = {{true, 1, 90, 4, 0.7f, 1},
                                         {true, 0, 1200, -6, 1.5f, 1},
                                         {true, 0, 4500, 5, 2.0f, 1},
                                         {true, 3, 14000, 0, 0.7f, 2}};
  // Must keep the size the constructor gives it, as Waterfall makes a span of fixed length from
  // it.
  std::vector<float> frames;
  bool sendFrames = true;
  // Tilted past the vertical, as the oscillator display shows it: the surface is seen from above.
  GLWaterfall::View view{.yaw = 0.6f, .pitch = 2.241593f, .zoom = 1.1f, .focus = 0.3f};
  GLBars::Inputs bars;
  float zoom = 1;
  bool grid = true;
  ui::Color accent = ui::Rgb(90, 200, 255);
  GLBackdrop::Colors backdrop{ui::Rgb(22, 24, 30), ui::Rgb(12, 13, 16), ui::Rgb(90, 200, 255)};
  ui::Color waveColor = ui::Rgb(170, 120, 255);
  ui::Color spectrumGround = GLSpectrum::kTunedGround, waveGround = GLWaveLine::kTunedGround;
};

/// The five passes side by side: backdrop, spectrum and wave line on top; bars and waterfall below.
class PassGallery : public ui::Control {
 public:
  // Left, top, right and bottom of each area, with gaps of 10 px between them. They do not
  // overlap, so a test can judge one pass by its rectangle alone.
  static constexpr ui::Rect kBackdrop{10, 10, 250, 130}, kSpectrum{260, 10, 580, 130}, kWave{10, 140, 250, 260},
      kBars{260, 140, 580, 260}, kWaterfall{10, 270, 580, 590};

  explicit PassGallery(const PassInputs& inputs) : Control({0, 0, 590, 600}), inputs_(inputs) {}

  void Draw(ui::Canvas& canvas) const override {
    // Painted before the passes; a pixel that still has this colour shows that no pass has drawn
    // there.
    canvas.FillRect(Bounds(), ui::Rgb(18, 19, 24));
    backdrop_.Draw(canvas, kBackdrop, inputs_.zoom, inputs_.grid, inputs_.backdrop);
    spectrum_.Draw(canvas, kSpectrum, inputs_.Spectrum(), GetScene().NowMs());
    wave_.Draw(canvas, kWave,
               {std::span<const float, GLWaveLine::kSamples>(inputs_.wave), inputs_.waveColor, inputs_.waveGround});
    bars_.Draw(canvas, kBars, inputs_.bars);
    waterfall_.Draw(canvas, kWaterfall, inputs_.Waterfall());
  }

 private:
  const PassInputs& inputs_;
  // The passes live as long as the gallery, not for one draw, so what a pass keeps, such as the
  // waterfall's last frames, is there for the next.
  GLBackdrop backdrop_;
  GLSpectrum spectrum_;
  GLWaveLine wave_;
  GLBars bars_;
  GLWaterfall waterfall_;
};

}  // namespace test
