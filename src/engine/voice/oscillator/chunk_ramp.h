#pragma once

#include <concepts>
#include <limits>

#include "dsp/float8.h"
#include "dsp/scalar.h"

namespace kvnode {

/// A control value that is decided once a chunk and moves to its new value in a straight line. For floats or lanes.
template <class T>
struct ChunkRamp {
  T from{}, to{};

  void MoveTo(T value) {
    from = to;
    to = value;
  }
  void JumpTo(T value) { from = to = value; }
  Float8 At(Float8 progress) const { return Lerp(Float8(from), Float8(to), progress); }
  /// Whether At gives `from` at every progress from 0 to 1, bit for bit: both ends are the same finite value, and
  /// not -0, which adding the ramp's +0 would turn into +0.
  bool IsFlat() const requires std::same_as<T, Float8> {
    const Int8 bits = FloatBits(from);
    return All(bits == FloatBits(to)) && All(IsFinite(from)) &&
           !Any(bits == Int8(std::numeric_limits<std::int32_t>::min()));
  }
};

/// Some consecutive frames of a chunk.
struct FrameSpan {
  int begin = 0, end = 0;
  float progressPerFrame = 1;

  static FrameSpan Whole(int frames) { return {0, frames, 1 / static_cast<float>(frames)}; }
  FrameSpan Only(int frame) const { return {frame, frame + 1, progressPerFrame}; }
  /// Reaches 1 at the last frame of the chunk.
  float Progress(int frame) const { return static_cast<float>(frame + 1) * progressPerFrame; }
};

}  // namespace kvnode
