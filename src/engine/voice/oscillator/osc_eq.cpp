/*
 * Runs a stereo block through three filters in series, eight lanes at a time. `SetBands` turns a
 * lane's two crossover frequencies and three gains into coefficients, and `Process` skips a band
 * that no lane uses. `Prepare` must come first, since it clears everything and sets the rate for
 * which the filters are designed.
 */
#include "engine/voice/oscillator/osc_eq.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 20;
constexpr float kHighestLowMid = 0.225f, kHighestMidHigh = 0.45f;  // Of the sample rate.
constexpr float kNarrowestMidRatio = 1.25f;
constexpr float kNarrowestPeakOctaves = 0.5f, kWidestPeakOctaves = 6;
constexpr float kShelfQ = std::numbers::sqrt2_v<float> / 2;

/// The Q that gives a peak this width despite the warping of frequency toward half the sample rate.
float PeakQ(float octaves, float radiansPerSample) {
  // At low frequencies the last quotient is close to 1, and a width of one octave gives a Q of
  // about 1.41. The frequency must lie above 0 and below half the sample rate, or the quotient
  // breaks down.
  return 0.5f / std::sinh(std::numbers::ln2_v<float> / 2 * octaves * radiansPerSample / std::sin(radiansPerSample));
}

}  // namespace

void OscEq::Prepare(double sampleRate) {
  *this = {};
  sampleRate_ = static_cast<float>(sampleRate);
}

void OscEq::ResetLane(int lane) {
  SetBands(lane, {});
  // Only this lane's memory is cleared, so the other lanes ring on undisturbed.
  for (Band& band : bands_) band.left.s1[lane] = band.left.s2[lane] = band.right.s1[lane] = band.right.s2[lane] = 0;
}

void OscEq::SetBands(int lane, const OscEqSettings& settings) {
  if (settings == settings_[lane]) return;
  // One value that is not finite spoils the sum, and the lane then keeps its last bands.
  if (!IsFinite(settings.lowDb + settings.midDb + settings.highDb + settings.lowMidHz + settings.midHighHz)) return;
  settings_[lane] = settings;

  const float low = Clamp(settings.lowMidHz, kLowestHz, kHighestLowMid * sampleRate_);
  // Crossovers that meet are pushed apart: 1000 and 1000 Hz become 1000 and 1250, and the peak's
  // 0.32 octaves are widened to 0.5.
  const float high = Clamp(settings.midHighHz, kNarrowestMidRatio * low, kHighestMidHigh * sampleRate_);
  const float centre = Sqrt(low * high);
  const float octaves = Clamp(std::log2(high / low), kNarrowestPeakOctaves, kWidestPeakOctaves);
  SetBand(bands_[0], lane, BiquadType::LowShelf, low, kShelfQ, settings.lowDb);
  SetBand(bands_[1], lane, BiquadType::Peak, centre, PeakQ(octaves, kTwoPi * centre / sampleRate_), settings.midDb);
  SetBand(bands_[2], lane, BiquadType::HighShelf, high, kShelfQ, settings.highDb);
}

void OscEq::SetBand(Band& band, int lane, BiquadType type, float hz, float q, float gainDb) const {
  const BiquadCoefficients design = gainDb != 0 ? DesignBiquad(type, sampleRate_, hz, q, gainDb) : BiquadCoefficients{};
  band.b0[lane] = design.b0;
  band.b1[lane] = design.b1;
  band.b2[lane] = design.b2;
  band.a1[lane] = design.a1;
  band.a2[lane] = design.a2;
  if (gainDb != 0)
    band.lanes.Add(lane);
  else
    band.lanes.Remove(lane);
  // An unused band is not run, so old memory would otherwise sound when a lane next uses it.
  if (!band.lanes.Any()) band.left = band.right = {};
}

void OscEq::Process(int frames, SourceRun& run) {
  for (Band& stored : bands_) {
    if (!stored.lanes.Any()) continue;
    Band band = stored;
    for (int frame = 0; frame < frames; ++frame) {
      run.left[frame] = band.left.Process(band, run.left[frame]);
      run.right[frame] = band.right.Process(band, run.right[frame]);
    }
    // The filter memory moved on in the copy and must be stored for the next chunk.
    stored = band;
  }
}

}  // namespace kvnode
