/*
 * Models a horn circling in front of the listener by reading a delay line at a moving distance.
 * For each sample, the LFO and the phrase onset set a pose, the pose sets delay, loss and pan, and
 * the LFO then moves on. The parts of the pose approach their targets at limited rates, except on
 * the first sample after Start, which takes them over directly.
 */
#include "engine/effects/modulation/rotor.h"

namespace kvnode {
namespace {

constexpr double kSoundMetresPerSecond = 343;
constexpr float kSlowestHz = 0.01f, kFastestHz = 20, kMostLevelDb = 12;
// A delay that changes by at most 0.03 samples a sample keeps the Doppler shift within 3 %.
constexpr float kLeastDelay = 3, kMostDopplerStep = 0.03f;
/// The share of its level that a horn loses as it faces away.
constexpr float kFarLoss = 0.9f;
constexpr double kOnsetSeconds = 0.25;
/// Both are quicker than anything a rotor does by itself: they round off a new phrase and a change of shape.
constexpr double kShortestOnsetSeconds = 0.005, kShortestHalfTurnSeconds = 0.0013;

float RateOf(const RotorSettings& settings) { return Clamp(settings.rateHz, kSlowestHz, kFastestHz); }

}  // namespace

void Rotor::Prepare(double sampleRate, float radiusMetres) {
  sampleRate_ = sampleRate;
  // The path across the circle: a radius of 0.22 m at 48 kHz gives about 61.6 samples.
  diameterSamples_ = static_cast<float>(2 * radiusMetres / kSoundMetresPerSecond * sampleRate);
  gliding_.Prepare(sampleRate);
  // Room for the longest delay, which is reached at distance 1 and full doppler. It holds only
  // while doppler stays within 0..1.
  line_.Prepare(static_cast<int>(diameterSamples_ + kLeastDelay) + 1);
}

void Rotor::Start() {
  gliding_.Reset();
  line_.Reset();
  isFresh_ = true;
}

void Rotor::Advance(const RotorSettings& settings, int count, Xorshift32& random) {
  lfo_.Advance(RateOf(settings) / sampleRate_ * count, random);
}

float Rotor::OnsetGain(const RotorSettings& settings, std::int64_t samplesIntoPhrase) const {
  if (settings.delayMs <= 0) return 1;
  // With a delay of 500 ms the gain is 0 up to 0.5 s, one half at 0.625 s and 1 from 0.75 s on.
  const double seconds = static_cast<double>(samplesIntoPhrase) / sampleRate_ - 0.001 * settings.delayMs;
  return SmoothStep(static_cast<float>(Clamp01(seconds / kOnsetSeconds)));
}

void Rotor::Process(const RotorSettings& settings, const Cabinet& cabinet, const float* band, StereoSpan output) {
  const int frames = output.frames;
  const ChunkRamp rateHz = gliding_.Next(Gliding::RateHz, RateOf(settings), frames);
  const ChunkRamp fullDepth = gliding_.Next(Gliding::Depth, Clamp01(settings.depth), frames);
  const float gain = DbToGain(Clamp(settings.levelDb, -kMostLevelDb, kMostLevelDb));
  // The root of 2 makes up for the equal-power pan, which leaves each channel at about 0.707 in
  // the middle.
  const ChunkRamp level = gliding_.Next(Gliding::Level, gain * std::numbers::sqrt2_v<float>, frames);
  const auto onsetStep = static_cast<float>(1 / (kShortestOnsetSeconds * sampleRate_));
  const auto turnStep = static_cast<float>(1 / (kShortestHalfTurnSeconds * sampleRate_));
  const auto move = [this](float& value, float target, float step) {
    return value = isFresh_ ? target : MoveTowards(value, target, step);
  };

  for (int i = 0; i < frames; ++i) {
    // A new phrase drops the onset's target to 0 at once, and the limited step spreads that fall
    // over 5 ms.
    const float depth = fullDepth(i) * move(pose_.onset, OnsetGain(settings, cabinet.samplesIntoPhrase + i), onsetStep);
    // Without depth the distance is 0, so the horn rests at its nearest point with no loss of
    // level.
    const float distance = depth * (1 - move(pose_.nearness, lfo_.Value(settings.shape, rateHz(i)), turnStep));
    // Read a quarter cycle from the nearness, so that the two together trace a circle, not a line.
    move(pose_.bearing, lfo_.Value(settings.shape, rateHz(i), 0.25f), turnStep);
    move(pose_.delay, kLeastDelay + distance * diameterSamples_ * cabinet.doppler(i), kMostDopplerStep);
    // Cleared only after all four parts of the pose have been taken over.
    isFresh_ = false;

    line_.Write(band[i]);
    // The loss ignores the doppler setting: at distance 1 the horn keeps a tenth of its level.
    const float horn = line_.ReadCubic(pose_.delay) * (1 - kFarLoss * distance) * level(i);
    const float pan = Lerp(0.5f, pose_.bearing, depth * cabinet.width(i));
    output.left[i] += horn * FadingPower(pan);
    output.right[i] += horn * RisingPower(pan);
    lfo_.Advance(rateHz(i) / sampleRate_, cabinet.random);
  }
}

}  // namespace kvnode
