#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "model/params/param_ids.h"

/// The current plain value of every parameter of one instance, starting at the defaults. Any thread may read and
/// write, the audio thread too. Values are independent of each other: there is no order between two of them.
class ParamValues {
 public:
  ParamValues();

  double Get(ParamId id) const { return values_[id].load(std::memory_order_relaxed); }
  float GetFloat(ParamId id) const { return static_cast<float>(Get(id)); }
  int GetInt(ParamId id) const { return static_cast<int>(Get(id)); }
  bool GetBool(ParamId id) const { return Get(id) >= 0.5; }
  double GetNormalized(ParamId id) const;

  /// Both constrain the value (see ParamInfo::Constrain) and return whether the stored one changed.
  bool Set(ParamId id, double value);
  bool SetNormalized(ParamId id, double normalized);
  void ResetToDefaults();

  /// Advances after every change. A reader that takes it before reading values need not read them again for as long
  /// as it stays the same.
  uint32_t Revision() const { return revision_.load(std::memory_order_acquire); }

 private:
  static_assert(std::atomic<double>::is_always_lock_free);

  std::array<std::atomic<double>, kNumParams> values_{};
  std::atomic<uint32_t> revision_{0};
};
