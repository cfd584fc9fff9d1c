#pragma once

#include <array>
#include <optional>

#include "dsp/stereo_span.h"

namespace kvnode {

/// No effect is handed more samples at once; settings are smoothed once per such chunk.
inline constexpr int kFxChunkSize = 64;

/// Room for one chunk, small enough for the stack.
class StereoChunk {
 public:
  /// The first `frames` samples, whatever they hold.
  StereoSpan Span(int frames) { return {left_.data(), right_.data(), frames}; }
  StereoSpan CopyOf(StereoSpan source) {
    const StereoSpan copy = Span(source.frames);
    copy.CopyFrom(source);
    return copy;
  }

 private:
  std::array<float, kFxChunkSize> left_, right_;
};

/// Calls `visit(chunk, offset)` for successive chunks of a run of any length.
template <class Visit>
void ForEachChunk(StereoSpan audio, Visit visit) {
  for (int offset = 0; offset < audio.frames; offset += kFxChunkSize)
    visit(audio.Slice(offset, std::min(kFxChunkSize, audio.frames - offset)), offset);
}

/// Multiplies each frame by `gain(index)`, which is called once a frame, in order.
template <class Gain>
void ApplyGain(StereoSpan audio, Gain gain) {
  for (int i = 0; i < audio.frames; ++i) {
    const float factor = gain(i);
    audio.left[i] *= factor;
    audio.right[i] *= factor;
  }
}

/// Blends `wet` in place with `dry`. `wetShare(index)` is called once a frame, in order.
template <class Share>
void BlendWithDry(StereoSpan wet, StereoSpan dry, Share wetShare) {
  for (int i = 0; i < wet.frames; ++i) {
    const float share = wetShare(i);
    wet.left[i] = (1 - share) * dry.left[i] + share * wet.left[i];
    wet.right[i] = (1 - share) * dry.right[i] + share * wet.right[i];
  }
}

/// Whether every sample is exactly 0.
bool IsAllZero(StereoSpan audio);
/// Whether every sample is +0, which a line of zeros can leave out without changing what it reads.
bool IsAllPositiveZero(StereoSpan audio);
bool IsAllFinite(StereoSpan audio);
void ZeroNonFinite(StereoSpan audio);

/// The level of both channels together. It is never 0, so that it can be divided by.
float StereoRms(StereoSpan audio);

/// The gain, within 0.05..8, that brings one level to another; nothing when either says too little to go by.
std::optional<float> LevelMatchingGain(float wantedRms, float actualRms);

/// Puts (L + R) / 2 in the left channel and (L - R) / 2 in the right.
void ToMidSide(StereoSpan audio);
void FromMidSide(StereoSpan audio);

}  // namespace kvnode
