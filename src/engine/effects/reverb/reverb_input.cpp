/*
 * Shapes the stereo input into the feed of the tank. The filter takes out lows and then highs with
 * one-pole low-passes. ReverbInput stores the signal as mid and side, reads it back after the
 * pre-delay, adds early taps of the mid and smears that mono sum through all-passes before it
 * joins both channels. SetPattern converts the tap times with the prepared sample rate, so it has
 * to follow Prepare.
 */
#include "engine/effects/reverb/reverb_input.h"

namespace kvnode {
namespace {

constexpr double kFilterGlideSeconds = 0.048;
/// Beyond these the cuts are out of the way.
constexpr float kOpenLowCutHz = 21, kOpenHighCutHz = 19999;

constexpr double kMemorySeconds = 0.5;
constexpr float kLongestPreDelayMs = 300;
// Divided among the taps, so that together they add no more than 0.18 of the mid's peak.
constexpr float kEarlyGain = 0.18f / kEarlyReflections;
/// The share of each side that goes to the lines of the other.
constexpr float kCrossFeed = 0.15f;

constexpr int kShortChain = 4, kLongChain = 6;
/// In samples of the reference rate; the last two lanes are not used.
constexpr double kDiffuserLengths[kLanes] = {211, 154, 560, 410, 313, 679, 0, 0};
// ReverbLines accepts no shorter length, and the two unused lanes need a valid one as well.
constexpr double kShortestLength = 8;
constexpr float kDiffuserSwing = 0.025f;

}  // namespace

void ReverbInputFilter::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  knobs_.Prepare(sampleRate, kFilterGlideSeconds);
}

void ReverbInputFilter::Reset() {
  knobs_.Reset();
  lowCut_ = highCut_ = {};
}

void ReverbInputFilter::Process(const ReverbSettings& settings, StereoSpan audio) {
  const ChunkRamp lowHz = knobs_.Next(Knob::LowCut, Clamp(settings.preLowCutHz, 20, 2000), audio.frames);
  const ChunkRamp highHz = knobs_.Next(Knob::HighCut, Clamp(settings.preHighCutHz, 200, 20000), audio.frames);
  const auto toCoefficient = [this](float hz) { return OnePoleCoefficientForHz(hz, sampleRate_); };
  const ChunkRamp low = lowHz.Converted(toCoefficient, audio.frames),
                  high = highHz.Converted(toCoefficient, audio.frames);
  // A low cut knob that crosses 21 Hz within a chunk brings the cut in or out along a ramp, while
  // the high cut is decided once, from where its ramp ends.
  const ChunkRamp cutsLow = lowHz.Converted([](float hz) { return hz > kOpenLowCutHz ? 1.0f : 0.0f; }, audio.frames);
  const bool cutsHigh = highHz.To() < kOpenHighCutHz;

  // The filters follow the signal while they are out, so that they come in without a click.
  for (int i = 0; i < audio.frames; ++i) {
    for (int side = 0; side < 2; ++side) {
      float& sample = audio.Channel(side)[i];
      sample -= cutsLow(i) * lowCut_[side].LowPass(sample, low(i));
      const float dull = highCut_[side].LowPass(sample, high(i));
      if (cutsHigh) sample = dull;
    }
  }
}

void ReverbInput::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  preDelayCoefficient_ = OnePoleCoefficient(kSlowerFxGlideSeconds, sampleRate);
  // With the longest pre-delay of 300 ms, 200 ms of this memory remain for the early taps, which
  // are read behind it.
  for (DelayLine* line : {&mid_, &side_}) line->Prepare(static_cast<int>(kMemorySeconds * sampleRate));
  knobs_.Prepare(sampleRate);
  diffusers_.Prepare(static_cast<int>(std::ranges::max(kDiffuserLengths) * sampleRate / kReverbReferenceRate));
}

void ReverbInput::Reset(const ReverbSettings& settings) {
  // The pre-delay starts at its target, so that cleared lines are not read with a glide left over
  // from earlier settings.
  preDelay_ = PreDelayFrames(settings);
  mid_.Reset();
  side_.Reset();
  knobs_.Reset();
  std::array<double, kLanes> lengths;
  for (int lane = 0; lane < kLanes; ++lane)
    lengths[lane] = std::max(kDiffuserLengths[lane] * sampleRate_ / kReverbReferenceRate, kShortestLength);
  diffusers_.Reset(lengths);
}

void ReverbInput::SetPattern(ReverbPattern pattern) {
  for (int tap = 0; tap < kEarlyReflections; ++tap)
    earlyDelays_[tap] = static_cast<int>(TimesOf(pattern).earlyMs[tap] * sampleRate_ / 1000);
}

double ReverbInput::PreDelayFrames(const ReverbSettings& settings) const {
  return Clamp(settings.preDelayMs, 0, kLongestPreDelayMs) * sampleRate_ / 1000;
}

void ReverbInput::Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan audio) {
  MonoChunk diffused = DelayAndReflect(settings, audio);
  Diffuse(settings, controls, diffused, audio.frames);
  for (int i = 0; i < audio.frames; ++i) {
    const float left = audio.left[i], right = audio.right[i];
    audio.left[i] = diffused[i] + Lerp(left, right, kCrossFeed);
    audio.right[i] = diffused[i] + Lerp(right, left, kCrossFeed);
  }
}

ReverbInput::MonoChunk ReverbInput::DelayAndReflect(const ReverbSettings& settings, StereoSpan audio) {
  const double wanted = PreDelayFrames(settings);
  MonoChunk reflected;
  for (int i = 0; i < audio.frames; ++i) {
    mid_.Write(0.5f * (audio.left[i] + audio.right[i]));
    side_.Write(0.5f * (audio.left[i] - audio.right[i]));
    // The delay glides sample by sample and is read between samples; a jump to the new time would
    // click.
    preDelay_ += (wanted - preDelay_) * preDelayCoefficient_;
    const auto delay = static_cast<float>(preDelay_);
    const float mid = mid_.ReadLinear(delay), side = side_.ReadLinear(delay);
    audio.left[i] = mid + side;
    audio.right[i] = mid - side;

    // Signs alternate, so a steady level cancels out over the six taps and the reflections do not
    // raise it.
    const auto tap = [&](int index) { return mid_.Read(static_cast<int>(delay) + earlyDelays_[index]); };
    reflected[i] = mid + kEarlyGain * (tap(0) - tap(1) + tap(2) - tap(3) + tap(4) - tap(5));
  }
  return reflected;
}

void ReverbInput::Diffuse(const ReverbSettings& settings, const ReverbControls& controls, MonoChunk& samples,
                          int frames) {
  constexpr float kLowestGain = 0.5f, kHighestGain = 0.95f, kGainSpan = 0.35f;
  const ReverbVoicing& voicing = VoicingOf(settings.algorithm);
  const float base = kLowestGain + voicing.diffusionOffset;
  // Without an offset the gain runs from 0.5 to 0.85. An offset of 0.2 starts it at 0.7, and the
  // upper limit then cuts the span to 0.25.
  const float wantedGain = base + Clamp01(settings.diffusion) * Min(kHighestGain - base, kGainSpan);
  const ChunkRamp gain = knobs_.Next(Knob::Diffusion, wantedGain, frames);
  const ChunkRamp longChain = knobs_.Next(Knob::LongChain, voicing.longDiffuser, frames);
  // No stage may ring for longer than the reverb itself.
  const float decaySeconds = knobs_.Next(Knob::DecaySeconds, ReverbDecay::Of(settings).mainSeconds, frames).To();
  const Float8 highestGains = GainForDecay(diffusers_.Lengths(), decaySeconds * sampleRate_);
  // Multiplied by the depth and by 1 plus a sine, this shortens a line by 0 to about 5% of its
  // length. The modulation never lengthens one, so the memory needs to hold only the resting
  // lengths.
  const Float8 swings = diffusers_.Lengths() * kDiffuserSwing;

  for (int i = 0; i < frames; ++i) {
    Float8 delayed = diffusers_.Read();
    if (const float depth = controls.modDepth(i); depth > ReverbLines::kLeastDepth)
      delayed = diffusers_.Modulated(delayed, swings * depth * (1.0f + lfos_.Next(controls.modCyclesPerFrame)), depth);

    const Float8 gains = Min(highestGains, gain(i));
    float stored[kLanes] = {};
    // Runs samples through all-passes in series. Each stage subtracts its scaled input from the
    // delayed value and stores the input plus the scaled output, which takes the same gain for
    // both to keep the response flat. All delayed values were read before the first stage, and the
    // stored ones are written together after the last.
    const auto runStages = [&](int first, int end, float x) {
      for (int stage = first; stage < end; ++stage) {
        const float output = delayed[stage] - gains[stage] * x;
        stored[stage] = x + gains[stage] * output;
        x = output;
      }
      return x;
    };
    const float x = runStages(0, kShortChain, samples[i]), share = longChain(i);
    // A share of 0.25 sends a quarter of the signal through the last two stages and three quarters
    // past them. These stages run even at a share of 0, so that their lines keep moving and empty
    // themselves.
    samples[i] = (1 - share) * x + runStages(kShortChain, kLongChain, share * x);
    diffusers_.Write(stored);
  }
}

}  // namespace kvnode
