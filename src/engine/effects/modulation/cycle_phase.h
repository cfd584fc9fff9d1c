#pragma once

#include <cmath>

namespace kvnode {

/// The place of an oscillator within its cycle, precise enough for the slowest rates.
class CyclePhase {
 public:
  CyclePhase() = default;
  explicit CyclePhase(double cycles) : cycles_(cycles) {}

  /// Moves by any distance, also backwards. True when that leads into another cycle.
  bool Advance(double cycles) {
    cycles_ += cycles;
    if (cycles_ >= 0 && cycles_ < 1) return false;
    cycles_ -= std::floor(cycles_);
    return true;
  }
  /// 0..1
  float Value() const { return static_cast<float>(cycles_); }

 private:
  double cycles_ = 0;
};

}  // namespace kvnode
