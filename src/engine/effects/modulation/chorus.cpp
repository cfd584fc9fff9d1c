/*
 * Runs a stereo chorus chunk by chunk: the modulator says where the voices read, NextLoop prepares
 * the feedback loop, and two ChorusCore channels turn a copy of the input into the wet signal.
 * ShapeWet filters that signal and sets its width before Process mixes it with the untouched
 * input. The memory of the cores and filters is cleared at a start and once input and wet signal
 * have died away.
 */
#include "engine/effects/modulation/chorus.h"

#include "engine/effects/decay_time.h"
#include "engine/effects/modulation/sweep_limits.h"

namespace kvnode {
namespace {

// Covers the furthest read that the limits in the modulator allow: 40 ms of delay, 20 ms of offset
// and three times a depth of 15 ms raised by 30% of flutter, which is 118.5 ms. Raising one of
// those limits means raising this too.
constexpr float kLongestDelaySeconds = 0.119f;
/// Four steps a sample of a 10.4 ms glide, one as each channel is compressed and one as it is expanded, make one of
/// 2.6 ms.
constexpr double kBbdGlideSeconds = 0.0026;
constexpr double kDcBlockerHz = 5;
constexpr TiltFilter::Range kTiltRange = {.lowHz = 400, .highHz = 2500, .fullDb = 6};

/// A corner frequency that falls with an amount of 0..1.
struct FallingCorner {
  float openHz, closedRatio;

  float Coefficient(float amount, double sampleRate) const {
    return OnePoleCoefficientForHz(openHz * std::pow(closedRatio, amount), sampleRate);
  }
};
// At an amount of 1 the corners fall to about 1 kHz and to 4 kHz; the fall is exponential, so half
// of the darkening gives about 6.9 kHz.
constexpr FallingCorner kDamping = {6000, 0.166f}, kDarkening = {12000, 1 / 3.0f};

float FeedbackOf(const ChorusSettings& settings) {
  return Clamp(settings.feedback, -kMostDelayFeedback, kMostDelayFeedback);
}

}  // namespace

void Chorus::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  bbd_.Prepare(kBbdGlideSeconds, sampleRate);
  modulator_.Prepare(sampleRate);
  channels_[0].Prepare(sampleRate, 1, kLongestDelaySeconds);
  channels_[1].Prepare(sampleRate, -1, kLongestDelaySeconds);
  dcCoefficient_ = OnePoleCoefficientForHz(kDcBlockerHz, sampleRate);
  tilt_.Prepare(kTiltRange, sampleRate);
  silence_.Prepare(kLongestDelaySeconds, sampleRate);
}

// The ensemble is resolved first, because a mode replaces the depth and offset that the longest
// delay is reckoned from.
float Chorus::TailSeconds(const FxParams& params, const FxContext&) const {
  return LoopDecaySeconds(LongestChorusDelaySeconds(WithEnsemble(params.chorus)), FeedbackOf(params.chorus));
}

void Chorus::ClearMemory() {
  for (ChorusCore& channel : channels_) channel.Reset();
  dcBlockers_ = {};
  tilt_.Reset();
}

void Chorus::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.chorus.mix, start);
  gliding_.Reset();
  bbd_.Reset();
  modulator_.Start(params.chorus, start);
  silence_.Reset();
  ClearMemory();
}

// Feedback, brilliance and bbd ramp through the chunk, whereas the two filter coefficients are
// worked out once, for the values at its end.
ChorusCore::Loop Chorus::NextLoop(const ChorusSettings& settings, const ChorusMotion& motion, int frames) {
  const ChunkRamp feedback = gliding_.Next(Gliding::Feedback, FeedbackOf(settings), frames);
  const ChunkRamp brilliance = gliding_.Next(Gliding::Brilliance, Clamp01(settings.brilliance), frames);
  const ChunkRamp bbd = Glide(bbd_, Clamp01(settings.bbd), frames);
  // The fade keeps the jumps of a new topology, and the edge at which the input began, out of the loop (see
  // ChorusMotion::fadesLoop).
  return {.feedback = motion.fadesLoop
                          ? ChunkRamp(feedback.From() * motion.fade.From(), feedback.To() * motion.fade.To(), frames)
                          : feedback,
          .brilliance = brilliance,
          .bbd = bbd,
          .dampingCoefficient = kDamping.Coefficient(brilliance.To(), sampleRate_),
          .darkeningCoefficient = kDarkening.Coefficient(bbd.To(), sampleRate_)};
}

void Chorus::ShapeWet(const ChorusSettings& settings, StereoSpan wet) {
  // The filters run on a local copy, which has to be stored back after the loop so that the next
  // chunk continues from it.
  std::array<OnePole<>, 2> dcBlockers = dcBlockers_;
  const float dcCoefficient = dcCoefficient_;
  for (int i = 0; i < wet.frames; ++i) {
    wet.left[i] = dcBlockers[0].HighPass(wet.left[i], dcCoefficient);
    wet.right[i] = dcBlockers[1].HighPass(wet.right[i], dcCoefficient);
  }
  dcBlockers_ = dcBlockers;
  tilt_.Process(gliding_.Next(Gliding::Tone, Clamp(settings.tone, -1, 1), wet.frames), wet);

  const ChunkRamp width = gliding_.Next(Gliding::Width, Clamp01(settings.width), wet.frames);
  // The glide has already moved on by here, so leaving early loses no time. At a width of 1 the
  // trip through mid and side would change nothing.
  if (width.IsAlways(1)) return;
  ToMidSide(wet);
  for (int i = 0; i < wet.frames; ++i) wet.right[i] *= width(i);
  FromMidSide(wet);
}

// A chunk may have at most kFxChunkSize frames, the length of the sweep in ChorusMotion.
void Chorus::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const ChorusSettings& settings = params.chorus;
  const int frames = audio.frames;
  const ChorusMotion motion = modulator_.Update(settings, params.vintageJitter, frames);
  const ChorusCore::Loop loop = NextLoop(settings, motion, frames);

  StereoChunk wetChunk;
  const StereoSpan wet = wetChunk.CopyOf(audio);
  for (int channel = 0; channel < 2; ++channel) channels_[channel].Process(motion, loop, wet.Channel(channel), frames);
  ShapeWet(settings, wet);
  // The copy leaves `audio` dry up to here, so the two peaks are those of input and output.
  // Clearing now does not touch the wet samples already rendered.
  if (silence_.HasDiedAway(audio.Peak(), wet.Peak(), frames)) ClearMemory();

  const ChunkRamp mix = mix_.Next(settings.mix, frames);
  const ChunkRamp dryGain = mix.Converted(FadingPower, frames);
  // The topology fade scales the wet gain alone, so the dry signal does not dip when the voices
  // change.
  const ChunkRamp wetGain(RisingPower(mix.From()) * motion.fade.From(), RisingPower(mix.To()) * motion.fade.To(),
                          frames);
  for (int i = 0; i < frames; ++i) {
    audio.left[i] = dryGain(i) * audio.left[i] + wetGain(i) * wet.left[i];
    audio.right[i] = dryGain(i) * audio.right[i] + wetGain(i) * wet.right[i];
  }
}

}  // namespace kvnode
