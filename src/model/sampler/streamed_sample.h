#pragma once

#include <cstdint>
#include <memory>

#include "base/relaxed.h"
#include "model/sampler/sample_block.h"

namespace kvnode {

/// A sample that stays on disk, as the sampler sees it. Its two ends are in memory, so that a note can start at once
/// in either direction.
class StreamedSample {
 public:
  /// Frames that are kept of each end.
  static constexpr int kHeadFrames = 16384;

  virtual ~StreamedSample() = default;

  // Any thread: none of these ever changes.
  virtual std::int64_t FrameCount() const = 0;
  virtual int ChannelCount() const = 0;
  /// The first and the last `kHeadFrames` frames, or fewer in a shorter sample. Never null.
  virtual const SampleBlockRef& Head() const = 0;
  virtual const SampleBlockRef& Tail() const = 0;
  bool IsUsable() const { return FrameCount() >= 1 && ChannelCount() >= 1; }

  // Any thread that may wait for the disk, several at once.
  /// Returns the number of frames read, which is short at the end of the sample and after an error. `right` may be
  /// null; a mono sample fills both alike. Every frame is finite.
  virtual int ReadFrames(std::int64_t first, int count, float* left, float* right) const = 0;
  /// Called about once a second; lets go of the file and the buffers when nothing was read for a while.
  virtual void TrimCache() const {}
};

using StreamedSampleRef = std::shared_ptr<const StreamedSample>;

/// For the disk meter, summed over the process: how often a voice ran out of frames, and the bytes read for streaming.
inline Relaxed<int> StreamDropCount;
inline Relaxed<std::uint64_t> StreamBytesRead;
/// Summed over the process: blocks that voices have asked of the disk and that are not yet in memory.
inline Relaxed<int> StreamBlocksWaiting;

}  // namespace kvnode
