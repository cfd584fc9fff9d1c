#pragma once

#include <cstdint>

#include "dsp/float8.h"
#include "dsp/scalar.h"

namespace kvnode {

/// A phase, or a step of phase, in units of 2^-32 cycles. It wraps by itself, never loses precision, and cannot point
/// outside a frame whatever was added to it.
using FixedPhase = std::uint32_t;

inline FixedPhase ToFixedPhase(float cycles) {
  return static_cast<FixedPhase>(static_cast<std::int64_t>(cycles * 0x1p32f));
}
inline Int8 ToFixedPhase(Float8 cycles) { return TruncateToInt(Fraction(cycles) * 0x1p30f) << 2; }

/// In 0..1, never 1.
inline Float8 ToCycles(Int8 phase) { return ToFloat(phase >> 8) * 0x1p-24f; }

/// A share of a step; the product must lie within half a cycle.
inline Int8 ScalePhase(Int8 step, Float8 factor) { return TruncateToInt(ToFloat(step) * factor); }

}  // namespace kvnode
