#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dsp/scalar.h"
#include "dsp/stereo_span.h"
#include "engine/sampler/stream/stream_ring.h"
#include "model/sampler/zone.h"

namespace kvnode {

struct SampleFrame {
  float left = 0, right = 0;
};

/// Reads a zone's sample between its frames, at one of its levels. A streamed sample gives the same values as one in
/// memory: its levels are made on the way, a window at a time. Audio thread.
class SampleReader {
 public:
  /// Places that can be read in turn without spoiling each other's windows.
  static constexpr int kCursors = 4;

  explicit SampleReader(StreamRing& ring);

  /// The zone's samples must live until the next call, or until `Stop`.
  void Start(const Zone& zone, bool sinc);
  void Stop() { ring_.Start(nullptr); }
  bool IsStreamed() const { return streamed_; }
  /// Before each chunk: picks the level for this many frames a sample.
  void BeginChunk(float increment);

  SampleFrame Read(int cursor, double position) {
    const Window& window = windows_[cursor];
    const double scaled = position * levelScale_;
    const auto index = static_cast<std::int64_t>(scaled);
    if (index < window.first + kTapsBefore || index >= window.end - kTapsAfter) return ReadNearEdge(cursor, scaled);
    const std::int64_t offset = index - window.first;
    return Interpolate(window.left + offset, window.right + offset, static_cast<float>(scaled - index));
  }

  /// Reads each of `positions` in turn, as `Read` does, eight at a time where their taps are at hand.
  void ReadRun(int cursor, std::span<const double> positions, StereoSpan out);

 private:
  static constexpr int kTapsBefore = 3, kTapsAfter = 4, kTaps = kTapsBefore + 1 + kTapsAfter;
  static constexpr int kWindowFrames = 128;

  /// Frames `first` to `end` of the level. For a sample in memory that is all of them.
  struct Window {
    const float *left = nullptr, *right = nullptr;
    std::int64_t first = 0, end = 0;
    bool complete = true;
    std::array<std::array<float, kWindowFrames>, 2> streamed;
  };

  SampleFrame Interpolate(const float* left, const float* right, float t) const {
    if (sinc_) return InterpolateSinc(left, right, t);
    const float first = CubicRead(left[-1], left[0], left[1], left[2], t);
    return {first, stereo_ ? CubicRead(right[-1], right[0], right[1], right[2], t) : first};
  }
  template <bool kStereo>
  int ReadEights(const Window& window, std::span<const double> positions, float* left, float* right) const;
  void ReadFrames(int cursor, std::span<const double> positions, StereoSpan out, int from, int to);
  SampleFrame InterpolateSinc(const float* left, const float* right, float t) const;
  SampleFrame ReadNearEdge(int cursor, double scaled);
  void SetLevel(int level);
  void MoveWindow(Window& window, std::int64_t index);

  StreamRing& ring_;
  const SampleBlock* block_ = nullptr;
  std::int64_t frameCount_ = 0;
  bool streamed_ = false, stereo_ = false, sinc_ = false;
  int level_ = -1, levelCount_ = 1;
  double levelScale_ = 1;
  std::uint32_t levelIncrement_ = 0;  ///< The bits of the speed for which the level was last chosen.
  std::array<Window, kCursors> windows_;
};

}  // namespace kvnode
