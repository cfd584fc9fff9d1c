#include "engine/filters/resonator_banks.h"

#include <array>
#include <bit>

#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

constexpr float kPhi = std::numbers::phi_v<float>;
constexpr float kLowestQ = 4, kQRange = 12;
/// The bank fades to its dry input as its lowest resonance moves between these.
constexpr float kOpensFromHz = 6000, kOpenAtHz = 14000;
constexpr float kAllPassHz[SieveBank::kAllPasses] = {300, 800, 2000, 5000}, kAllPassQ = 0.7f;
constexpr float kNotchRatios[FibInvBank::kNotches] = {1, 1, 2, 3, 5, 8, 13, 21};

bool AnyNotFinite(Float8 x) { return Any(x - x != 0.0f); }

/// A section whose output is not finite gives 0 and starts afresh in those lanes alone.
Float8 ZeroIfBroken(BiquadBank8::State& state, Float8 output) {
  const Mask8 broken = !IsFinite(output);
  ClearLanes(state, broken);
  return Select(broken, 0.0f, output);
}

/// Sections in series: the output of a chain that broke is 0 in those lanes, and each section whose memory it reached
/// starts afresh there. A section hands its break to those after it before it can be seen, so they start afresh with
/// it; the sections before it ring on, and so do the lane's other filters.
template <class Sections>
Float8 ZeroIfChainBroken(Sections& sections, Float8 output) {
  if (!AnyNotFinite(output)) [[likely]]
    return output;
  for (auto& section : sections) {
    using Words = std::array<Float8, sizeof(section) / sizeof(Float8)>;
    const Words words = std::bit_cast<Words>(section);
    Mask8 broken = !IsFinite(words[0]);
    for (const Float8 word : words) broken = broken | !IsFinite(word);
    ClearLanes(section, broken);
  }
  return Select(!IsFinite(output), 0.0f, output);
}

}  // namespace

void ResonatorBank8::Configure(const FilterShape& shape) {
  const Float8 resonance = Float8::Load(shape.resonance.data());
  q_ = kLowestQ + kQRange * resonance * resonance * resonance;
  svfDamping_ = 1.0f / EachLane(shape.resonance, CurveToQ);
  rate_ = shape.sampleRate;
  fadeFromHz_ = Min(0.4f * rate_, 18000);
  highestHz_ = Min(kHighestFilterShare * rate_, 20500);
  fadePerHz_ = 1 / (highestHz_ - fadeFromHz_);
  mix_ = shape.bankMix;
}

void SieveBank::Configure(const FilterShape& shape) {
  ResonatorBank8::Configure(shape);
  series_ = FindSieveSeries(shape.model);
  for (int i = 0; i < kAllPasses; ++i) allPasses_[i] = BandAt(kAllPassHz[i], 1 / kAllPassQ);
}

SieveBank::Coefficients SieveBank::Tune(Float8 hz) const {
  Coefficients c;
  c.heardBands = 0;
  const Float8 damping = 1.0f / q_;
  for (int k = 0; k < series_->count; ++k) {
    const SieveSeries::Band& band = series_->bands[k];
    c.gains[k] = band.gain * SieveNyquistFade(band.ratio * hz);
    // Only the first two bands are ever out of order.
    if (k > 1 && !Any(c.gains[k] > 0.0f)) break;
    c.bands[k] = BandAt(band.ratio * hz, damping / band.q);
    c.heardBands = k + 1;
  }
  const Float8 closed =
      mix_ * (1.0f - SmoothStep(Clamp01((series_->lowestRatio * hz - kOpensFromHz) / (kOpenAtHz - kOpensFromHz))));
  // Narrower bands pass less, and are louder for it.
  c.wet = closed * series_->norm * Sqrt(q_ / kLowestQ);
  c.dry = 1.0f - closed;
  c.lowPass = 1.0f - Exp(Min(series_->amount * hz, highestHz_) * (-kTwoPi / rate_));
  return c;
}

Float8 SieveBank::Process(const Coefficients& c, State& state, Float8 x) const {
  std::array<Float8, SieveSeries::kMostBands> outputs;
  Float8 sum = 0.0f;
  for (int k = 0; k < c.heardBands; ++k) {
    outputs[k] = c.bands[k].BandPass(state.bands[k], x);
    sum += c.gains[k] * outputs[k];
  }
  // A band that breaks leaves the others ringing.
  if (AnyNotFinite(sum)) [[unlikely]] {
    sum = 0.0f;
    for (int k = 0; k < c.heardBands; ++k) sum += c.gains[k] * ZeroIfBroken(state.bands[k], outputs[k]);
  }
  return c.wet * Finish(c, state, sum) + c.dry * x;
}

Float8 SieveBank::Finish(const Coefficients& c, State& state, Float8 sum) const {
  using enum SieveSeries::After;
  const float drive = series_->amount;
  switch (series_->after) {
    case Nothing: break;
    case Tanh: return FastTanh(sum * drive) / drive;
    case CubicClip: {
      const Float8 clipped = Clamp(sum * drive, -1.0f, 1.0f);
      return (clipped - clipped * clipped * clipped / 3.0f) / drive;
    }
    case LowPass: return state.lowPass = Lerp(state.lowPass, sum, c.lowPass);
    case AllPasses:
      // They take the finite sum of the bands.
      for (int i = 0; i < kAllPasses; ++i) sum = allPasses_[i].AllPass(state.allPasses[i], sum);
      return ZeroIfChainBroken(state.allPasses, sum);
  }
  return sum;
}

FibInvBank::Coefficients FibInvBank::Tune(Float8 hz) const {
  Coefficients c;
  for (int k = 0; k < kNotches; ++k) {
    c.notches[k] = BandAt(kNotchRatios[k] * hz, kLowestQ / (kNotchRatios[k] * q_));
    c.depths[k] = SieveNyquistFade(kNotchRatios[k] * hz);
  }
  return c;
}

Float8 FibInvBank::Process(const Coefficients& c, State& state, Float8 x) const {
  Float8 y = x;
  for (int k = 0; k < kNotches; ++k) y -= c.depths[k] * c.notches[k].BandPass(state[k], y);
  return Lerp(x, ZeroIfChainBroken(state, y), mix_);
}

PhiBank::Coefficients PhiBank::Tune(Float8 hz) const {
  return {BiquadBank8::For(Prewarp(hz, rate_), svfDamping_), BandAt(kPhi * hz, svfDamping_),
          SieveNyquistFade(kPhi * hz)};
}

Float8 PhiBank::Process(const Coefficients& c, State& state, Float8 x) const {
  Float8 low = state[0].Process(c.lowPass, x).low, peak = state[1].Process(c.peak, x).band;
  if (AnyNotFinite(low + peak)) [[unlikely]] {
    low = ZeroIfBroken(state[0], low);
    peak = ZeroIfBroken(state[1], peak);
  }
  return Lerp(x, low + c.peakGain * peak, mix_);
}

PhiPowBank::Coefficients PhiPowBank::Tune(Float8 hz) const {
  Coefficients c;
  for (BiquadBank8& stage : c) stage = BiquadBank8::For(Prewarp(hz *= kPhi, rate_), svfDamping_);
  return c;
}

Float8 PhiPowBank::Process(const Coefficients& c, State& state, Float8 x) const {
  Float8 y = x;
  for (std::size_t i = 0; i < c.size(); ++i) y = state[i].Process(c[i], y).low;
  return Lerp(x, ZeroIfChainBroken(state, y), mix_);
}

}  // namespace kvnode
