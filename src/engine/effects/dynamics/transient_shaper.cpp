/*
 * Derives a gain for each channel from two envelopes of its level: in an attack the fast one rises
 * above the slow one, in a decay it drops below. Process glides the settings once per chunk, then
 * has a Detector give a gain for each sample and channel. Prepare must come first, as the
 * coefficients depend on the sample rate; Start leaves the detectors to be seeded by the first
 * sample that Process sees.
 */
#include "engine/effects/dynamics/transient_shaper.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

/// Time constants at a speed of 0 and of 1.
struct TimeRange {
  float quickestMs, slowestMs;
};
// At equal speed the fast times are shorter than the slow ones, which gives the sign of the
// distance its meaning.
constexpr TimeRange kFastAttack = {0.1f, 2}, kFastRelease = {20, 80}, kSlowAttack = {15, 120}, kSlowRelease = {60, 400};
constexpr double kGainSeconds = 0.0005;

constexpr float kDbPerOctave = 6.0206f;
constexpr float kMostGainDb = 24;
constexpr float kSustainWeight = 1.5f;
constexpr float kLeastLevel = 1e-6f;
/// Below this level, -55 dB, the shaping fades out.
constexpr float kQuietLevel = 1 / 562.0f;

}  // namespace

float TransientShaper::Detector::NextGain(float level, const Coefficients& coefficients, float attack, float sustain) {
  const float fastLevel = fast.Follow(level, coefficients.fastAttack, coefficients.fastRelease);
  const float slowLevel = slow.Follow(level, coefficients.slowAttack, coefficients.slowRelease);
  // In silence kLeastLevel makes the ratio 1, thus 0 dB. At audible levels, a fast envelope twice
  // the slow one reads +6 dB, which an attack of 1 lifts by 6 dB; half of it reads -6 dB, which a
  // sustain of 1 lifts by 9 dB.
  const float riseDb = kDbPerOctave * FastLog2((fastLevel + kLeastLevel) / (slowLevel + kLeastLevel));
  const float shapingDb = riseDb > 0 ? riseDb * attack : -riseDb * sustain * kSustainWeight;
  // The lower envelope decides: at half of kQuietLevel the shaping in dB is halved.
  const float presence = Min(Min(fastLevel, slowLevel) * (1 / kQuietLevel), 1);
  const float gainDb = Clamp(shapingDb * presence, -kMostGainDb, kMostGainDb);
  return gain.LowPass(Exp2(gainDb * (1 / kDbPerOctave)), coefficients.gain);
}

void TransientShaper::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  SetSpeed(speed_);
}

void TransientShaper::SetSpeed(float speed) {
  // Kept unclamped, because Process compares it with the raw setting; a clamped copy would differ
  // from an out-of-range speed in every chunk.
  speed_ = speed;
  const auto coefficient = [&](TimeRange range) {
    return OnePoleCoefficient(0.001 * Lerp(range.quickestMs, range.slowestMs, Clamp01(speed)), sampleRate_);
  };
  coefficients_ = {coefficient(kFastAttack), coefficient(kFastRelease), coefficient(kSlowAttack),
                   coefficient(kSlowRelease), OnePoleCoefficient(kGainSeconds, sampleRate_)};
}

void TransientShaper::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.transient.mix, start);
  gliding_.Reset();
  isFresh_ = true;
}

void TransientShaper::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const TransientSettings& settings = params.transient;
  const int frames = audio.frames;
  if (settings.speed != speed_) SetSpeed(settings.speed);
  const ChunkRamp mix = mix_.Next(settings.mix, frames);
  const float attack = gliding_.Next(Gliding::Attack, Clamp(settings.attack, -1, 1), frames).To();
  const float sustain = gliding_.Next(Gliding::Sustain, Clamp(settings.sustain, -1, 1), frames).To();
  const float outputDb = Clamp(settings.outputDb, -kMostGainDb, kMostGainDb);
  const ChunkRamp output = gliding_.Next(Gliding::OutputDb, outputDb, frames).Converted(DbToGain, frames);

  for (int i = 0; i < frames; ++i) {
    std::array levels = {Abs(audio.left[i]), Abs(audio.right[i])};
    // Equal levels give both channels the same gain, so the stereo image stays put.
    if (settings.link == TransientLink::Stereo) levels.fill(Max(levels[0], levels[1]));
    for (int channel = 0; channel < 2; ++channel) {
      if (isFresh_) detectors_[channel] = {.fast = {levels[channel]}, .slow = {levels[channel]}};
      const float gain = detectors_[channel].NextGain(levels[channel], coefficients_, attack, sustain);
      audio.Channel(channel)[i] *= Lerp(1.0f, gain * output(i), mix(i));
    }
    isFresh_ = false;
  }
}

}  // namespace kvnode
