#pragma once

#include <array>

#include "engine/filters/filter_shape.h"

namespace kvnode {

/// One trapezoidal one-pole low-pass, for floats or lanes. `gain` is g / (1 + g).
template <class T>
T OnePoleStage(T& state, T x, T gain) {
  const T step = (x - state) * gain, y = state + step;
  state = y + step;
  return y;
}

/// Four such stages in a row.
template <class T>
struct LadderStages {
  /// The input and each stage's output.
  using Taps = std::array<T, 5>;

  std::array<T, 4> states{};

  /// What the third and the fourth stage would give now without any input.
  T RestOfThird(T gain) const { return ((states[0] * gain + states[1]) * gain + states[2]) * (1.0f - gain); }
  T RestOfFourth(T gain) const { return RestOfThird(gain) * gain + states[3] * (1.0f - gain); }

  Taps Process(T x, T gain) {
    Taps taps = {x};
    for (int i = 0; i < 4; ++i) taps[i + 1] = OnePoleStage(states[i], taps[i], gain);
    return taps;
  }

  /// A ladder has a low-pass for every response but these two.
  static T Output(const Taps& y, FilterResponse response, bool slope24) {
    if (response == FilterResponse::BandPass) return slope24 ? 2.0f * y[3] - y[2] - y[4] : y[1] - y[2];
    if (response == FilterResponse::HighPass)
      return slope24 ? y[0] - 4.0f * y[1] + 6.0f * y[2] - 4.0f * y[3] + y[4] : y[0] - 2.0f * y[1] + y[2];
    return slope24 ? y[4] : y[2];
  }
};

}  // namespace kvnode
