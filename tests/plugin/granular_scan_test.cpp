// The granular oscillator's scan, position and freeze, moved under a held note through the parameters.

#include <gtest/gtest.h>

#include <cmath>

#include "model/osc_sample_set.h"
#include "plugin_rig.h"

namespace test {
namespace {

constexpr int kGrainsSmp = 3, kWavetable = 0;
constexpr double kStartPosition = 0.2, kScan = 0.5;  // cycles of the sample a second
/// The youngest grain of 50 a second began up to 20 ms ago, and has read on through the sample for as long.
constexpr double kNewestSpread = 0.016;

/// A sweep, so that every place of the sample sounds otherwise.
Signal Sweep(int frames) {
  Signal sweep(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) sweep[static_cast<size_t>(i)] = 0.5f * std::sin(0.05f * i + 1e-5f * i * i);
  return sweep;
}

/// Where the youngest grain of the first oscillator reads, 0..1 across the sample; -1 without grains.
double NewestGrain(PluginRig& rig) {
  double youngest = 2, position = -1;
  for (const GrainDot& dot : rig.Plug().Engine().CollectOscGrains(0).dots)
    if (dot.phase < youngest) {
      youngest = dot.phase;
      position = dot.position;
    }
  return position;
}

// The scan moves the place at its rate; at 0 it stands where it was, and set going again it goes on from there. It
// runs on while the oscillator plays its table, and the position knob moves the place by as much as it turned.
TEST(GranularScan, StandsStillAtZeroAndGoesOnFromWhereItStood) {
  PluginRig rig({.offline = true});
  const Signal sweep = Sweep(2 * static_cast<int>(kRate));
  const auto samples = std::make_shared<const OscSampleSet>(std::vector<SampleBuffer>{{sweep, sweep, kRate}});
  for (auto& oscSamples : rig.Plug().Engine().Inputs().oscSamples) oscSamples.Publish(samples);
  rig.Set({{kOsc1Source, kGrainsSmp},
           {kOsc1GranularMix, 1},
           {kOsc1GrJit, 0},
           {kOsc1GrPos, kStartPosition},
           {kOsc1GrScan, kScan},
           {kOsc1GrDens, 50},
           {kOsc1GrSize, 30}});
  rig.Flush();
  rig.NoteOn(60);

  double expected = kStartPosition;
  const auto holdFor = [&](double seconds, double scan) {
    rig.RenderSeconds(seconds);
    expected += scan * seconds;
    EXPECT_NEAR(NewestGrain(rig), std::fmod(expected, 1), kNewestSpread) << "after " << seconds << " s at " << scan;
  };
  holdFor(0.4, kScan);
  rig.Set(kOsc1GrScan, 0);
  holdFor(0.3, 0);
  rig.Set(kOsc1GrScan, kScan);
  holdFor(0.3, kScan);

  rig.Set(kOsc1Source, kWavetable);
  rig.RenderSeconds(0.3);
  rig.Set(kOsc1Source, kGrainsSmp);
  expected += kScan * 0.3;
  holdFor(0.1, kScan);

  rig.Set(kOsc1GrPos, kStartPosition + 0.3);
  expected += 0.3;
  holdFor(0.2, kScan);
  EXPECT_GT(expected, 1);  // and it wrapped round the sample's end
}

}  // namespace
}  // namespace test
