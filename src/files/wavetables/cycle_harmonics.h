#pragma once

#include <span>

#include "model/wavetable/frame_spectrum.h"

/// The harmonics of a wave that repeats every `period` samples, which need not be a whole number. `samples` is one
/// cycle, or several under a window whose weights add up to one period. The mean is left out.
FrameSpectrumBins CycleHarmonics(std::span<const float> samples, double period);
