#pragma once

#include <array>
#include <bitset>

#include "dsp/stereo_span.h"
#include "model/sampler/instrument.h"

namespace kvnode {

/// Four strings, tuned to the lowest held keys, that ring along with the sampler's output. Audio thread.
class SympatheticResonance {
 public:
  void Reset();
  /// `amount` is 0..1.
  void Process(const std::bitset<kSamplerKeys>& heldKeys, float amount, float sampleRate, StereoSpan audio);

 private:
  static constexpr int kStrings = 4;
  static constexpr int kLineLength = 8192;
  static constexpr int kNoKey = -1;

  struct String {
    int key = kNoKey;
    int period = 1;
    float damping = 0;
    std::array<float, 2> lowPass{};
    std::array<std::array<float, kLineLength>, 2> lines{};

    void Tune(int newKey, float sampleRate);
  };

  void FollowKeys(const std::bitset<kSamplerKeys>& heldKeys, float sampleRate);

  std::array<String, kStrings> strings_;
  int writeIndex_ = 0;
};

}  // namespace kvnode
