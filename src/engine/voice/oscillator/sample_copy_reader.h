#pragma once

#include <span>

#include "engine/voice/grains/sample_level_reader.h"
#include "engine/voice/oscillator/osc_sample_loop.h"

namespace kvnode {

/// Reads a sample at the phases of one unison copy: in the loop's direction, through its crossfade, and from the two
/// levels whose bandwidth suits the speed.
class SampleCopyReader {
 public:
  using Phases = std::span<const double, kLanes>;

  /// `speed` is in frames of the sample per output sample. `source` must be playable, and outlive the reader.
  SampleCopyReader(const TableSampleSource& source, const PlayWindow& window, const OscSampleLoop& loop, float speed);

  /// Each phase must lie in 0..1.
  StereoFloat8 Read(Phases phases) const;

 private:
  StereoFloat8 ReadPlain(Phases phases) const;

  OscSampleLoop loop_;
  double firstFrame_, frames_;
  const SampleLevel* level_;
  /// Toward the level after `level_`.
  float blend_;
};

}  // namespace kvnode
