#include <gtest/gtest.h>

#include "engine/core/settings/osc_settings.h"
#include "engine/voice/oscillator/oscillator_rates.h"
#include "engine/voice/oscillator/unison_layout.h"
#include "engine/voice/oscillator/unison_stack.h"
#include "support/measure.h"

namespace kvnode {
namespace {

OscLaneSettings TrueStereoCopies(int count) {
  OscLaneSettings settings;
  settings.unison.shape.count = count;
  settings.trueStereo = true;
  return settings;
}

/// Hard sync in true stereo puts each copy's right phase at a place drawn from the note and the copy.
void ExpectRestartsOf(const UnisonStack& stack, const StackIdentity& note, int copies, const char* step) {
  ASSERT_EQ(stack.Plan().count, copies) << step;
  for (int copy = 0; copy < copies; ++copy)
    EXPECT_EQ(stack.Plan().copies[copy].rightRestart, ToFixedPhase(UnisonPhaseHash(note, copy))) << step << copy;
}

TEST(UnisonStack, EveryCopyInThePlanRestartsWhereTheNoteThatPlaysPutsIt) {
  OscillatorRates rates;
  rates.Prepare(test::kRate);
  const CustomUnisonTable drawn{};
  const StackIdentity first{.lane = 2, .oscillator = 1, .note = 60, .noteSerial = 7};
  const StackIdentity second{.lane = 2, .oscillator = 1, .note = 67, .noteSerial = 8};
  UnisonStack stack;

  stack.StartNote(first, TrueStereoCopies(3), drawn, true);
  ExpectRestartsOf(stack, first, 3, "fresh note");
  // A note that takes over the sounding stack, and copies that join it under that note.
  stack.StartNote(second, TrueStereoCopies(3), drawn, false);
  ExpectRestartsOf(stack, second, 3, "taken over");
  stack.Update(TrueStereoCopies(7), drawn, rates);
  ExpectRestartsOf(stack, second, 7, "joined");
  // A fresh note in a stack that had more copies, which then grows again.
  stack.StartNote(first, TrueStereoCopies(2), drawn, true);
  ExpectRestartsOf(stack, first, 2, "fewer");
  stack.Update(TrueStereoCopies(5), drawn, rates);
  ExpectRestartsOf(stack, first, 5, "grown");
}

}  // namespace
}  // namespace kvnode
