#pragma once

#include <algorithm>

namespace kvnode {

/// Tells an effect with feedback when its sound has died away, so that it can clear its memory and be truly silent.
/// Rather than search the memory for what is left in it, it waits, through silent input, for as long as a sample can
/// stay in the effect unheard, with the output quiet throughout: that finds the same moment without a scan.
class SilenceWatch {
 public:
  /// `memorySeconds` is how long a sample can stay in the effect without showing in its level.
  void Prepare(double memorySeconds, double sampleRate) {
    patience_ = static_cast<int>(std::max(memorySeconds, kLeastSeconds) * sampleRate);
  }
  void Reset() { quietSamples_ = 0; }

  /// After each chunk. True once in a silence.
  bool HasDiedAway(float inputPeak, float wetPeak, int frames) {
    if (inputPeak >= kSilentInput || wetPeak > kQuietWet) {
      Reset();
      return false;
    }
    if (quietSamples_ > patience_) return false;
    quietSamples_ += frames;
    return quietSamples_ > patience_;
  }

 private:
  static constexpr double kLeastSeconds = 0.1;
  static constexpr float kSilentInput = 1e-5f, kQuietWet = 1e-4f;

  int patience_ = 0, quietSamples_ = 0;
};

}  // namespace kvnode
