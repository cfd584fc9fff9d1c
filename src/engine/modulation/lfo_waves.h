#pragma once

#include "dsp/fast_math.h"
#include "dsp/float8.h"
#include "model/shapes/lfo_shape.h"

namespace kvnode {

constexpr bool IsFixedLfoWave(LfoShape shape) { return shape <= LfoShape::Square; }

/// One of the five fixed waves at `phase` (0..1), for a float or for lanes.
template <class T>
T FixedLfoWave(LfoShape shape, T phase) {
  switch (shape) {
    case LfoShape::Sine: return FastSin<T>(kTwoPi * phase);
    case LfoShape::Triangle: return 1.0f - Abs(4.0f * phase - 2.0f);
    case LfoShape::SawUp: return 2.0f * phase - 1.0f;
    case LfoShape::SawDown: return 1.0f - 2.0f * phase;
    case LfoShape::Square: return Select(phase < 0.5f, 1.0f, -1.0f);
    default: return 0.0f;
  }
}

}  // namespace kvnode
