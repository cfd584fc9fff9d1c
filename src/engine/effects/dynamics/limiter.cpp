/*
 * Holds peaks under a ceiling by turning the gain down before they arrive. The gain is worked out
 * from the present input, while the audio it is applied to comes out of a delay line, so the
 * attack has the length of the look-ahead to get down. A sliding minimum keeps each reduction
 * wanted until its peak has left the delay, and a clamp catches what the smoothed gain lets
 * through.
 */
#include "engine/effects/dynamics/limiter.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr float kLongestLookaheadMs = 10;
constexpr float kLowestCeilingDb = -24;
constexpr double kMixSeconds = 0.052;
constexpr double kCeilingFadeSeconds = 0.12;
/// So many time constants of the attack fit into the look-ahead.
constexpr float kAttackTimeConstants = 9;
constexpr float kOctavesPerDb = 0.1660964f;

float CeilingDb(const FxParams& params) { return Clamp(params.limiter.ceilingDb, kLowestCeilingDb, 0); }

int LookaheadFrames(float ms, double sampleRate) {
  return static_cast<int>(Clamp(ms, 0, kLongestLookaheadMs) * sampleRate / 1000);
}

// For 96 frames the coefficient is about 0.09, and after those 96 steps only e^-9 of the way, some
// 0.01 %, is left. Under 2 frames there is no time to glide, so the gain jumps.
float AttackCoefficient(int lookahead) {
  return lookahead < 2 ? 1 : -std::expm1(-kAttackTimeConstants / static_cast<float>(lookahead));
}

}  // namespace

float Limiter::TruePeak::Next(float left, float right) {
  // The channels share one vector, left in lane 0 and right in lane 1, so one pass of the filters
  // serves both.
  const Float8 input(left, right, 0, 0, 0, 0, 0, 0);
  Float8 peak = Abs(input), halves[2];
  toDouble_.Process(input, halves[0], halves[1]);
  for (Float8 half : halves) {
    Float8 first, second;
    toQuadruple_.Process(half, first, second);
    peak = Max(peak, Max(Abs(first), Abs(second)));
  }
  return Max(peak[0], peak[1]);
}

void Limiter::Ceiling::JumpTo(float db, double sampleRate) {
  toDb_ = db_ = db;
  // At least one chunk and so never 0, which Follow divides by.
  fadeFrames_ = std::max(static_cast<int>(kCeilingFadeSeconds * sampleRate), kFxChunkSize);
  framesLeft_ = 0;
}

ChunkRamp Limiter::Ceiling::Follow(float db, int frames) {
  const float before = db_;
  // A running fade goes back no further than its steepest point: at its flat beginning it would never follow a
  // ceiling that moves at every chunk.
  if (Abs(db - toDb_) > 1e-4f) {
    framesLeft_ = framesLeft_ == 0 ? fadeFrames_ : std::max(framesLeft_, fadeFrames_ / 2);
    toDb_ = db;
  }
  if (framesLeft_ > 0) {
    // The share of the fade still ahead: 1 at its start, 0.5 halfway and 0 at its end.
    const auto wayLeft = [this] { return 0.5 - 0.5 * std::cos(std::numbers::pi * framesLeft_ / fadeFrames_); };
    const double wayBefore = wayLeft();
    framesLeft_ = std::max(framesLeft_ - frames, 0);
    // Only the present distance is scaled, so a new target can take over in mid-fade without a
    // jump. From the start to halfway the factor is 0.5 / 1; at the end it is 0, which lands
    // exactly on the target.
    db_ = Lerp(toDb_, db_, static_cast<float>(wayLeft() / wayBefore));
  }
  return {FastExp2(kOctavesPerDb * before), FastExp2(kOctavesPerDb * db_), frames};
}

void Limiter::Prepare(double sampleRate) {
  // Must come first, since MaxLatency computes its frames from this rate.
  sampleRate_ = sampleRate;
  mix_.Prepare(kMixSeconds, sampleRate);
  leastGain_.Prepare(MaxLatency());
  lookahead_.Prepare(sampleRate, MaxLatency());
}

int Limiter::MaxLatency() const { return LookaheadFrames(kLongestLookaheadMs, sampleRate_); }
int Limiter::Latency(const FxParams& params) const { return LookaheadFrames(params.limiter.lookaheadMs, sampleRate_); }

void Limiter::Start(const FxParams& params, const FxContext&, FxStart) {
  mix_.JumpTo(Clamp01(params.limiter.mix));
  ceiling_.JumpTo(CeilingDb(params), sampleRate_);
  truePeak_ = {};
  leastGain_.Reset();
  lookahead_.Reset(Latency(params));
  gain_ = 1;
}

void Limiter::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  // Once disabled, the mix glides to 0 here, so Process has to go on being called for the fade to
  // be heard.
  const ChunkRamp mix = Glide(mix_, IsEnabled(params) ? Clamp01(params.limiter.mix) : 0, audio.frames);
  const ChunkRamp ceiling = ceiling_.Follow(CeilingDb(params), audio.frames);
  // Must precede the look-ahead, which overwrites the input with the delayed audio.
  const Gains gains = FindGains(params, ceiling, audio);

  lookahead_.Process(audio, Latency(params));
  for (float* samples : {audio.left, audio.right}) {
    for (int i = 0; i < audio.frames; ++i) {
      const float limited = Clamp(samples[i] * gains[i], -ceiling(i), ceiling(i));
      // Both shares are taken from the delayed audio, so they stay aligned at any mix.
      samples[i] = limited * mix(i) + samples[i] * (1 - mix(i));
    }
  }
  // Shows the deepest reduction of the chunk, so a short dip is not missed.
  meters_.limiterReductionDb =
      Abs(GainToDb(Max(*std::min_element(gains.begin(), gains.begin() + audio.frames), 1e-6f)));
}

Limiter::Gains Limiter::FindGains(const FxParams& params, const ChunkRamp& ceiling, StereoSpan input) {
  // While the look-ahead changes, the gain must be down in time for the shortest delay and stay down for the longest.
  const auto [shortest, longest] = std::minmax({Latency(params), lookahead_.Length(), lookahead_.FadingLength()});
  const float attack = AttackCoefficient(shortest);
  const float release = OnePoleCoefficient(Max(params.limiter.releaseMs, 1) * 0.001, sampleRate_);

  Gains gains;
  for (int i = 0; i < input.frames; ++i) {
    const float peak = truePeak_.Next(input.left[i], input.right[i]);
    // A peak of 2 under a ceiling of 1 asks for a gain of 0.5, which stays the minimum for
    // `longest` more samples unless a lower one follows.
    const double wanted = leastGain_.Push(peak > ceiling(i) ? ceiling(i) / peak : 1, longest);
    gain_ += (wanted - gain_) * (wanted < gain_ ? attack : release);
    gains[i] = static_cast<float>(gain_);
  }
  return gains;
}

}  // namespace kvnode
