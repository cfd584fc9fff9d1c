#pragma once

#include <array>

#include "model/effects/fx_id.h"

namespace editor {

// How many of each group the pages hold; a section's handles come in arrays of these, as `osc[i].wave`,
// `env[i].editor`, `fx[FxId::Delay].card`.
inline constexpr int kOscCount = 3, kEnvelopeCount = 6, kLfoCount = 8, kFilterCount = 3;
inline constexpr int kArpCount = 2, kXyPadCount = 2, kRandomCount = 4, kMacroCount = 4;

/// One `T` per group member: `PerGroup<OscHandles, kOscCount>`.
template <class T, int N>
using PerGroup = std::array<T, static_cast<size_t>(N)>;

/// One `T` per effect, indexed by its id.
template <class T>
class PerFx {
 public:
  T& operator[](FxId id) { return items_[static_cast<size_t>(FxIndex(id))]; }
  const T& operator[](FxId id) const { return items_[static_cast<size_t>(FxIndex(id))]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, static_cast<size_t>(kNumFx)> items_{};
};

}  // namespace editor
