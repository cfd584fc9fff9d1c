#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/params/param_ids.h"

namespace editor {

/// How the three oscillators feed each other, from their parameters: which sound, which frequency- or ring-modulate
/// which, and whether oscillator 1 is synced.
struct OscLinks {
  std::array<bool, 3> on{}, audible{}, used{};
  std::array<uint8_t, 3> fm{};  ///< bit j: this oscillator modulates the frequency of oscillator j, which is used
  std::array<uint8_t, 3> rm{};  ///< bit j: this oscillator and oscillator j are ring-modulated
  bool sync = false;            ///< oscillator 1 is on and synced by a used oscillator 2 or 3

  /// Changes whenever any of the above does.
  uint32_t Signature() const;
};

/// `active` answers whether a parameter is above zero or driven by a modulation route.
OscLinks ComputeOscLinks(const std::function<double(ParamId)>& value, const std::function<bool(ParamId)>& active);

/// "FM>2,3  RMx2  SYNC" for an oscillator, its empty parts left out.
std::string OscLinkText(const OscLinks& links, int osc);

}  // namespace editor
