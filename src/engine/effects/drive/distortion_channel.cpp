#include "engine/effects/drive/distortion_channel.h"

namespace kvnode {
namespace {

/// A third-order Butterworth high-pass here keeps offsets in the input from biasing the curve.
constexpr double kRumbleHz = 20;
constexpr double kDcBlockerHz = 19;

float TrapezoidalLowPass(float& state, float coefficient, float x) {
  const float step = (x - state) * coefficient, low = state + step;
  state = low + step;
  return low;
}

}  // namespace

void DistortionChannel::Prepare(double sampleRate, std::uint32_t ditherSeed) {
  ditherSeed_ = ditherSeed;
  rumbleTuning_ = SvfTuning::For(kRumbleHz, 1, sampleRate);
  dcPole_ = Clamp(static_cast<float>(1 - 2 * std::numbers::pi * kDcBlockerHz / sampleRate), 0.9f, 0.99999f);
}

void DistortionChannel::Start(const DistortionMode& mode, float bias) {
  mode_ = mode;
  emphasisState_ = rumbleState_ = 0;
  rumble_.Reset();
  filter_.Reset();
  shaper_.Start(mode.type, mode.oversamplingFactor, bias, ditherSeed_);
  dcBlocker_.Reset();
  tone_.Reset();
}

// A change of the resonant filter comes here too, at the silent point of the unit's fade: the new filter starts from
// rest as the sound comes back, so it needs no crossfade from the old one of its own.
void DistortionChannel::Switch(const DistortionMode& mode, float bias) {
  if (mode.type != mode_.type || mode.oversamplingFactor != mode_.oversamplingFactor)
    shaper_.Start(mode.type, mode.oversamplingFactor, bias, ditherSeed_);
  if (mode.filter != mode_.filter || mode.filterPre != mode_.filterPre) filter_.Reset();
  mode_ = mode;
}

void DistortionChannel::Process(const DistortionChunk& chunk, std::span<float> samples) {
  Drive(chunk, samples);
  if (mode_.filterPre) Filter(chunk, samples);
  shaper_.Process(samples, chunk.bias, chunk.levels);
  BlockDcAndTone(chunk, samples);
  if (!mode_.filterPre) Filter(chunk, samples);
  // A clipping curve makes finite output of an overflow ahead of it, so the rack would never notice one.
  if (!IsFinite(emphasisState_ + rumbleState_ + filter_.lowState)) Start(mode_, chunk.bias.To());
}

void DistortionChannel::Drive(const DistortionChunk& chunk, std::span<float> samples) {
  const float rumbleCoefficient = TrapezoidalCoefficient(rumbleTuning_.g);
  for (int i = 0; i < std::ssize(samples); ++i) {
    const float low = TrapezoidalLowPass(emphasisState_, chunk.emphasisCoefficient, samples[i]);
    const float driven = (low + (samples[i] - low) * chunk.emphasisGain) * chunk.driveGain(i);
    const float high = rumble_.Process(rumbleTuning_, driven).high;
    samples[i] = high - TrapezoidalLowPass(rumbleState_, rumbleCoefficient, high);
  }
}

void DistortionChannel::BlockDcAndTone(const DistortionChunk& chunk, std::span<float> samples) {
  for (int i = 0; i < std::ssize(samples); ++i) {
    const float x = dcBlocker_.Process(samples[i], dcPole_);
    samples[i] = Lerp(x, tone_.LowPass(x, chunk.toneCoefficient(i)), chunk.toneAmount(i));
  }
}

void DistortionChannel::Filter(const DistortionChunk& chunk, std::span<float> samples) {
  if (mode_.filter == DistFilterType::None) return;
  using Outputs = SvfSection<>::Outputs;
  const auto tap = mode_.filter == DistFilterType::LowPass    ? &Outputs::low
                   : mode_.filter == DistFilterType::HighPass ? &Outputs::high
                                                              : &Outputs::band;
  for (int i = 0; i < std::ssize(samples); ++i) {
    const float filtered = filter_.Process(chunk.filter, samples[i]).*tap;
    samples[i] = mode_.filterPre ? filtered : Lerp(samples[i], filtered, chunk.filterBlend(i));
  }
}

void OversamplingDelay::Process(int oversamplingFactor, std::span<float> samples) {
  const unsigned wholeSamples = oversamplingFactor == 2 ? 3 : 4;
  const float allPass = oversamplingFactor == 2 ? 0.09146473f : 0.39889485f;
  for (float& x : samples) {
    ring_[++written_ % kSize] = x;
    const float delayed = ring_[(written_ - wholeSamples) % kSize];
    lastOutput_ = (delayed - lastOutput_) * allPass + ring_[(written_ - wholeSamples - 1) % kSize];
    if (oversamplingFactor > 1) x = lastOutput_;
  }
}

}  // namespace kvnode
