/*
 * Bends the pitch by reading a delay line at a moving distance. BeginChunk decides whether the
 * delay is in use and ramps its swing; Process then fades between the input and the delayed sound.
 * Going in, the line fills, fades in at its shortest delay and then swings. Going out, the swing
 * closes first, the fade follows, and BeginChunk resets the state.
 */
#include "engine/effects/modulation/vibrato.h"

#include "dsp/fast_math.h"
#include "engine/effects/effect_mix.h"

namespace kvnode {
namespace {

constexpr float kMostCents = 100;
constexpr float kWidestSwingSeconds = 0.01f;
/// The centre of the delay lies a little further back than its swing.
constexpr float kCentreOverSwing = 1.05f, kLeastDelay = 2;
constexpr int kFillSamples = 8;
constexpr float kNoSwing = 0.001f;
constexpr double kFadeSeconds = 0.005;

// A swing of 100 samples moves the delay between 7 and 207 samples; with no swing it rests at 2.
float Tap(const DelayLine& line, float phase, float swing) {
  return line.ReadCubic((SinCycles(phase) + kCentreOverSwing) * swing + kLeastDelay);
}

}  // namespace

void Vibrato::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  fadeStep_ = static_cast<float>(1 / std::max(1.0, kFadeSeconds * sampleRate));
  const double longestDelay = (1 + kCentreOverSwing) * kWidestSwingSeconds * sampleRate + kLeastDelay;
  for (DelayLine& line : lines_) line.Prepare(static_cast<int>(longestDelay) + 1);
  Reset();
}

void Vibrato::Reset() {
  for (DelayLine& line : lines_) line.Reset();
  isActive_ = false;
  samplesToFill_ = kFillSamples;
  swing_ = {0, 0, 1};
  share_ = oldPhaseShare_ = 0;
}

bool Vibrato::BeginChunk(float cents, float rateHz, int frames) {
  isWanted_ = cents > 0;
  if (!isWanted_ && swing_.To() == 0 && share_ <= 0) {
    if (isActive_) Reset();
    return false;
  }
  isActive_ = true;

  // The delay opens only once the dry signal is gone, with which it would make a comb filter.
  float seconds = 0;
  // The steepest slope of a sine is its swing times 2 pi times the rate, so 100 cents (a ratio of
  // 1.0595) at 5 Hz needs 1.9 ms, or 91 samples at 48 kHz. Below about 0.95 Hz the 10 ms limit
  // holds and those 100 cents are not reached.
  if (isWanted_ && share_ >= 1)
    seconds = Min((SemitonesToRatio(Min(cents, kMostCents) / 100) - 1) / (kTwoPi * rateHz), kWidestSwingSeconds);
  const float glide = OnePoleCoefficient(kFxGlideSeconds, sampleRate_ / frames);
  swing_ = {swing_.To(), Approach(swing_.To(), seconds * static_cast<float>(sampleRate_), glide, kNoSwing), frames};
  return true;
}

void Vibrato::NoteJump(const CyclePhase& from) {
  oldPhase_ = from;
  oldPhaseShare_ = isActive_ ? 1 : 0;
}

void Vibrato::Process(int index, float phase, float stereoCycles, double cyclesPerSample, float& left, float& right) {
  const float swing = swing_(index);
  // Once unwanted, the delay stays in until its swing is down to a sample, so the pitch glides
  // back before the fade to dry.
  const bool heard = samplesToFill_ == 0 && (isWanted_ || swing > 1);
  samplesToFill_ = std::max(samplesToFill_ - 1, 0);
  share_ = MoveTowards(share_, heard ? 1.0f : 0.0f, fadeStep_);

  const auto delay = [&](DelayLine& line, float offset, float& sample) {
    line.Write(sample);
    float tap = Tap(line, phase + offset, swing);
    if (oldPhaseShare_ > 0) tap = Lerp(tap, Tap(line, oldPhase_.Value() + offset, swing), oldPhaseShare_);
    sample = Lerp(sample, tap, share_);
  };
  delay(lines_[0], 0, left);
  delay(lines_[1], stereoCycles, right);

  if (oldPhaseShare_ > 0) {
    oldPhaseShare_ -= fadeStep_;
    oldPhase_.Advance(cyclesPerSample);
  }
}

}  // namespace kvnode
