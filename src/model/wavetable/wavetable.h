#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "model/wavetable/mip_levels.h"

/// One band-limited copy of all frames of a table.
struct MipLevelView {
  /// Every frame repeats its last sample before its start and its first samples after its end, so that the four taps
  /// of a cubic read lie side by side: `Frame(f)[-1]` to `Frame(f)[frameSize + 2]` are valid.
  static constexpr int kGuardSamples = 4;

  const float* data = nullptr;
  int frameSize = 0;
  int frameCount = 0;

  bool IsEmpty() const { return data == nullptr || frameCount <= 0; }
  /// Distance from one frame to the next, in samples.
  int Stride() const { return frameSize + kGuardSamples; }
  const float* Frame(int frame) const { return data + static_cast<ptrdiff_t>(frame) * Stride(); }
};

/// Writes the guard samples around a frame that has room for them.
void FillGuardSamples(float* frame, int frameSize);

struct WavetableOptions {
  int harmonicLimit = kMaxWaveHarmonic;
  bool keepDc = false;
  /// Level 0 holds the frames exactly as given (a drawn wave stays as it was drawn); the others are band-limited.
  bool rawLevel0 = false;
};

/// Single-cycle frames with all their mip levels. A table never changes once built, so any thread may read it.
class Wavetable {
 public:
  Wavetable() = default;

  /// Builds every level of the whole 2048-sample frames in `frames`; samples that are not finite count as 0.
  /// Allocates and takes about 0.1 ms a frame: not for the audio thread. All 19 levels are built here, each frame's
  /// spectrum once for all of them, so that no reader ever waits for a level or builds one, and no spectrum is kept.
  explicit Wavetable(std::span<const float> frames, const WavetableOptions& options = {});

  Wavetable(const Wavetable&) = delete;
  Wavetable& operator=(const Wavetable&) = delete;

  int FrameCount() const { return frameCount_; }
  const WavetableOptions& Options() const { return options_; }

  /// The level is clamped to those that exist. The view of a table without frames is empty.
  MipLevelView GetMipLevel(int level) const {
    level = std::clamp(level, 0, kMipLevels - 1);
    const float* data = frameCount_ > 0 ? samples_.data() + levelStart_[level] : nullptr;
    return {data, MipLevelFrameSize(level), frameCount_};
  }

  /// The full-bandwidth frames back to back, without guard samples.
  std::vector<float> CopyFrames() const;

 private:
  void StoreFrame(int level, int frame, const float* cycle);

  WavetableOptions options_;
  int frameCount_ = 0;
  std::array<size_t, kMipLevels> levelStart_{};
  std::vector<float> samples_;
};

using WavetableRef = std::shared_ptr<const Wavetable>;
