/*
 * Feeds a mono signal through a filter core chunk by chunk and collects one output per lane, so
 * that tests can compare lanes or models without an engine. Both channels carry the input, and the
 * left one is read back.
 */
#pragma once

#include <array>

#include "engine/filters/filter_core.h"
#include "support/measure.h"

namespace test {

/// Runs one model in all eight lanes, each of which gets the same input. `cutoffAt(frame)` gives the lanes' cutoffs.
template <class CutoffAt>
std::array<Signal, kvnode::kLanes> RunFilterModel(const kvnode::FilterShape& shape, SignalView input,
                                                  CutoffAt cutoffAt) {
  using namespace kvnode;
  FilterCore core;
  core.Prepare(shape.sampleRate, 1);
  core.Configure(shape);
  std::array<Signal, kLanes> output;
  output.fill(Signal(input.size()));
  // One core runs through all the chunks, so its state carries over from each to the next, while
  // `cutoffAt` gets frames counted from the input's start. The last chunk may be shorter.
  for (size_t start = 0; start < input.size(); start += kMaxVoiceChunk) {
    const int frames = static_cast<int>(std::min<size_t>(kMaxVoiceChunk, input.size() - start));
    SourceRun run;
    LaneSignal cutoff;
    Float8* hz = cutoff.SetMoving();
    for (int i = 0; i < frames; ++i) {
      run.left[i] = run.right[i] = input[start + i];
      hz[i] = cutoffAt(static_cast<int>(start) + i);
    }
    const FilterCoreRun runs[] = {{0, run.left.data(), run.right.data()}};
    core.Process(runs, {cutoff, cutoff}, frames, 1);
    for (int i = 0; i < frames; ++i)
      for (int lane = 0; lane < kLanes; ++lane) output[lane][start + i] = run.left[i][lane];
  }
  return output;
}

}  // namespace test
