#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/settings/osc_settings.h"
#include "engine/voice/oscillator/unison_layout.h"

namespace kvnode {
namespace {

constexpr StackIdentity kNote{.lane = 1, .oscillator = 2, .note = 60, .noteSerial = 3};

UnisonLayout LaidOut(const UnisonInputs& inputs, const CustomUnisonTable& drawn = {}) {
  UnisonPatternMemo patterns;
  UnisonLayout layout;
  layout.StartNote(kNote);
  layout.Update(inputs, drawn, patterns);
  return layout;
}

UnisonInputs Copies(int count, DetuneMode mode = DetuneMode::Standard) {
  UnisonInputs inputs;
  inputs.shape.count = count;
  inputs.shape.mode = mode;
  return inputs;
}

/// Pans run from hard left through the equal-power centre to hard right, and a drawn pan sounds as drawn, whatever
/// the spread knob says.
TEST(UnisonLayout, DrawnCopiesPanAsDrawnAtEqualPower) {
  CustomUnisonTable drawn;
  drawn.pan = {-1, 0, 1};
  drawn.gain = {1, 1, 1};
  UnisonInputs inputs = Copies(3, DetuneMode::Custom);
  inputs.panSpread = 0.5f;
  const UnisonLayout layout = LaidOut(inputs, drawn);
  const struct { float left, right; } expected[] = {{1, 0}, {0.70710678f, 0.70710678f}, {0, 1}};
  for (int copy = 0; copy < 3; ++copy) {
    EXPECT_NEAR(layout.LeftGain()[copy], expected[copy].left, 1e-4) << copy;
    EXPECT_NEAR(layout.RightGain()[copy], expected[copy].right, 1e-4) << copy;
  }
  EXPECT_NEAR(layout.StackGain(), std::sqrt(2.0f / 3), 1e-6);
  EXPECT_NEAR(LaidOut(Copies(8, DetuneMode::Custom), drawn).StackGain(), 0.5f, 1e-6);
  EXPECT_EQ(LaidOut(Copies(8)).StackGain(), 1);
}

/// Copies pair up on a chord's notes; the lone centre of an odd stack keeps the root to itself, and a choice past
/// the last stack plays the last.
TEST(UnisonLayout, ChordStacksGivePairsOfCopiesTheirNotes) {
  const struct {
    int stack, count;
    std::array<float, 5> ratios;
  } cases[] = {
      {3, 4, {1, 1, 1.2599f, 1.2599f}},
      {3, 5, {1, 1.2599f, 1.2599f, 1.4983f, 1.4983f}},
      {1, 5, {1, 2, 2, 4, 4}},
      {12, 4, {1, 1, 1.18921f, 1.18921f}},
      {-3, 4, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    UnisonInputs inputs = Copies(c.count);
    inputs.chordStack = c.stack;
    const UnisonLayout layout = LaidOut(inputs);
    for (int copy = 0; copy < std::min<int>(c.count, 5); ++copy)
      EXPECT_FLOAT_EQ(layout.Ratio()[copy], c.ratios[copy]) << "stack " << c.stack << ", copy " << copy;
  }
}

/// Table positions of four copies spread over the whole table: evenly, or with gaps that grow as 1, 1, 2, 3.
TEST(UnisonLayout, PositionSpreadsEvenlyOrByFibonacciGaps) {
  const struct {
    PositionSpread mode;
    int count;
    std::array<float, 4> offsets;
  } cases[] = {
      {PositionSpread::Linear, 4, {-0.5f, -1 / 6.0f, 1 / 6.0f, 0.5f}},
      {PositionSpread::Fibonacci, 4, {-0.5f, -0.3f, 0, 0.5f}},
      {PositionSpread::Fibonacci, 2, {-0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    UnisonInputs inputs = Copies(c.count);
    inputs.positionMode = c.mode;
    inputs.positionSpread = 1;
    const UnisonLayout layout = LaidOut(inputs);
    for (int copy = 0; copy < c.count; ++copy)
      EXPECT_NEAR(layout.PositionOffset()[copy], c.offsets[copy], 1e-6) << c.count << " copies, copy " << copy;
  }
  EXPECT_EQ(LaidOut(Copies(1)).PositionOffset()[0], 0);
}

}  // namespace
}  // namespace kvnode
