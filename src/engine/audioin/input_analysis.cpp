/*
 * Averages the stereo input to mono near 48 kHz and feeds each sample to the pitch tracker and the
 * feature meter, then gathers both results into the modulation sources once per block. When there
 * is no input, the sources glide to rest instead.
 */
#include "engine/audioin/input_analysis.h"

#include <utility>

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr double kAnalysisRate = 48000;
/// The notes at which the pitch source is 0 and 1.
constexpr float kLowestPitch = 21, kHighestPitch = 127;
constexpr float kRestingPitch = 0.5f;
constexpr double kPitchHoldSeconds = 0.35, kDecaySeconds = 0.03;
constexpr float kRestSnap = 1e-4f;

}  // namespace

void InputAnalysis::Prepare(double sampleRate) {
  *this = {};
  sampleRate_ = sampleRate;
  // At 96 kHz two host samples make one analysis sample; at 44.1 kHz the ratio rounds to 1 and
  // nothing is averaged.
  decimation_ = std::max(1, static_cast<int>(std::lround(sampleRate / kAnalysisRate)));
  tracker_.Prepare(sampleRate / decimation_);
  features_.Prepare(sampleRate / decimation_);
}

void InputAnalysis::Analyse(const TrackerSettings& settings, StereoSpan input, AudioInFeatures& sources) {
  // The note that was sung when the input went off must not sound again when it comes back.
  if (!std::exchange(listening_, true)) tracker_.Reset();
  tracker_.Configure(settings);
  frameOffset_ = 0;
  for (int i = 0; i < input.frames; ++i) {
    sum_ += 0.5f * (input.left[i] + input.right[i]);
    if (++summed_ < decimation_) continue;
    // A group left unfinished at the end of a block is completed by the next one.
    const float x = std::exchange(sum_, 0) / std::exchange(summed_, 0);
    if (tracker_.Push(x)) frameOffset_ = i;
    features_.Push(x);
  }
  // This needs the previous pitch, so it must run before the whole struct is overwritten.
  const float pitch = PitchSource(input.frames, sources.pitch);
  sources = features_.Values();
  sources.pitch = pitch;
  sources.confidence = tracker_.Confidence();
  sources.envelope = tracker_.Envelope();
}

// The pitch is held through consonants and breaths.
float InputAnalysis::PitchSource(int frames, float previous) {
  if (tracker_.PitchHz() > 1 && tracker_.Confidence() > 0) {
    holdSamplesLeft_ = static_cast<int>(sampleRate_ * kPitchHoldSeconds);
    // Note 74 gives (74 - 21) / 106 = 0.5.
    return heldPitch_ = Clamp01((HzToMidiPitch(tracker_.PitchHz()) - kLowestPitch) / (kHighestPitch - kLowestPitch));
  }
  // The hold counts host samples, 16800 of them at 48 kHz.
  holdSamplesLeft_ = std::max(0, holdSamplesLeft_ - frames);
  return holdSamplesLeft_ > 0 ? heldPitch_ : TowardsRest(previous, kRestingPitch, frames);
}

void InputAnalysis::Decay(int frames, AudioInFeatures& sources) {
  listening_ = false;
  holdSamplesLeft_ = 0;
  sources.pitch = TowardsRest(sources.pitch, kRestingPitch, frames);
  for (float* value : {&sources.confidence, &sources.envelope, &sources.centroid, &sources.flux, &sources.f1,
                       &sources.f2, &sources.zcr})
    *value = TowardsRest(*value, 0, frames);
  for (float& value : sources.mfcc) value = TowardsRest(value, 0, frames);
}

float InputAnalysis::TowardsRest(float value, float rest, int frames) const {
  if (value == rest || frames == 0) return value;
  // One step covers a whole block, so the coefficient uses the block rate. That is why zero frames
  // must return earlier.
  return Approach(value, rest, OnePoleCoefficient(kDecaySeconds, sampleRate_ / frames), kRestSnap);
}

}  // namespace kvnode
