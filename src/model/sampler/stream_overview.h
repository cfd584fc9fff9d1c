#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "model/sampler/streamed_sample.h"

namespace kvnode {

/// The outline of a stretch of a streamed sample, for drawing it.
struct SampleOutline {
  StreamedSampleRef sample;
  std::int64_t first = 0, end = 0;      ///< Frames; the end is exclusive.
  std::vector<float> minimum, maximum;  ///< Of both channels, in equal steps.
};

/// Works out one outline at a time, in steps that are short enough for the streaming thread to take between refills.
class StreamOverview {
 public:
  // Any thread but the audio thread.
  /// Takes the place of an earlier request, unless it is the same.
  void Request(StreamedSampleRef sample, std::int64_t first, std::int64_t end, int points);
  /// The outline of the latest request, once it is finished. What could not be read of the file is flat.
  std::optional<SampleOutline> Read() const;

  // The streaming thread.
  /// False when there was nothing to do.
  bool BuildStep();

 private:
  bool BuildPiece();

  mutable std::mutex mutex_;
  SampleOutline outline_;
  std::int64_t nextFrame_ = 0;
  int request_ = 0;
};

}  // namespace kvnode
