#pragma once

#include "engine/effects/drive/drive_settings.h"

// A curve aliases far less when each sample is its mean over the step from the previous input (antiderivative
// anti-aliasing) than when it is its value at one point.
namespace kvnode {

/// The runs handed to MeanOverSteps need room for this many samples past their end.
inline constexpr int kMeanCurvePadding = 8;

/// Writes the mean of the curve between `input[i]` and `input[i + 1]` to `output[i]`, for `steps` steps. Bitcrush and
/// Tesla369 have no such form: they give their value at the end of each step.
void MeanOverSteps(ClipType type, const float* input, float* output, int steps, float levels);

/// ln cosh x, the antiderivative of tanh.
double LogCosh(double x);

}  // namespace kvnode
