#pragma once

#include "dsp/float8.h"
#include "dsp/scalar.h"
#include "model/table_sample_source.h"
#include "model/wavetable/wavetable.h"

namespace kvnode {

/// Eight places in a sample, in frames of its first level. None may be negative.
struct SamplePlaces {
  Int8 frame;
  Float8 fraction;
};

struct StereoFloat8 {
  Float8 left, right;
};

/// The four taps around each frame where some lie outside the level, which are mirrored back into it.
Taps8 LoadEdgeTaps(const float* channel, int frames, Int8 frame);

/// A cubic read of a level. Places past its end read its last frame; a level that is too short is silent.
[[gnu::always_inline]] inline StereoFloat8 ReadSampleLevel(const SampleLevel& level, SamplePlaces places) {
  if (level.frames < TableSampleSource::kFewestFrames) return {};
  const int framesPerFrame = 1 << level.shift;
  Int8 frame = places.frame >> level.shift;
  Float8 fraction =
      (ToFloat(places.frame & (framesPerFrame - 1)) + places.fraction) * (1 / static_cast<float>(framesPerFrame));

  // A wavetable's guard samples let it be read right up to its edges.
  const bool guarded = level.cycleBits != SampleLevel::kUnbroken;
  const int last = level.frames - (guarded ? 1 : 2);
  const bool atEdge = Any((frame < 1) | (frame > last - 1));
  if (atEdge) {
    fraction = Select(frame > last, 1.0f, fraction);
    frame = SelectInt(frame > last, last, frame);
  }
  alignas(Int8) std::int32_t index[kLanes];
  (guarded ? frame + (frame >> level.cycleBits) * MipLevelView::kGuardSamples : frame).Store(index);

  const auto read = [&](const float* channel) __attribute__((always_inline)) {
    const Taps8 taps = atEdge && !guarded ? LoadEdgeTaps(channel, level.frames, frame)
                                          : LoadTaps([&](int lane) { return channel + index[lane] - 1; });
    return CubicRead(taps.a, taps.b, taps.c, taps.d, fraction);
  };
  const Float8 left = read(level.left);
  return {left, level.right ? read(level.right) : left};
}

}  // namespace kvnode
