#pragma once

#include <array>
#include <utility>

#include "model/routes/mod_dest_id.h"

namespace kvnode {

/// What the global modulation matrix adds to each destination, as a fraction of its knob's travel. The engine writes
/// it every control chunk; the mapping applies it at the start of the next sub-block. A destination without a route
/// holds exactly 0.
struct ModOffsets {
  ModOffsets() = default;
  ModOffsets(const ModOffsets& other) : values_(other.values_) {}
  ModOffsets& operator=(const ModOffsets& other) {
    values_ = other.values_;
    written_ = true;
    return *this;
  }

  float operator[](ModDestId dest) const { return values_[Index(dest)]; }
  const std::array<float, kNumModDests>& Values() const { return values_; }

  /// Every write goes through here, so that the mapping can tell, without comparing them all, that none moved.
  void Set(ModDestId dest, float value) { SetAt(Index(dest), value); }
  void SetAt(int index, float value) {
    values_[index] = value;
    written_ = true;
  }
  /// Whether anything was written, or the whole copied, since the last call.
  bool TakeWritten() { return std::exchange(written_, false); }

 private:
  std::array<float, kNumModDests> values_{};
  bool written_ = true;
};

}  // namespace kvnode
