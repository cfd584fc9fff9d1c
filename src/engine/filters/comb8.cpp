#include "engine/filters/comb8.h"

#include <utility>

#include "dsp/one_pole.h"

namespace kvnode {
namespace {

constexpr float kMostFeedback = 0.995f, kMostDamping = 0.95f, kMostCross = 0.95f;
/// The damping knob is the first filter's pole at this rate: at another, the coefficient is 1 - damping^(88200 / rate)
/// a sample, so that a damping decays alike at every rate.
constexpr float kDampingRate = 88200;
constexpr double kHighCutHz = 5000, kDelayGlideSeconds = 0.002, kGainGlideSeconds = 0.002;
constexpr float kLowestHz = 20, kShortestDelay = 4;

}  // namespace

float CombDelayForCutoff(float hz, float rate, float firstCoefficient, float secondCoefficient) {
  hz = Max(hz, kLowestHz);
  const float w = kTwoPi * hz / rate, sine = std::sin(w), cosine = std::cos(w);
  // A filter that nearly passes everything counts as none; one that nearly passes nothing as a pole of 1e-4.
  constexpr float kLeastCoefficient = 1e-4f, kPassingCoefficient = 0.999f;
  const auto lag = [&](float coefficient) {
    coefficient = Max(coefficient, kLeastCoefficient);
    if (coefficient >= kPassingCoefficient) return 0.0f;
    return std::atan2(sine * (1 - coefficient), 1 - cosine * (1 - coefficient)) / w;
  };
  return Max(rate / hz - lag(firstCoefficient) - lag(secondCoefficient), kShortestDelay);
}

// A comb is made from its shape, damping knob and cutoff included, before its first sample, on the voices and on the
// buses alike. So it has no damping of its own to start from (a pole from a fixed time, such as 5 ms) and no tuning
// (such as 1000 Hz) that the settings would later replace: the knob's law above is the only one it ever runs with.
void Comb8::Configure(const FilterShape& shape) {
  rate_ = shape.sampleRate;
  length_ = LengthFor(rate_);
  const Float8 gain =
      Lerp(Float8(Clamp(shape.combFeedback, 0, kMostFeedback)), kMostFeedback, Float8::Load(shape.resonance.data()));
  const float sign = shape.combNegative ? -1 : 1;
  target_ = {.feedback = sign * gain,
             .crossGain = sign * (1.0f - gain) * Clamp(shape.combCross, 0, kMostCross),
             .inputGain = 1.0f / (1.0f + gain * gain)};
  if (!std::exchange(configured_, true)) {
    feedback_ = target_.feedback;
    crossGain_ = target_.crossGain;
    inputGain_ = target_.inputGain;
  }
  firstCoefficient_ = 1 - std::pow(Clamp(shape.combDamp, 0, kMostDamping), kDampingRate / rate_);
  secondCoefficient_ = OnePoleCoefficientForHz(kHighCutHz, rate_);
  delayGlide_ = OnePoleCoefficient(kDelayGlideSeconds, rate_);
  gainGlide_ = OnePoleCoefficient(kGainGlideSeconds, rate_);
}

Float8 Comb8::Tune(Float8 hz) const {
  return EachLane(std::bit_cast<LaneValues>(hz), [&](float laneHz) {
    return Min(CombDelayForCutoff(laneHz, rate_, firstCoefficient_, secondCoefficient_), length_ - 2.0f);
  });
}

Float8 Comb8::Process(Float8 targetDelay, State& state, Float8 x, Float8 cross, float* line) const {
  state.delay = Select(state.delay > 0.0f, Lerp(state.delay, targetDelay, delayGlide_), targetDelay);
  state.first = Lerp(state.first, Read(state, line), firstCoefficient_);
  state.second = Lerp(state.second, state.first, secondCoefficient_);
  const Float8 sum = cross * crossGain_ + state.second * feedback_ + x * inputGain_;
  const Float8 y = sum * (sum * sum + 27.0f) / (9.0f * sum * sum + 27.0f);
  Write(y, line);
  state.filled = Min(state.filled + 1.0f, static_cast<float>(length_));
  return y;
}

Float8 Comb8::Read(const State& state, const float* line) const {
  const Float8 whole = Floor(Clamp(state.delay, 2.0f, length_ - 2.0f));
  const Int8 oldest = position_ - 2 - TruncateToInt(whole);
  const Int8 start = SelectInt(oldest < 0, oldest + length_, oldest) + Int8::LaneIndex() * (length_ + kGuard);
  const Taps8 taps = LoadTaps([&](int lane) { return line + start[lane]; });
  const auto counted = [&](Float8 tap, float extraAge) { return Select(whole + extraAge <= state.filled, tap, 0.0f); };
  return CubicRead(counted(taps.d, -1), counted(taps.c, 0), counted(taps.b, 1), counted(taps.a, 2),
                   state.delay - whole);
}

void Comb8::Write(Float8 value, float* line) const {
  for (int lane = 0; lane < kLanes; ++lane, line += length_ + kGuard) {
    line[position_] = value[lane];
    if (position_ < kGuard) line[position_ + length_] = value[lane];
  }
}

}  // namespace kvnode
