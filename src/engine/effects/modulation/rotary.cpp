/*
 * Splits the mid signal into bands, lets each rotor add its band to the cleared output, and blends
 * that with the stereo dry input. Start clears the crossover and holds the mix at 0 until it has
 * settled. The rotors share one random generator and are visited in band order, so the order of
 * the loops decides which rotor gets which draw.
 */
#include "engine/effects/modulation/rotary.h"

namespace kvnode {
namespace {

constexpr float kRadiiMetres[kNumCrossoverBands] = {0.22f, 0.19f, 0.15f};
constexpr double kCyclesBetweenRotors = 0.25;
constexpr double kCrossoverGlideSeconds = 0.03, kSettlingSeconds = 0.02;
constexpr float kLeastLowHz = 40, kMostLowHz = 1000, kLeastHighHz = 500, kMostHighHz = 12000;
constexpr float kLeastCrossoverRatio = 1.5f, kMostShareOfRate = 0.45f;

}  // namespace

void Rotary::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate);
  gliding_.Prepare(sampleRate);
  crossover_.Prepare(sampleRate, kCrossoverGlideSeconds);
  for (int band = 0; band < kNumCrossoverBands; ++band) rotors_[band].Prepare(sampleRate, kRadiiMetres[band]);
}

void Rotary::RestartModulation() {
  random_ = {};
  // The generator returns to its default state first, so each restart yields the same draws. The
  // rotors start at 0, 0.25 and 0.5 cycles.
  for (int band = 0; band < kNumCrossoverBands; ++band)
    rotors_[band].RestartModulation(kCyclesBetweenRotors * band, random_);
}

void Rotary::Advance(const FxParams& params, const FxContext&, int count) {
  for (int band = 0; band < kNumCrossoverBands; ++band)
    rotors_[band].Advance(params.rotary.bands[band], count, random_);
}

void Rotary::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.rotary.mix, start);
  // At 48 kHz this is 960 samples. Process checks it once a chunk, so the wait is rounded up to
  // whole chunks: eight of 128 frames.
  settlingSamples_ = start == FxStart::Instant ? 0 : static_cast<int>(kSettlingSeconds * sampleRate_);
  gliding_.Reset();
  crossover_.Clear();
  for (Rotor& rotor : rotors_) rotor.Start();
}

void Rotary::SplitBands(const RotarySettings& settings, StereoSpan input, BandChunks& bands) {
  const float lowHz = Clamp(settings.crossoverLowHz, kLeastLowHz, kMostLowHz);
  // Keeps the bands from crossing: a low of 800 Hz with a high of 600 Hz gives 1200 Hz. The outer
  // clamp cannot undo this, as 1.5 times the highest low is 1500 Hz.
  const float highHz = Clamp(Max(settings.crossoverHighHz, kLeastCrossoverRatio * lowHz), kLeastHighHz, kMostHighHz);
  StereoChunk midSideChunk;
  const StereoSpan midSide = midSideChunk.CopyOf(input);
  ToMidSide(midSide);
  crossover_.Split(lowHz, Min(highHz, kMostShareOfRate * static_cast<float>(sampleRate_)), midSide, bands);
}

void Rotary::Process(const FxParams& params, const FxContext& context, StereoSpan audio) {
  const RotarySettings& settings = params.rotary;
  const int frames = audio.frames;
  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  BandChunks bands(frames);
  SplitBands(settings, dry, bands);

  // Next moves a glide on by a chunk, so these are taken once here and shared, not once for each
  // band.
  const Rotor::Cabinet cabinet = {.width = gliding_.Next(Gliding::Width, Clamp01(settings.width), frames),
                                  .doppler = gliding_.Next(Gliding::Doppler, Clamp01(settings.doppler), frames),
                                  .samplesIntoPhrase = context.samplePosition - context.phraseStart,
                                  .random = random_};
  audio.Clear();
  for (int band = 0; band < kNumCrossoverBands; ++band) {
    // The left channel holds the mid. The side part is not passed on, so it survives only in the
    // dry signal.
    const float* mid = bands[band].left;
    rotors_[band].Process(settings.bands[band], cabinet, mid, audio);
  }

  BlendWithDry(audio, dry, mix_.Next(settlingSamples_ > 0 ? 0 : settings.mix, frames));
  settlingSamples_ = std::max(settlingSamples_ - frames, 0);
}

}  // namespace kvnode
