#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "dsp/float8.h"
#include "dsp/large_buffer.h"

namespace kvnode {

/// Rings of past samples for channels that are written together. Their starts are repeated past their ends, so that
/// an interpolator can load its taps in one go from anywhere.
template <int kChannels>
class TapRing {
 public:
  // Set-up thread.
  /// The size is the next power of two. The first `readyFrames` of each channel, where writing starts again after a
  /// reset, are mapped now, for a ring whose first write may come in a block that must not wait for fresh pages.
  void Prepare(int leastSize, int readyFrames = 0) {
    size_ = std::bit_ceil(static_cast<std::uint32_t>(std::max(leastSize, kLanes)));
    samples_.Resize(kChannels * Stride());
    written_ = 0;
    MapFront(readyFrames);
  }
  /// Maps the first `frames` of each channel, and the repeat past the end, keeping what they hold.
  void MapFront(int frames) {
    if (frames <= 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
      samples_.Touch(channel * Stride(), std::min<std::size_t>(size_, static_cast<std::size_t>(frames)));
      samples_.Touch(channel * Stride() + size_, kLanes);
    }
  }

  // Audio thread.
  /// Costs no more than what was written since the last reset.
  void Reset() {
    for (int channel = 0; channel < kChannels; ++channel) {
      std::fill_n(Channel(channel), std::min<std::uint64_t>(written_, size_), 0.0f);
      std::fill_n(Channel(channel) + size_, written_ > 0 ? kLanes : 0, 0.0f);
    }
    written_ = 0;
  }

  /// Takes one sample for each channel.
  void Write(const float* frame) {
    const std::uint32_t index = Head();
    for (int channel = 0; channel < kChannels; ++channel) Channel(channel)[index] = frame[channel];
    if (index < kLanes)
      for (int channel = 0; channel < kChannels; ++channel) Channel(channel)[size_ + index] = frame[channel];
    ++written_;
  }

  /// Takes `frames` samples of each channel, as that many calls of Write would.
  void WriteBlock(const std::array<const float*, kChannels>& channels, int frames) {
    for (int done = 0; done < frames;) {
      const std::uint32_t index = Head();
      const int run = std::min(frames - done, static_cast<int>(size_ - index));
      for (int channel = 0; channel < kChannels; ++channel) {
        std::copy_n(channels[channel] + done, run, Channel(channel) + index);
        // The first samples are repeated past the end.
        if (index < kLanes) {
          const int repeated = std::min(run, static_cast<int>(kLanes - index));
          std::copy_n(channels[channel] + done, repeated, Channel(channel) + size_ + index);
        }
      }
      done += run;
      written_ += static_cast<std::uint64_t>(run);
    }
  }

  int Size() const { return static_cast<int>(size_); }
  /// The index that is written next.
  int Head() const { return static_cast<int>(written_ & (size_ - 1)); }
  /// Eight samples from this index on, oldest first. Any index wraps into the ring.
  const float* From(int channel, int index) const {
    return samples_.data() + channel * Stride() + (static_cast<std::uint32_t>(index) & (size_ - 1));
  }
  /// The same from the sample that was written `age` writes ago; the latest has age 1.
  const float* FromAge(int channel, int age) const { return From(channel, Head() - age); }

 private:
  /// More room than the repeat needs keeps the channels out of each other's cache sets.
  static constexpr std::size_t kPadding = 48;

  std::size_t Stride() const { return size_ + kPadding; }
  float* Channel(int channel) { return samples_.data() + channel * Stride(); }

  LargeBuffer samples_;
  std::uint32_t size_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace kvnode
