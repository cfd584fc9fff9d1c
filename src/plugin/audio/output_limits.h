#pragma once

#include "dsp/stereo_span.h"

/// Leaves samples within full scale alone and bends the others towards ±2. NaN and absurd values become 0.
void SoftClip(kvnode::StereoSpan audio);

/// The last guard before the host, after which every sample is finite and within ±6.
void SafetyLimit(kvnode::StereoSpan audio);
