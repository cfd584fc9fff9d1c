#pragma once

#include <memory>
#include <span>

#include "engine/filters/filter_shape.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// A filter serves up to this many stereo signals, its rows, each with a state of its own.
inline constexpr int kFilterRows = kVoiceSourceRows;
/// Up to this level a filter's output passes unchanged.
inline constexpr float kFilterCeiling = 4;

/// Each lane's cutoff in Hz over a chunk, 20 or more. The two may be the same signal.
struct StereoCutoff {
  const LaneSignal& left;
  const LaneSignal& right;
};

/// The samples of one row, at the model's rate.
struct FilterCoreRun {
  int row;
  Float8* left;
  Float8* right;
};

/// Whichever of the 25 models is chosen, with its coefficients (which the rows share) and the rows' states.
class FilterCore {
 public:
  FilterCore();
  ~FilterCore();

  // Set-up thread.
  void Prepare(float highestRate, int rows);

  // Audio thread.
  /// Another model, or another rate for the comb, starts from rest.
  void Configure(const FilterShape& shape);
  void Clear(int row, Mask8 lanes);
  /// Filters `frames` * `factor` samples of each run in place; the cutoff has one value a frame. The output is finite
  /// and within the ceiling.
  void Process(std::span<const FilterCoreRun> runs, StereoCutoff cutoff, int frames, int factor);

 private:
  struct Models;

  std::unique_ptr<Models> models_;
};

}  // namespace kvnode
