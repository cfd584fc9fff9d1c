#pragma once

#include "dsp/biquad.h"

// Sections whose magnitude follows the analogue filter's all the way up to half the sample rate, where the cookbook's
// designs are squeezed: the poles are placed by impulse invariance and the zeros fitted to the wanted magnitude.
namespace kvnode {

BiquadCoefficients MatchedPassDesign(double sampleRate, bool highPass, double hz, double q);
BiquadCoefficients MatchedBandPassDesign(double sampleRate, double hz, double q);
BiquadCoefficients MatchedPeakDesign(double sampleRate, double hz, double q, double gainDb);
/// At `hz` the shelf has half its gain.
BiquadCoefficients MatchedShelfDesign(double sampleRate, bool high, double hz, double q, double gainDb);

}  // namespace kvnode
