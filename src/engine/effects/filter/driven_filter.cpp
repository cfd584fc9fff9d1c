/*
 * Runs one channel through a state-variable filter, either once per sample or twice between an up-
 * and a downsampler, and can saturate the filter's states after each step. AlignDry keeps a
 * separate delay for the dry signal.
 */
#include "engine/effects/filter/driven_filter.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

// The two multiply to 0.9997, so the gain into the clipper is undone behind it.
constexpr float kIntoSaturator = 0.65f, kOutOfSaturator = 1.538f;
/// A first-order all-pass that supplies the half sample.
constexpr float kFractionCoefficient = 0.3589726f;

float Saturated(float state) { return kOutOfSaturator * SoftClipCubic(kIntoSaturator * state); }

}  // namespace

void DrivenFilter::ResetOversampling() {
  up_.Reset();
  down_.Reset();
}

float DrivenFilter::Tick(const Mode& mode, const SvfTuning& tuning, float x) {
  const auto [low, band, high] = section_.Process(tuning, x);
  // The outputs are already taken, so the saturation is first heard in the next step, through the
  // states.
  if (mode.saturates) section_ = {Saturated(section_.bandState), Saturated(section_.lowState)};
  switch (mode.type) {
    case FilterFxType::LowPass: return low;
    case FilterFxType::HighPass: return high;
    case FilterFxType::BandPass: return band;
    case FilterFxType::Notch: return low + high;
  }
  return x;
}

void DrivenFilter::Process(const Mode& mode, const SvfTuning& tuning, float* samples, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (mode.oversampled) {
      float first, second;
      up_.Process(samples[i], first, second);
      // The first half sample must pass before the second, because the filter's states carry over.
      first = Tick(mode, tuning, first);
      samples[i] = down_.Process(first, Tick(mode, tuning, second));
    } else {
      samples[i] = Tick(mode, tuning, samples[i]);
    }
  }
}

float DrivenFilter::AlignDry(float x) {
  const float previous = dry_.back();
  std::shift_right(dry_.begin(), dry_.end(), 1);
  dry_.front() = x;
  // After the shift the back holds the input of 3 samples ago and `previous` that of 4. In the
  // bass the all-pass lies about 0.47 between them.
  return alignedDry_ = kFractionCoefficient * (dry_.back() - alignedDry_) + previous;
}

}  // namespace kvnode
