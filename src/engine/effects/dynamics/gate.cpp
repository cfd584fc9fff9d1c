/*
 * Turns down audio whose level stays under a threshold. Each chunk is copied to a key, which may
 * be high-passed and is measured into one level per sample; the audio itself meets only the gain.
 * The levels then drive an open or closed state with hysteresis and hold, and the gain follows
 * that state by attack and release. Filter, envelope, hold and gain carry over from chunk to chunk
 * until the next start.
 */
#include "engine/effects/dynamics/gate.h"

namespace kvnode {
namespace {

constexpr float kDetectorAttackSeconds = 0.0002f, kDetectorReleaseSeconds = 0.005f, kRmsSeconds = 0.01f;
constexpr float kLeastAttackMs = 0.05f, kLeastReleaseMs = 5, kHighestKeyHighPassHz = 2000;
constexpr float kLowestThresholdDb = -80, kFullRangeDb = 80;
/// From this range on the closed gate is silent.
constexpr float kMutingRangeDb = 79.5f;
/// The gate closes 4 dB below the level at which it opens.
constexpr float kCloseShare = 0.631f;
// Keeps the meter finite when the gate is silent: it shows 120 dB at most.
constexpr float kLeastShownGain = 1e-6f;

}  // namespace

void Gate::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
}

// The gain is not set here, because it depends on the first level; `isFresh_` leaves that to the
// next Process.
void Gate::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.gate.mix, start);
  gliding_.Reset();
  keyIsFiltered_ = isOpen_ = false;
  meanSquare_.Reset();
  envelope_ = {};
  isFresh_ = true;
  holdSamples_ = 0;
}

void Gate::FilterKey(float highPassHz, StereoSpan key) {
  const bool wasFiltered = keyIsFiltered_;
  keyIsFiltered_ = highPassHz > 0;
  if (!keyIsFiltered_) return;

  const float coefficient = OnePoleCoefficientForHz(Min(highPassHz, kHighestKeyHighPassHz), sampleRate_);
  for (int channel = 0; channel < 2; ++channel) {
    float* samples = key.Channel(channel);
    // A filter that was off holds an old state, and starting from it would put a jump into the key
    // that could open the gate.
    if (!wasFiltered) keyHighPass_[channel].state = samples[0];
    for (int i = 0; i < key.frames; ++i) samples[i] = keyHighPass_[channel].HighPass(samples[i], coefficient);
  }
}

void Gate::MeasureLevels(const GateSettings& settings, StereoSpan key, Levels& levels) {
  const float attack = OnePoleCoefficient(kDetectorAttackSeconds, sampleRate_);
  const float release = OnePoleCoefficient(kDetectorReleaseSeconds, sampleRate_);
  const float averaging = OnePoleCoefficient(kRmsSeconds, sampleRate_);
  const bool rms = settings.detector == GateDetector::Rms;
  for (int i = 0; i < key.frames; ++i) {
    // The louder channel decides for both, so the stereo image stays put.
    const float peak = Max(Abs(key.left[i]), Abs(key.right[i]));
    levels[i] = envelope_.Follow(rms ? Sqrt(meanSquare_.LowPass(peak * peak, averaging)) : peak, attack, release);
  }
  // So that a switch to RMS carries on from the present level, and an overflow is forgotten.
  envelope_.level = FiniteOrZero(envelope_.level);
  // An envelope at 0.5 leaves 0.25 here, whose root is 0.5 again when RMS takes over.
  meanSquare_.state = FiniteOrZero(rms ? meanSquare_.state : envelope_.level * envelope_.level);
}

void Gate::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const GateSettings& settings = params.gate;
  const int frames = audio.frames;
  StereoChunk keyChunk;
  const StereoSpan key = keyChunk.CopyOf(audio);
  Levels levels;
  FilterKey(settings.sidechainHighPassHz, key);
  MeasureLevels(settings, key, levels);

  const ChunkRamp mix = mix_.Next(settings.mix, frames);
  const float thresholdDb = Clamp(settings.thresholdDb, kLowestThresholdDb, 0);
  const float openLevel = DbToGain(gliding_.Next(Gliding::ThresholdDb, thresholdDb, frames).To());
  const float rangeDb = gliding_.Next(Gliding::RangeDb, Clamp(settings.rangeDb, 0, kFullRangeDb), frames).To();
  const float closedGain = rangeDb >= kMutingRangeDb ? 0 : DbToGain(-rangeDb);
  const float attack = OnePoleCoefficient(Max(settings.attackMs, kLeastAttackMs) * 0.001, sampleRate_);
  const float release = OnePoleCoefficient(Max(settings.releaseMs, kLeastReleaseMs) * 0.001, sampleRate_);
  // 50 ms at 48 kHz are 2400 samples.
  const int fullHold = static_cast<int>(Max(settings.holdMs, 0) * 0.001 * sampleRate_);

  if (isFresh_) gain_ = levels[0] >= openLevel ? 1 : closedGain;
  isFresh_ = false;
  ApplyGain(audio, [&](int i) {
    // With a threshold of -40 dB the gate opens at 0.01 and stays open down to 0.00631, about -44
    // dB, so a level hovering at the threshold does not make it chatter.
    isOpen_ = levels[i] >= (isOpen_ ? kCloseShare * openLevel : openLevel);
    // Read before the count goes down, so exactly `fullHold` samples still pass after the last
    // open one.
    const bool passes = isOpen_ || holdSamples_ > 0;
    holdSamples_ = isOpen_ ? fullHold : std::max(holdSamples_ - 1, 0);
    gain_ = passes ? Lerp(gain_, 1.0f, attack) : Lerp(gain_, closedGain, release);
    return gain_ * mix(i) + (1 - mix(i));
  });
  // Shows the gain at the end of the chunk, before the mix.
  meters_.gateReductionDb = -GainToDb(Max(gain_, kLeastShownGain));
}

}  // namespace kvnode
