#pragma once

#include <span>

class ParamValues;

/// Turns one cycle of an oscillator's wave (2 to 2048 samples) into a picture of what its warps, spectral morph and
/// shaper make of it. The morph is only hinted at, in the time domain. Allocates: for the editor.
void RenderOscillatorPreview(const ParamValues& values, int oscillator, std::span<float> cycle, bool applyWarps);
