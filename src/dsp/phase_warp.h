#pragma once

#include <array>

#include "dsp/float8.h"

// Phase warps bend the phase at which a wavetable is read. Phases are in cycles, amounts run from 0 to 1.
namespace kvnode {

/// In the order of the "Warp Type" parameters.
enum class WarpType {
  Off,
  PhaseDist,
  Skew,
  Sync,
  Bend,
  FibFold,
  Phi,
  Pi,
  Tesla369,
  Formant,
  Quantize,
  Squeeze,
  Pulse,
  SyncBipolar,
  BendBipolar,
};

/// The nearest type to a parameter's value. The "Warp Type" parameters hold 0 to 14, so nothing above `BendBipolar`
/// reaches the clamp from them.
WarpType WarpTypeFromInt(int value);

/// The amount at which a type does nothing; -1 for `Formant`, whose window always applies.
float WarpTypeBias(WarpType type);
bool IsWarpStageActive(WarpType type, float amount);
/// The warped phase jumps where the cycle wraps.
bool IsSeamWarpType(WarpType type);
/// Scales an amount by a unison copy's depth, around the middle for the bipolar types.
float ScaleWarpAmount(WarpType type, float amount, float depth);
/// How much faster than the plain phase the warped one runs, at most.
float WarpSlope(WarpType type, float amount);
/// One stage, not wrapped. `smoothing` is the width by which `Skew` and `FibFold` round their corners.
float WarpPhase(WarpType type, float phase, float amount, float smoothing = 0);
/// The window that `Formant` and `Pulse` lay over the cycle; 1 for the other types.
float WarpWindowGain(WarpType type, float phase, float amount);

/// What a chain makes of eight phases. The sample is `read(phase) * gain`, plus `read(seamPhase) * seamGain` while
/// `hasSeam` is set: over the last tenth of a cycle the output slides to the value with which the next one starts.
struct WarpedPhases {
  Float8 phase, gain;
  Float8 seamPhase, seamGain;
  bool hasSeam;
};

/// Three warp stages, each working on the result of the one before.
class WarpChain {
 public:
  static constexpr int kStages = 3;

  /// A stage over one chunk: its values move in a straight line from the first to the second.
  struct Stage {
    WarpType type = WarpType::Off;
    std::array<float, 2> amount{};
    /// 1 for the whole effect; toward 0 the stage fades to neutral, as it does while its type changes.
    std::array<float, 2> presence{1, 1};
  };

  /// A stage that stands still.
  void SetStage(int index, WarpType type, float amount);
  void SetStage(int index, const Stage& stage);

  bool AnyStageActive() const { return activeCount_ > 0; }

  /// `progress` runs from 0 to 1 through the chunk, `depth` scales the amounts, and `increment` (cycles per sample)
  /// sets how far corners are rounded.
  WarpedPhases ApplyWithSeam(Float8 phase, Float8 progress, Float8 depth, Float8 increment) const;

  // For previews: one phase, at the end of the chunk, with sharp corners and no seam.
  float Apply(float phase) const;
  float WindowGain(float phase) const;

 private:
  // The active stages, the seam stage and the last corner stage are found whenever a stage is set, from either end
  // of its amount's course and before a copy's depth scales it: a stage counted that a depth leaves neutral maps the
  // phase as if it were skipped, and a seam through an unwarped phase blends a value with itself. The zoom of
  // `Formant` and `SyncBipolar` is worked out on each call rather than kept.
  std::array<Stage, kStages> stages_{};
  std::array<int, kStages> active_{};  // Indices into `stages_`.
  int activeCount_ = 0;
  int seamStage_ = -1;        // The last active stage of a seam type.
  int lastCornerStage_ = -1;  // The last active stage that needs to know how fast its input runs.
};

}  // namespace kvnode
