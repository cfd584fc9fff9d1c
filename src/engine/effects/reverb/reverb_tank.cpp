/*
 * Runs the feedback loop of eight delay lines that makes the reverb's tail. For each sample,
 * Process reads the lines, takes the stereo output from the mixed result, applies the losses, adds
 * the feed and the shimmer, and writes the sum back. ConfigureLines needs the rate from Prepare
 * and must set the lengths before Process can derive loop gains from them. The shimmer listens to
 * the line sum of the sample before, kept in sumOfLines_.
 */
#include "engine/effects/reverb/reverb_tank.h"

#include <span>
#include <utility>

#include "engine/effects/reverb/reverb_voicing.h"

namespace kvnode {
namespace {

constexpr int kShortestLine = 8;
/// In samples of the reference rate, at a room size of 1.
constexpr double kFullSwing = 825;
constexpr float kShortestModulatedLine = 32;

constexpr float kHighestLoopGain = 0.9995f;
constexpr float kFeedGain = 0.175f;
constexpr float kShimmerGain = 0.7f, kShimmerLoss = 0.08f, kLeastShimmer = 1e-4f;
constexpr float kMidTrimHz = 800, kMidTrimQ = 0.7f, kMidTrimDbPerUnit = 8, kLeastMidTrim = 0.02f;
constexpr double kMatrixFadeSeconds = 0.01, kCompensationSeconds = 0.06;
/// The size at which the level needs no compensation.
constexpr float kReferenceSize = 0.7f;
// One over the square root of 8, with which the matrix neither adds nor removes energy.
constexpr float kHadamardScale = 0.35355338f;

bool IsPrime(int number) {
  for (int divisor = 2; divisor * divisor <= number; ++divisor)
    if (number % divisor == 0) return false;
  return number > 1;
}

// Searches outwards, trying the higher candidate first at each distance. From 8 it finds 7; if 7
// is taken, it finds 11. Without a match it returns the start itself.
int NearestUnusedPrime(int start, std::span<const int> used) {
  for (int distance = 0; distance < start; ++distance)
    for (int candidate : {start + distance, start - distance})
      if (IsPrime(candidate) && std::ranges::count(used, candidate) == 0) return candidate;
  return start;
}

Float8 SwapNeighbours(Float8 x) { return _mm256_permute_ps(x.v, 0xB1); }
Float8 SwapPairs(Float8 x) { return _mm256_permute_ps(x.v, 0x4E); }
Float8 SwapHalves(Float8 x) { return _mm256_permute2f128_ps(x.v, x.v, 1); }

/// Unscaled: the first lane is the sum of all.
Float8 Hadamard8(Float8 x) {
  x = SwapNeighbours(x) + x * Float8(1, -1, 1, -1, 1, -1, 1, -1);
  x = SwapPairs(x) + x * Float8(1, 1, -1, -1, 1, 1, -1, -1);
  return SwapHalves(x) + x * Float8(1, 1, 1, 1, -1, -1, -1, -1);
}

// The cap keeps the loop decaying even for the longest decay times; only the freeze goes round it.
Float8 LoopGainsFor(Float8 lengths, double decayFrames) {
  return Min(GainForDecay(lengths, decayFrames), kHighestLoopGain);
}

}  // namespace

void ReverbTank::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  lines_.Prepare(static_cast<int>(kLongestLineSeconds * sampleRate));
  shimmer_.Prepare(sampleRate);
  knobs_.Prepare(sampleRate);
  householderShare_.Prepare(kMatrixFadeSeconds, sampleRate);
  compensation_.Prepare(kCompensationSeconds, sampleRate);
  // NAN differs from every number, so the mid trim is designed again for the new sample rate.
  designedMidGain_ = NAN;
}

void ReverbTank::Reset(const ReverbSettings& settings) {
  shimmer_.Reset(settings.shimmerSemitones);
  knobs_.Reset();
  householderShare_.Reset();
  compensation_.Reset();
  hasCompensation_ = false;
}

// Lengths that are different primes share no resonances.
void ReverbTank::ConfigureLines(ReverbPattern pattern, float room) {
  const double scale = sampleRate_ / kReverbReferenceRate;
  const double swing = std::ceil(kFullSwing * room * scale);
  const double memory = std::floor(kLongestLineSeconds * sampleRate_);
  // Modulation can lengthen a line as well as shorten it, so the full swing is set aside before
  // the longest resting length is chosen.
  const int longest = std::max(static_cast<int>((memory - swing - kShortestLine) / scale), kShortestLine);
  const auto& times = TimesOf(pattern).lineMs;
  // If the longest time does not fit, all of them shrink by the same factor, which keeps the
  // proportions of the pattern.
  const double framesPerMs = std::min(room * kReverbReferenceRate / 1000, longest / std::ranges::max(times));

  std::array<int, kLanes> primes{};
  std::array<double, kLanes> lengths;
  for (int line = 0; line < kLanes; ++line) {
    const int wanted = std::clamp(static_cast<int>(times[line] * framesPerMs), kShortestLine, longest);
    // The nearest prime may lie above the limit, which the memory depends on.
    primes[line] = std::min(NearestUnusedPrime(wanted, primes), longest);
    lengths[line] = std::max<double>(primes[line] * scale, kShortestLine);
  }
  lines_.Reset(lengths);

  fullSwing_ = static_cast<float>(kFullSwing * room * scale);
  const Float8 limits = Max(Floor(lines_.Lengths()) - kShortestModulatedLine, 0.0f);
  // Both lines of a pair take the smaller limit, so that they can move equally far in opposite
  // directions. Lengths of 100 and 200 allow 68 and 168, and both get 68.
  swingLimits_ = Min(limits, SwapNeighbours(limits));
  filters_ = {};
  sumOfLines_ = 0;
  hasLoopGains_ = false;
}

void ReverbTank::GlideLoopGains(const ReverbSettings& settings, int frames) {
  // The first chunk after ConfigureLines takes its gains at once, even under hold, as the old ones
  // belong to other lengths.
  const bool jumps = !std::exchange(hasLoopGains_, true);
  const ReverbDecay decay = ReverbDecay::Of(settings);
  // The glide takes one step a chunk, so its coefficient is worked out for the chunk rate.
  const float coefficient = OnePoleCoefficient(kFxGlideSeconds, sampleRate_ / frames);
  const auto glide = [&](LoopGains& gains, float seconds) {
    if (jumps || !settings.hold) gains.target = LoopGainsFor(lines_.Lengths(), seconds * sampleRate_);
    if (jumps) gains.value = gains.target;
    const Float8 change = (gains.target - gains.value) * coefficient;
    gains.value += change;
    gains.step = change / static_cast<float>(frames);
  };
  glide(lowGains_, decay.lowSeconds);
  glide(highGains_, decay.highSeconds);
}

ReverbTank::Losses ReverbTank::NextLosses(const ReverbSettings& settings, int frames) {
  const auto coefficients = [&](const ChunkRamp& knob, float lowestHz, float highestHz) {
    return knob.Converted([&](float x) { return OnePoleCoefficientForHz(Lerp(lowestHz, highestHz, x), sampleRate_); },
                          frames);
  };
  const float wantedDamping = Clamp01(Clamp01(settings.damp) + VoicingOf(settings.algorithm).dampingOffset);
  const ChunkRamp lowDamping = knobs_.Next(Knob::LowDamping, Clamp01(settings.dampLow), frames);

  const float midGain = knobs_.Next(Knob::MidGain, Clamp(settings.midGain, 0.5f, 1), frames).To();
  // A cut this slight is skipped, and the filter is cleared to start empty next time. Otherwise
  // the filter is designed only when the gain has changed; a gain of 0.5 makes a dip of 4 dB.
  const bool trimsMids = 1 - midGain > kLeastMidTrim;
  if (!trimsMids) {
    filters_.midTrim.Reset();
  } else if (std::exchange(designedMidGain_, midGain) != midGain) {
    midTrim_ = DesignBiquad(BiquadType::Peak, sampleRate_, kMidTrimHz, kMidTrimQ, (midGain - 1) * kMidTrimDbPerUnit);
  }

  // A damping of 0.5 puts the border between the low and the high loop gain at 4200 Hz.
  return {.dampingCoefficient = coefficients(knobs_.Next(Knob::Damping, wantedDamping, frames), 200, 8200),
          .lowDampingCoefficient = coefficients(lowDamping, 28, 175),
          .lowDamping = lowDamping,
          .shimmer = knobs_.Next(Knob::Shimmer, Clamp01(settings.shimmer), frames),
          .trimsMids = trimsMids};
}

// Finds the gain that evens out the level over different decay times. A loop of gain g builds up
// power in proportion to 1 / (1 - g * g), so the ratio of the losses gives the power to correct,
// and its root the amplitude. A loop gain of 0.995 against a reference of 0.99 gives about 0.71.
// Hold keeps the value, once there is one.
ChunkRamp ReverbTank::NextLevelCompensation(const ReverbSettings& settings, int frames) {
  constexpr float kMostChange = 8;
  const Float8 meanLength = HorizontalSum(lines_.Lengths()) / kLanes;
  const auto powerLoss = [&](float seconds) {
    const float gain = LoopGainsFor(meanLength, seconds * sampleRate_)[0];
    return 1 - gain * gain;
  };
  const float referenceSeconds = SizeToDecaySeconds(kReferenceSize) * VoicingOf(settings.algorithm).decayScale;
  const float ratio = Sqrt(powerLoss(ReverbDecay::Of(settings).mainSeconds) / powerLoss(referenceSeconds));
  const float before = compensation_.Value();
  const bool keeps = settings.hold && hasCompensation_;
  hasCompensation_ = true;
  return Glide(compensation_, keeps ? before : Clamp(ratio, 1 / kMostChange, kMostChange), frames);
}

// Neighbouring lines move against each other, so that the pitch of the whole stays put.
inline Float8 ReverbTank::ReadLines(const ReverbControls& controls, int index) {
  const Float8 resting = lines_.Read();
  const float depth = controls.modDepth(index);
  // The LFOs are not advanced at rest, so they go on from where they stopped.
  if (depth <= ReverbLines::kLeastDepth) return resting;
  const Float8 waves = lfos_.Next(controls.modCyclesPerFrame);
  return lines_.Modulated(resting, 0.5f * (waves - SwapNeighbours(waves)) * Min(swingLimits_, fullSwing_ * depth),
                          depth);
}

// Splits the signal at the damping corner and gives each band its own loop gain, then takes off
// the shimmer's share, the mids and the lows. Each loss is scaled by `unfrozen`: at 0 the signal
// comes back unchanged and circulates without decay, while the filters go on following it.
inline Float8 ReverbTank::Absorbed(Float8 x, const Losses& losses, float unfrozen, int index, int frames) {
  // GlideLoopGains has already moved the gains to their values at the end of the chunk, so they
  // are addressed by the frames still to come: 0 for the last sample.
  const auto framesBeforeEnd = static_cast<float>(frames - 1 - index);
  const Float8 low = filters_.damping.LowPass(x, losses.dampingCoefficient(index));
  const Float8 decayed = lowGains_.At(framesBeforeEnd) * low + highGains_.At(framesBeforeEnd) * (x - low);
  x = Lerp(x, decayed, unfrozen) * (1 - unfrozen * kShimmerLoss * losses.shimmer(index));
  if (losses.trimsMids) x = Lerp(x, filters_.midTrim.Process(midTrim_, x), unfrozen);
  return x - unfrozen * losses.lowDamping(index) * filters_.lowDamping.LowPass(x, losses.lowDampingCoefficient(index));
}

void ReverbTank::Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan audio) {
  GlideLoopGains(settings, audio.frames);
  const Losses losses = NextLosses(settings, audio.frames);
  const ChunkRamp householder = Glide(householderShare_, settings.matrix == ReverbMatrix::Householder, audio.frames);
  const bool shimmers = losses.shimmer.To() > kLeastShimmer;
  if (shimmers) {
    // The shimmer was not running before this chunk, so its ring holds old sound that must not be
    // heard.
    if (losses.shimmer.From() <= kLeastShimmer) shimmer_.Reset(settings.shimmerSemitones);
    shimmer_.SetPitch(settings.shimmerSemitones);
  }

  for (int i = 0; i < audio.frames; ++i) {
    const float shimmer = shimmers ? shimmer_.Process(sumOfLines_) * losses.shimmer(i) * kShimmerGain : 0;
    // The bits of 0x55 select the even lines for the left feed; the odd ones get the right.
    const Float8 feeds = Select(Mask8::FromBits(0x55), audio.left[i], audio.right[i]) + shimmer;

    const Float8 lines = ReadLines(controls, i), sums = Hadamard8(lines), hadamard = sums * kHadamardScale;
    sumOfLines_ = sums[0];
    // Row 4 is the first four lines minus the last four, and row 1 the even lines minus the odd.
    // The rows are orthogonal, which sets the two sides apart.
    audio.left[i] = hadamard[4];
    audio.right[i] = hadamard[1];

    const float unfrozen = 1 - controls.freeze(i);
    // The Householder matrix keeps the energy too: eight lines at 1 sum to 8, and each becomes 1 -
    // 8 / 4 = -1.
    const Float8 mixed = Lerp(hadamard, lines - sumOfLines_ * (2.0f / kLanes), householder(i));
    // Emptied lines are fed through the switch fade too, or they would play the sudden start of their input.
    const float feedGain = kFeedGain * unfrozen * controls.switchFade(i);
    float written[kLanes];
    (Absorbed(mixed, losses, unfrozen, i, audio.frames) + feeds * feedGain).Store(written);
    lines_.Write(written);
  }
}

}  // namespace kvnode
