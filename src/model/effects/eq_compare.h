#pragma once

#include <array>

#include "model/params/param_ids.h"

/// The equalizer's A/B compare: two settings of all its parameters, in plain values, between which the user
/// switches. It belongs to the instance, so it outlives each opening of the editor, and is dropped whenever the
/// sound is replaced. Main thread.
struct EqCompare {
  /// The eight bands' seven parameters each, then auto gain, tilt, pivot and phase.
  static constexpr int kFirstParam = kEqB0On, kParamCount = 60;
  static_assert(kEqPhase == kFirstParam + kParamCount - 1);

  std::array<std::array<double, kParamCount>, 2> snapshots{};
  std::array<bool, 2> filled{};
  int active = 0;

  static constexpr ParamId Param(int entry) { return static_cast<ParamId>(kFirstParam + entry); }
  void Reset() { *this = {}; }
};
