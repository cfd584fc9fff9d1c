/*
 * Schedules grains and draws their random properties. AdvanceToNextGrain counts samples until one
 * is due and moves the scan and the pan wobble along with time; Plan then turns the settings and
 * that state into a delay, speed, length and pan. Positions are delays behind the recording head,
 * so a larger value means older sound. Both share one random generator, so the order of the draws
 * shapes the sequence.
 */
#include "engine/effects/granular/grain_planner.h"

#include <span>

#include "dsp/pitch_quantizer.h"

namespace kvnode {
namespace {

constexpr float kLeastAmount = 0.001f;
constexpr float kLeastDensity = 0.1f, kMostDensity = 100;
constexpr double kShortestGrainFrames = 64;
/// A grain keeps this far from the samples that are being recorded.
constexpr double kHeadClearance = 64;
constexpr float kDetuneSpan = 0.006f;

// Factors that stretch or shorten successive intervals, taken in turn by the grain count.
std::span<const float> Rhythm(GranularSpawn spawn) {
  static constexpr float kEven[] = {1}, kFibonacci[] = {1, 0.618f, 1.382f, 0.764f, 1.236f, 0.91f};
  static constexpr float kGolden[] = {1, 0.618f, 1.618f, 0.764f, 1.382f}, kCircle[] = {1, 0.785f, 1.272f, 0.637f};
  switch (spawn) {
    case GranularSpawn::Fib: return kFibonacci;
    case GranularSpawn::Phi: return kGolden;
    case GranularSpawn::Pi: return kCircle;
    case GranularSpawn::Even: break;
  }
  return kEven;
}

// Brings negative values into the period too: -3 with a period of 10 becomes 7.
double Wrapped(double x, double period) { return x - period * std::floor(x / period); }

/// Mirroring, unlike clamping, does not heap the grains up at the ends.
double ReflectedInto(double delay, double least, double most) {
  // The history needed exceeds the range, so the oldest reachable place is used and Plan may have
  // to shorten the grain.
  if (least > most) return std::max(most, kHeadClearance);
  // Between 100 and 1000, a delay of 40 becomes 160 and one of 1100 becomes 900. The clamp catches
  // what a single reflection leaves outside.
  if (delay < least) delay = 2 * least - delay;
  if (delay > most) delay = 2 * most - delay;
  return std::clamp(delay, least, most);
}

}  // namespace

void GrainPlanner::Prepare(double sampleRate, int recordingFrames) {
  sampleRate_ = sampleRate;
  recordingFrames_ = recordingFrames;
}

float GrainPlanner::Uniform() { return 0.5f * (BipolarFromLowBits(state_.random.Next()) + 1); }

double GrainPlanner::GrainFrames(const GranularFxSettings& settings) const {
  return std::max(Clamp(settings.sizeMs, 5, 500) * sampleRate_ / 1000, kShortestGrainFrames);
}

double GrainPlanner::PositionRange(const GranularFxSettings& settings) const {
  constexpr int kInterpolationRoom = 4;
  const double memory = std::min<double>(kGranularMemorySeconds * sampleRate_, recordingFrames_);
  // At least 1, because Wrapped divides by it.
  return std::max(memory - 2 * GrainFrames(settings) - kInterpolationRoom, 1.0);
}

double GrainPlanner::Interval(const GranularFxSettings& settings) {
  constexpr double kNever = 1e18;
  // Written as a negated comparison so that a NaN density also means no grains.
  if (!(Abs(settings.density) >= kLeastDensity)) return kNever;
  double frames = sampleRate_ / Min(Abs(settings.density), kMostDensity);
  // A negative density asks for a plain even pulse, without rhythm or spray.
  if (settings.density < 0) return frames;

  const std::span<const float> rhythm = Rhythm(settings.spawn);
  frames *= rhythm[state_.grainCount % rhythm.size()];
  if (settings.spray <= kLeastAmount) return frames;
  // Drawn once per interval and kept, since this runs again for each stretch of waiting and a new
  // draw would move the due time. Real factors lie within 0.5 to 1.5, so -1 can mark a missing
  // one.
  if (state_.sprayFactor < 0) state_.sprayFactor = SprayFactor(settings.spray);
  return frames * state_.sprayFactor;
}

int GrainPlanner::AdvanceToNextGrain(const GranularFxSettings& settings, int frames) {
  const double interval = Interval(settings);
  // With an interval of 4800 and 4790 samples gone, 9 pass first and the grain falls on the tenth.
  const int waited = static_cast<int>(std::clamp<double>(std::ceil(interval - state_.sinceLastGrain) - 1, 0, frames));
  const int passed = std::min(waited + 1, frames);
  // If the interval suddenly shrinks, the cap leaves at most one sample of excess, so overdue
  // grains don't come out in a burst. Smaller fractions carry over and keep the average density.
  state_.sinceLastGrain = std::min(state_.sinceLastGrain + passed, interval + 1);
  if (waited < frames) {
    state_.sinceLastGrain -= interval;
    state_.sprayFactor = -1;
    ++state_.grainCount;
  }

  const float scrub = Abs(settings.scrub) > kLeastAmount ? Clamp(settings.scrub, -1, 1) : 0;
  // The rate at which the delay grows: stretch 1 keeps it constant, and stretch 0 lets it grow by
  // one sample per sample, which stays at one spot of a running recording.
  const double scanSpeed = 1 - Clamp(settings.stretch, 0, 2) + kGranularMemorySeconds * scrub;
  state_.scanOffset = Wrapped(state_.scanOffset + scanSpeed * passed, PositionRange(settings));
  state_.wobblePhase = Wrapped(state_.wobblePhase + Clamp(settings.wobbleHz, 0, 10) * passed / sampleRate_, 1);
  return waited;
}

PlannedGrain GrainPlanner::Plan(const GranularFxSettings& settings) {
  const double range = PositionRange(settings);
  // One less than the range, or position 1 would wrap round to 0.
  const double position = Wrapped((range - 1) * Clamp01(settings.position) + state_.scanOffset, range);
  const float lengthFactor = settings.spray > kLeastAmount ? SprayFactor(settings.spray) : 1;
  double frames = std::max(GrainFrames(settings) * lengthFactor, kShortestGrainFrames);
  const double jittered = position + (2 * Uniform() - 1) * Clamp01(settings.jitter) * range;
  const bool reversed = settings.reverse > kLeastAmount && Uniform() < settings.reverse;
  const float speed = DrawSpeed(settings);

  // A grain must neither catch up with the recording head nor be caught by it from behind. A frozen head stands
  // still, so then every forward grain gains on it: past it lies the oldest of the recording.
  const double gaining = reversed ? 0 : speed - (settings.freeze ? 0 : 1);
  // At speed 2 behind a running head, a grain of 4800 frames gains 4800 samples and so must start
  // at least 4864 back.
  const double history = gaining > 0 ? std::max(frames, frames * gaining + kHeadClearance) : frames;
  const double delay = ReflectedInto(jittered, history, range);
  if (gaining > 0) frames = std::clamp((delay - kHeadClearance) / gaining, 1.0, frames);
  // A reversed grain and the running head move apart by 1 + speed per sample, so the grain must
  // end before the head comes round to it.
  if (const double room = (recordingFrames_ - kHeadClearance - delay) / (1 + speed); reversed && room > 1)
    frames = std::min(frames, room);

  return {delay, reversed ? -speed : speed, static_cast<float>(frames), DrawPan(settings)};
}

float GrainPlanner::DrawSpeed(const GranularFxSettings& settings) {
  constexpr float kOneOctaveShare = 0.5f, kAnyOctaveShare = 0.66f;
  float semitones = Clamp(settings.pitchSemitones, -24, 24);
  if (settings.shimmer > kLeastAmount) {
    // At shimmer 1, half the grains rise one octave, 16% two, and the rest stay; a lower shimmer
    // scales both shares down.
    const float draw = Uniform() / Min(settings.shimmer, 1);
    semitones += draw < kOneOctaveShare ? 12 : draw < kAnyOctaveShare ? 24 : 0;
  }
  const float detune = 1 + (Uniform() - 0.5f) * kDetuneSpan;
  const PitchQuantizer quantizer{static_cast<PitchQuantizer::Scale>(settings.scaleChoice)};
  // Detuning, at most 0.3% either way, applies only without a scale, so quantized notes stay
  // exact.
  return FastExp2(quantizer.Quantize(semitones) / 12) * (quantizer.scale == PitchQuantizer::Scale::Off ? detune : 1);
}

float GrainPlanner::DrawPan(const GranularFxSettings& settings) {
  const float wobble = Clamp01(settings.wobbleDepth) * FastSin(kTwoPi * static_cast<float>(state_.wobblePhase));
  return Clamp(wobble + (2 * Uniform() - 1) * Clamp01(settings.spread), -1, 1);
}

}  // namespace kvnode
