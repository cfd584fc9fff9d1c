/*
 * Plays notes through a whole engine with modulation routed in, then checks the rendered left
 * channel for pitch, bounds and final silence.
 */
#include <gtest/gtest.h>

#include "engine/voice/route_slots.h"
#include "support/engine_rig.h"

namespace test {
namespace {

TEST(PlayedVoice, EachNoteOfAChordTakesItsOwnModulation) {
  EngineRig rig({{kWaveform, 0}, {kUnison, 1}, {kOctave, -1}, {kVelSens, 0}});
  // Both notes sound an octave down, and this adds 24 semitones at full velocity: 69 - 12 + 12
  // gives 440 Hz, 64 - 12 + 24 gives 659.26 Hz.
  rig.Route(ModSourceId::Velocity, ModDestId::Pitch, 0.5f);
  rig.Map();
  rig.engine->PostNoteOn(69, 0.5f, 1);
  rig.engine->PostNoteOn(64, 1, 1);
  rig.Render(0.3);
  const Signal out = rig.Render(0.2).left;
  EXPECT_GT(Amplitude(out, 440), 0.02);
  EXPECT_GT(Amplitude(out, 659.26), 0.02);
}

TEST(PlayedVoice, EveryDestinationAtFullSwingLeavesTheSoundBoundedAndTheNoteFreeToEnd) {
  EngineRig rig({{kNoiseLevel, 0.3}, {kLfoRate, 50}});
  for (int id = 1; id < kNumModDests; ++id) {
    const ModDestId destination = ModDestFromIndex(id);
    if (kvnode::ModDestToEngineSlot(destination) < 0) continue;
    // One engine serves all passes, so without this the routes would pile up.
    rig.engine->Inputs().routes.ClearMatrix();
    rig.Route(ModSourceId::Lfo1, destination, 1);
    rig.Map();
    rig.engine->PostNoteOn(60, 1, 1);
    const Signal out = rig.Render(0.025).left;
    EXPECT_TRUE(AllFinite(out) && Peak(out) < 8) << id;
    rig.engine->PostNoteOff(60, 1);
  }
  // Otherwise the last destination would stay modulated while the released notes die away.
  rig.engine->Inputs().routes.ClearMatrix();
  rig.Render(1);
  EXPECT_LT(Peak(rig.Render(0.05).left), 1e-5);
}

}  // namespace
}  // namespace test
