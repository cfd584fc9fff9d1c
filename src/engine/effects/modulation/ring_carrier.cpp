/*
 * Keeps a bank of phase-locked oscillators and turns their phases into band-limited waves on
 * request. Select picks the ratios and the shape, Tune then sets the base frequency, and Advance
 * moves the phases at that frequency. The const readers change nothing, so they can be called for
 * both channels at the same sample. Tune divides by a ratio that Select stores, so Select has to
 * come first.
 */
#include "engine/effects/modulation/ring_carrier.h"

#include <algorithm>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr double kHighestShareOfRate = 0.45, kHighestHz = 19845;
constexpr float kFadeWidthHz = 2000;
constexpr float kBellRatio = 9;
constexpr float kLeastIncrement = 1e-6f, kMostIncrement = 0.5f;

struct RingPartials {
  int count;
  float ratios[3];
};

/// By RingSacred.
constexpr RingPartials kPartials[] = {{1, {1}},       {2, {1, 1.618034f}}, {2, {1, kPi}}, {3, {1, 5 / 3.0f, 8 / 3.0f}},
                                      {3, {3, 6, 9}}, {3, {3, 6, 9}}};

/// One residual an edge: `PolyBlep` already spans the whole step of 2, so the edge lands on its midpoint.
float RingCarrierShape(RingShape shape, float phase, float increment) {
  const float opposite = Fraction(phase + 0.5f);
  switch (shape) {
    case RingShape::Sine: return FastSin(kTwoPi * phase);
    case RingShape::Triangle: return -TriangleCycles(phase);
    case RingShape::Square:
      // The upward edge lies at phase 0 and the downward one at 0.5: phase 0.25 gives an opposite
      // of 0.75 and so +1, phase 0.75 gives 0.25 and so -1.
      return (opposite < phase ? -1.0f : 1.0f) + PolyBlep(increment, phase) - PolyBlep(increment, opposite);
    case RingShape::Saw: return 2 * opposite - 1 - PolyBlep(increment, opposite);
  }
  return 0;
}

}  // namespace

void RingCarrier::Prepare(double sampleRate) {
  sampleSeconds_ = 1 / sampleRate;
  highestHz_ = static_cast<float>(std::min(kHighestShareOfRate * sampleRate, kHighestHz));
}

void RingCarrier::Select(RingSacred sacred, RingShape shape) {
  const RingPartials& partials = kPartials[static_cast<int>(sacred)];
  shape_ = shape;
  partials_ = partials.count;
  ratios_ = {partials.ratios[0], partials.ratios[1], partials.ratios[2], 1 / 2.0f, 1 / 3.0f, kBellRatio, 1};
}

// With a limit of 19845 Hz and a first ratio of 3, the base stops at 6614 Hz. This is why Partials
// needs no Presence for the first partial.
void RingCarrier::Tune(float hz) { hz_ = Min(hz, highestHz_ / ratios_[kFirst] - 1); }

void RingCarrier::Advance(double samples) {
  const double cycles = hz_ * sampleSeconds_ * samples;
  // Each oscillator has its own phase because the wrapped base phase has lost its whole cycles:
  // after one base cycle the sub-octave must stand at 0.5, not at 0.
  for (int oscillator = 0; oscillator < kNumOscillators; ++oscillator)
    phases_[oscillator].Advance(cycles * ratios_[oscillator]);
}

float RingCarrier::Wave(int oscillator, float offset) const {
  const float increment = hz_ * ratios_[oscillator] * static_cast<float>(sampleSeconds_);
  return RingCarrierShape(shape_, Fraction(phases_[oscillator].Value() + offset),
                          Clamp(increment, kLeastIncrement, kMostIncrement));
}

float RingCarrier::Presence(int oscillator) const {
  // A partial 1000 Hz below the limit sounds at half its level, and one at or above the limit is
  // silent.
  return Clamp01((highestHz_ - hz_ * ratios_[oscillator]) * (1 / kFadeWidthHz));
}

float RingCarrier::Partials(float offset) const {
  float sum = Wave(kFirst, offset);
  // Relies on the first three enumerators being 0, 1 and 2, in the order of the table's ratios.
  for (int partial = kSecond; partial < partials_; ++partial) sum += Presence(partial) * Wave(partial, offset);
  return sum / static_cast<float>(partials_);
}

float RingCarrier::Subharmonics() const {
  return (Wave(kSubOctave) + Wave(kSubTwelfth)) * (std::numbers::sqrt2_v<float> / 2);
}

float RingCarrier::Bell() const { return Wave(kBell); }

}  // namespace kvnode
