/*
 * Plays notes through a whole engine and compares the cutoff and Q it reports for display with
 * values worked out from the settings. The readouts are read after some audio has been rendered,
 * since the note is only posted before that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_rig.h"

namespace test {
namespace {

// The curve of "Filter Res": a Q of 0.7 at 0, rising with the cube of the setting to 12.
double QOf(double resonance) { return 0.7 + 11.3 * resonance * resonance * resonance; }

TEST(FilterDisplay, ShowsTheCutoffAndQThatTheNewestNoteGivesTheFilter) {
  const struct {
    const char* name;
    int note;
    double keyTrack, envAmount, resonance, routeToCutoff;
    double expectedHz;
  } cases[] = {
      {"settings alone", 60, 0, 0, 0, 0, 1000},
      {"key tracking an octave up", 72, 1, 0, 0.5, 0, 2000},
      {"half key tracking two octaves down", 36, 0.5, 0, 0.8, 0, 500},
      {"a held envelope at half its amount", 60, 0, 0.5, 0, 0, 4000},
      {"a route of a tenth", 60, 0, 0, 0, 0.1, 1000 * std::exp2(0.9965784)},
      {"clamped at the top", 108, 1, 1, 0, 0, 20000},
  };
  // Tracking counts from note 60: note 36 lies two octaves below, and half tracking makes that
  // one, so 1000 Hz becomes 500. With no attack and full sustain the envelope stands at its top
  // when read.
  for (const auto& c : cases) {
    EngineRig rig({{kFilterCutoff, 1000},
                   {kFilterKeytrack, c.keyTrack},
                   {kFilterEnvAmt, c.envAmount},
                   {kFilterRes, c.resonance},
                   {kF1EnvAtk, 0},
                   {kF1EnvSus, 100}});
    if (c.routeToCutoff != 0) rig.Route(ModSourceId::Velocity, ModDestId::Filter1Cutoff, c.routeToCutoff);
    rig.Map();
    rig.engine->PostNoteOn(c.note, 1, 1);
    rig.Render(0.1);
    EXPECT_NEAR(rig.Readouts().filters[0].cutoffHz.Get(), c.expectedHz, c.expectedHz * 1e-3) << c.name;
    EXPECT_NEAR(rig.Readouts().filters[0].q.Get(), QOf(c.resonance), 1e-3) << c.name;
  }
}

// At full tracking note 48 halves the 500 Hz and note 84, two octaves above 60, makes it 2000,
// though the first note is still held.
TEST(FilterDisplay, FollowsTheNewestNoteOfAChord) {
  EngineRig rig({{kF2Cutoff, 500}, {kF2KeyTrk, 1}});
  rig.engine->PostNoteOn(48, 1, 1);
  rig.Render(0.05);
  EXPECT_NEAR(rig.Readouts().filters[1].cutoffHz.Get(), 250, 0.5);
  rig.engine->PostNoteOn(84, 1, 1);
  rig.Render(0.05);
  EXPECT_NEAR(rig.Readouts().filters[1].cutoffHz.Get(), 2000, 2);
}

}  // namespace
}  // namespace test
