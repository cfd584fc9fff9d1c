#pragma once

#include <algorithm>
#include <cstdint>

#include "model/shapes/lfo_table.h"
#include "model/shapes/step_seq.h"

/// The engine's LFO shapes. The "Shape" parameter lists them in another order: see `LfoShapeFromMenu`.
enum class LfoShape : uint8_t {
  Sine,
  Triangle,
  SawUp,
  SawDown,
  Square,
  SampleAndHold,
  SmoothRandom,
  UserTable,
  StepSequence,
};

/// The shape that a value of an LFO's "Shape" parameter selects. The parameter holds only the nine entries of the
/// menu, so the clamp never picks a shape for a value that could be stored.
constexpr LfoShape LfoShapeFromMenu(int menuIndex) {
  using enum LfoShape;
  constexpr LfoShape kMenu[] = {Sine,      SawUp,        Square,  Triangle,    SampleAndHold,
                                UserTable, StepSequence, SawDown, SmoothRandom};
  return kMenu[std::clamp(menuIndex, 0, 8)];
}

/// What an LFO plays in its "Custom" and "Step" shapes. Trivially copyable, for the hand-off to the audio thread.
struct LfoUserShape {
  LfoTable table{};  ///< The drawn curve, or `RenderStepSeq(steps)` while the shape is "Step".
  kvnode::StepSeq steps;

  bool operator==(const LfoUserShape&) const = default;
};
