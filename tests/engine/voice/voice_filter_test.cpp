#include <gtest/gtest.h>

#include <cmath>

#include "model/wavetable/builtin_waves.h"
#include "support/engine_rig.h"

namespace test {
namespace {

// At 96 kHz a voice's low-pass opens past 20 kHz where key tracking or modulation takes its cutoff. The saw holds
// little above 20 kHz, so what shows is the slope of the filter below its cutoff: a harmonic near 18 kHz comes through
// louder than with the cutoff at the top of its knob, 20 kHz (by 1.8 dB for a cutoff of 32 kHz, from the curve of a
// 12 dB low-pass alone).
TEST(VoiceFilter, KeyTrackingAndModulationOpenItAbove20KHzAtHighRates) {
  constexpr double kHighRate = 96000;
  constexpr int kNote = 72;  // an octave above the note that key tracking counts from
  const double harmonicHz = 34 * 440 * std::exp2((kNote - 69) / 12.0);
  const auto level = [&](double cutoffHz, double keyTrack, float routeToCutoff) {
    EngineRig rig({{kWaveform, kSawWave},
                   {kUnison, 1},
                   {kFilterCutoff, cutoffHz},
                   {kFilterKeytrack, keyTrack},
                   {kFilterEnvAmt, 0},
                   {kF1EnvAtk, 0},
                   {kF1EnvSus, 100}},
                  kHighRate);
    if (routeToCutoff != 0) rig.Route(ModSourceId::Velocity, ModDestId::Filter1Cutoff, routeToCutoff);
    rig.Map();
    rig.engine->PostNoteOn(kNote, 1, 1);
    rig.Render(0.2);
    return Db(Amplitude(rig.Render(0.2).left, harmonicHz, kHighRate));
  };
  const double atTheTop = level(20000, 0, 0);
  EXPECT_GT(level(16000, 1, 0), atTheTop + 1.5) << "key tracking an octave up: 32 kHz";
  EXPECT_GT(level(16000, 0, 0.1f), atTheTop + 1.5) << "a route of a tenth: about 32 kHz";
  EXPECT_NEAR(level(10000, 1, 0), atTheTop, 0.01) << "20 kHz reached by key tracking";
}

}  // namespace
}  // namespace test
