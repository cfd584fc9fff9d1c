#pragma once

#include <array>
#include <functional>
#include <span>

#include "model/params/param_ids.h"

class ParamValues;

/// What the preview of one oscillator's cycle takes from its parameters: the three phase-warp stages, the spectral
/// morph and the shaper, each as a type and an amount of 0..1.
struct OscillatorPreviewSettings {
  struct Stage {
    int type = 0;
    float amount = 0;
  };
  std::array<Stage, 3> warps{};
  Stage morph, shape;

  /// Of oscillator 0..2, through `value`, which gives a parameter's plain value: so that a display may add the
  /// modulation that moves it.
  static OscillatorPreviewSettings Of(int oscillator, const std::function<double(ParamId)>& value);
};

/// Turns one cycle of an oscillator's wave (2 to 2048 samples) into a picture of what its warps, spectral morph and
/// shaper make of it. The morph is only hinted at, in the time domain. Allocates: for the editor.
void RenderOscillatorPreview(const ParamValues& values, int oscillator, std::span<float> cycle, bool applyWarps);
void RenderOscillatorPreview(const OscillatorPreviewSettings& settings, int oscillator, std::span<float> cycle,
                             bool applyWarps);
