#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/wavetable/wt_layer.h"

enum class FrameRangeMode : std::int32_t { All, Inside, Outside, Selected };

/// The frames that an edit may touch: the one test that every table tool asks before it writes a frame.
struct FrameScope {
  FrameRangeMode mode = FrameRangeMode::All;
  int rangeStart = 0, rangeEnd = kWtFrames - 1;  ///< rangeStart <= rangeEnd, both 0..255.
  int selFrame = 0;
  /// When it holds 256 entries it replaces the range: a frame is in when its entry is not 0.
  std::vector<std::uint8_t> frameMask;

  bool Contains(int frame) const;
  /// One entry per frame, 1 where `Contains`.
  std::vector<std::uint8_t> Flags() const;
};

// Tools on a whole table of `kWtTableSamples` samples; a table of another size is left alone. Each writes only the
// frames in scope and returns whether it did anything at all.

/// Each frame strictly between the range ends becomes the straight blend of the two; needs a range of two or more.
bool InterpolateFrames(std::span<float> table, const FrameScope& scope);
/// The same with magnitudes blended and phases turned along the shorter way, bin by bin.
bool SpectralMorphFrames(std::span<float> table, const FrameScope& scope);
/// Scales the frames in scope so that their peak is `target`; nothing below a peak of 0.000001.
bool NormalizeFrames(std::span<float> table, const FrameScope& scope, float target);
/// Blends each frame towards the weighted mean of its neighbours; `strength` 0..1 sets the radius and the amount.
bool SmoothFrames(std::span<float> table, const FrameScope& scope, float strength);
/// The frames in scope, as one list, in the reverse order.
bool ReverseFrames(std::span<float> table, const FrameScope& scope);
/// Reverses each frame in time.
bool MirrorFrames(std::span<float> table, const FrameScope& scope);
bool InvertFrames(std::span<float> table, const FrameScope& scope);
/// Fades the last 24 frames into the first, so that a table played round loops smoothly.
bool LoopBlend(std::span<float> table, const FrameScope& scope);
/// Rotates each frame to line up with the one before it; frame 0 stays.
bool PhaseAlign(std::span<float> table, const FrameScope& scope);
/// `SmoothFrameSeam` on each frame in scope.
bool SeamBlend(std::span<float> table, const FrameScope& scope);
bool ClearFrames(std::span<float> table, const FrameScope& scope);

/// The circular shift of `current` that best lines it up with `previous`: sample j of the result is
/// current[(j + shift) mod 2048]. 0 when either frame is silent.
int BestCircularShift(std::span<const float> previous, std::span<const float> current);

/// Frames first..last of the table, inclusive.
std::vector<float> CopyFrameRange(std::span<const float> table, int first, int last);
