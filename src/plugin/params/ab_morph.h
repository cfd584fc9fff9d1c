#pragma once

#include <array>
#include <vector>

#include "base/relaxed.h"
#include "plugin/host/plugin.h"

/// Moves every continuous parameter between two snapshots, as the morph parameter moves.
class AbMorph {
 public:
  enum Side { kA, kB };

  explicit AbMorph(Plugin& plugin) : plugin_(plugin), position_(plugin.Params().GetFloat(kReservedMorphAB)) {}

  // Any thread.
  /// The morph parameter was set. A restored position is only noted.
  void OnPositionChange(bool restoring);

  // Main thread.
  void Capture(Side side);
  /// Applies a position that was set since the last call, if there are two snapshots.
  void ApplyPending();
  /// The changes that are being made are the morph's, and want no undo steps.
  bool IsApplying() const { return applying_; }

 private:
  void ApplyMorphPosition(double position);

  Plugin& plugin_;
  std::array<std::vector<double>, 2> snapshots_;
  Relaxed<float> position_;
  std::atomic<bool> moved_{false};
  bool applying_ = false;
};
