/*
 * Opens and closes a resonant stereo filter with the loudness of its own input. Process first has
 * FollowLevel turn the whole chunk into one cutoff per sample: the level gives an opening,
 * CutoffFor makes that a multiple of the base frequency, and a short glide smooths it. Then both
 * channels are filtered in place with the same cutoffs and blended with the dry signal. Prepare
 * must come before Start, since the limit on the cutoff depends on the sample rate.
 */
#include "engine/effects/filter/auto_wah.h"

#include "dsp/fast_math.h"
#include "engine/effects/decay_time.h"

namespace kvnode {
namespace {

constexpr float kLowestBaseHz = 50, kHighestBaseHz = 4000, kHighestCutoffHz = 12000, kHighestCutoffShareOfRate = 0.45f;
constexpr float kLeastAttackMs = 0.5f, kLeastReleaseMs = 5;
constexpr double kCutoffGlideSeconds = 0.003;
/// The level that opens the filter fully.
constexpr float kFullLevel = 0.25f;

struct Ladder {
  // Where there are ratios, this is the base-2 logarithm of the last one, so that a full opening
  // lands on the top rung: 2^3.7004 is 13.
  float octaves;
  std::array<float, 5> ratios;  ///< The cutoff snaps to these multiples of the base, or to the base itself.
};

/// By WahSacred.
constexpr Ladder kLadders[] = {{3.5f, {}},
                               {3.4713f, {1.618f, 2.618f, 4.236f, 6.854f, 11.09f}},
                               {3.7004f, {2, 3, 5, 8, 13}},
                               {4.7549f, {3, 6, 9, 18, 27}}};

// The rows of the table must stay in the order of WahSacred, whose value is the index.
const Ladder& LadderOf(WahSacred sacred) { return kLadders[static_cast<int>(sacred)]; }

float SnapSacred(WahSacred sacred, float ratio) {
  if (sacred == WahSacred::Free) return ratio;
  float nearest = 1;
  // Nearness is measured in ratio, not in pitch, and a tie keeps the lower rung: with Fibonacci,
  // 6.4 goes to 5 (1.4 away) rather than 8 (1.6 away), and 2.5 goes to 2.
  for (float rung : LadderOf(sacred).ratios)
    if (Abs(ratio - rung) < Abs(ratio - nearest)) nearest = rung;
  return nearest;
}

float BaseHzOf(const AutoWahSettings& settings) { return Clamp(settings.frequencyHz, kLowestBaseHz, kHighestBaseHz); }
float QFor(float resonance) { return Lerp(0.6f, 12.0f, Clamp01(resonance)); }

/// The band-pass peaks at 0 dB whatever its resonance.
float OutputOf(WahType type, const SvfSection<>::Outputs& outputs, float damping) {
  return type == WahType::LowPass ? outputs.low : type == WahType::BandPass ? outputs.band * damping : outputs.high;
}

}  // namespace

float WahRangeOctaves(WahSacred sacred) { return LadderOf(sacred).octaves; }

void AutoWah::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  baseHz_.Prepare(kFxGlideSeconds, sampleRate);
  type_.Prepare(sampleRate);
}

float AutoWah::TailSeconds(const FxParams& params, const FxContext&) const {
  // At a given Q a lower frequency rings longer, so the tail is reckoned from the base, the bottom
  // of the sweep.
  return ResonanceDecaySeconds(BaseHzOf(params.autoWah), QFor(params.autoWah.resonance));
}

void AutoWah::Start(const FxParams& params, const FxContext&, FxStart start) {
  const AutoWahSettings& settings = params.autoWah;
  mix_.Start(settings.mix, start);
  gliding_.Reset();
  baseHz_.Reset();
  type_.JumpTo(settings.type);
  envelope_ = {};
  // The glide starts where silence would hold it, at the base for Up and at the top of the range
  // for Down, so that the start itself makes no sweep.
  cutoffHz_.state = CutoffFor(settings, BaseHzOf(settings), 0);
  filters_ = {};
}

float AutoWah::CutoffFor(const AutoWahSettings& settings, float baseHz, float opening) const {
  const float height = settings.direction == WahDirection::Up ? opening : 1 - opening;
  const float ratio = SnapSacred(settings.sacred, FastExp2(height * WahRangeOctaves(settings.sacred)));
  // Limited before the glide, so that a fall from the top is heard at once at low rates.
  return Min(baseHz * ratio, Min(kHighestCutoffHz, kHighestCutoffShareOfRate * static_cast<float>(sampleRate_)));
}

void AutoWah::FollowLevel(const AutoWahSettings& settings, StereoSpan audio, Cutoffs& cutoffs) {
  const ChunkRamp sensitivity = gliding_.Next(Gliding::Sensitivity, Clamp01(settings.sensitivity), audio.frames);
  const ChunkRamp baseHz = Glide(baseHz_, BaseHzOf(settings), audio.frames);
  const float attack = OnePoleCoefficient(0.001 * Max(settings.attackMs, kLeastAttackMs), sampleRate_);
  const float release = OnePoleCoefficient(0.001 * Max(settings.releaseMs, kLeastReleaseMs), sampleRate_);
  const float glide = OnePoleCoefficient(kCutoffGlideSeconds, sampleRate_);
  for (int i = 0; i < audio.frames; ++i) {
    const float level = envelope_.Follow(Max(Abs(audio.left[i]), Abs(audio.right[i])), attack, release);
    // The level is capped before the sensitivity scales it, so at 0.5 even the loudest input opens
    // half the range. A level of 0.125 then gives 0.25, which on the Free ladder is 0.875 octaves:
    // 300 Hz rises to about 550 Hz.
    const float opening = Min(level / kFullLevel, 1) * sensitivity(i);
    cutoffs[i] = cutoffHz_.LowPass(CutoffFor(settings, baseHz(i), opening), glide);
  }
}

void AutoWah::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const AutoWahSettings& settings = params.autoWah;
  Cutoffs cutoffs;
  // This must read the chunk before the loop below overwrites it.
  FollowLevel(settings, audio, cutoffs);
  const ChunkRamp mix = mix_.Next(settings.mix, audio.frames);
  const ChunkRamp resonance = gliding_.Next(Gliding::Resonance, Clamp01(settings.resonance), audio.frames);
  type_.Follow(settings.type);

  for (int i = 0; i < audio.frames; ++i) {
    const SvfTuning tuning = SvfTuning::For(cutoffs[i], 1 / QFor(resonance(i)), sampleRate_);
    // Taken once per sample, outside the channel loop, so that both channels fade alike and the
    // fade keeps its length.
    const float share = type_.NextShare();
    for (int channel = 0; channel < 2; ++channel) {
      float& sample = audio.Channel(channel)[i];
      const auto outputs = filters_[channel].Process(tuning, sample);
      const float previous = OutputOf(type_.Previous(), outputs, tuning.damping);
      sample = Lerp(sample, Lerp(previous, OutputOf(type_.Current(), outputs, tuning.damping), share), mix(i));
    }
  }
}

}  // namespace kvnode
