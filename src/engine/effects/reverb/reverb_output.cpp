/*
 * Combines the tank and the impulse layer into the final wet sound, in the tank's buffer. Gate and
 * Duck first derive gains for each sample from the dry input. Process then applies them, the tilt
 * and the reversal in a different order for each source, adds the layer to the tank, and finishes
 * with the width and the switch fade. Envelopes and filters carry over from chunk to chunk until
 * Reset.
 */
#include "engine/effects/reverb/reverb_output.h"

namespace kvnode {
namespace {

constexpr float kMostTiltDb = 12;
constexpr TiltFilter::Range kTiltRange = {.lowHz = 1000, .highHz = 1000, .fullDb = kMostTiltDb / 2};
/// The gate falls by this many time constants, 61 dB, in its time.
constexpr float kGateTimeConstants = 7;
constexpr double kDuckReleaseSeconds = 0.045, kDuckGainSeconds = 0.0004;

float LevelAt(StereoSpan audio, int index) { return Max(Abs(audio.left[index]), Abs(audio.right[index])); }

// In mid and side form the right channel holds the side: a width of 0 gives mono, and 2 doubles
// the side.
void ApplyWidth(const ChunkRamp& width, StereoSpan audio) {
  if (width.IsAlways(1)) return;
  ToMidSide(audio);
  for (int i = 0; i < audio.frames; ++i) audio.right[i] *= width(i);
  FromMidSide(audio);
}

}  // namespace

void ReverbOutput::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  duckRelease_ = 1 - OnePoleCoefficient(kDuckReleaseSeconds, sampleRate);
  duckCoefficient_ = OnePoleCoefficient(kDuckGainSeconds, sampleRate);
  knobs_.Prepare(sampleRate);
  tankTilt_.Prepare(kTiltRange, sampleRate);
  layerTilt_.Prepare(kTiltRange, sampleRate);
  reverser_.Prepare(sampleRate);
}

void ReverbOutput::Reset() {
  knobs_.Reset();
  tankTilt_.Reset();
  layerTilt_.Reset();
  reverser_.Reset();
  gateEnvelope_ = duckEnvelope_ = 0;
  duckGain_ = 1;
}

bool ReverbOutput::Gate(const ReverbSettings& settings, const ChunkRamp& freeze, StereoSpan dry, Gains& gains) {
  const ChunkRamp depth = knobs_.Next(Knob::Gate, Clamp01(settings.gate), dry.frames);
  if (depth.IsAlways(0)) return false;
  const float seconds = Clamp(settings.gateMs, 30, 800) / 1000;
  // A gate time of 350 ms gives a time constant of 50 ms.
  const float release = 1 - OnePoleCoefficient(seconds / kGateTimeConstants, sampleRate_);
  for (int i = 0; i < dry.frames; ++i) {
    // The envelope opens at once and falls exponentially; hold stops it where it is.
    if (!settings.hold) gateEnvelope_ = LevelAt(dry, i) > Clamp01(settings.gateThreshold) ? 1 : gateEnvelope_ * release;
    // At a depth of 0.5 a closed gate still lets half through, and a full freeze keeps the gain at
    // 1.
    gains[i] = Lerp(1.0f, gateEnvelope_, depth(i) * (1 - freeze(i)));
  }
  return true;
}

bool ReverbOutput::Duck(const ReverbSettings& settings, StereoSpan dry, Gains& gains) {
  const ChunkRamp amount = knobs_.Next(Knob::Duck, Clamp01(settings.duck), dry.frames);
  if (amount.IsAlways(0)) return false;
  const float threshold = DbToGain(Clamp(settings.duckThresholdDb, -60, 0));
  for (int i = 0; i < dry.frames; ++i) {
    duckEnvelope_ = Max(LevelAt(dry, i), duckEnvelope_ * duckRelease_);
    // An envelope at twice the threshold asks for a gain of 0.75 at an amount of 0.25, and for
    // silence at 1. Below the threshold the result would exceed 1, so the clamp leaves the level
    // alone.
    const float wanted = Clamp01(1 - (duckEnvelope_ / threshold - 1) * amount(i));
    gains[i] = duckGain_ += (wanted - duckGain_) * duckCoefficient_;
  }
  return true;
}

void ReverbOutput::Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan dry,
                           const Source& tank, const Source& layer) {
  Gains gateGains, duckGains;
  const bool gates = Gate(settings, controls.freeze, dry, gateGains);
  const bool ducks = Duck(settings, dry, duckGains);
  // The layer multiplies by both gains even if just one of them has work, so an idle one must read
  // 1.
  if (!gates) gateGains.fill(1);
  if (!ducks) duckGains.fill(1);
  const ChunkRamp tilt = knobs_.Next(Knob::Tilt, Clamp(settings.postTiltDb / kMostTiltDb, -1, 1), dry.frames);

  // The tank is gated ahead of its shelves and ducked after them, and both before it is reversed; the layer is
  // reversed and tilted first, then gated and ducked.
  if (gates) ApplyGain(tank.audio, [&](int i) { return gateGains[i]; });
  tankTilt_.Process(tilt, tank.audio);
  if (ducks) ApplyGain(tank.audio, [&](int i) { return duckGains[i]; });
  reverser_.Process(settings.reverse, tank.audio, layer.audio);
  ApplyGain(tank.audio, tank.gain);
  if (layer.gain.IsAlways(0)) {
    // A silent layer skips its tilt; clearing the filter keeps old state out of its next entry.
    layerTilt_.Reset();
  } else {
    layerTilt_.Process(tilt, layer.audio);
    ApplyGain(layer.audio, [&](int i) { return gateGains[i] * duckGains[i] * layer.gain(i); });
    tank.audio.Add(layer.audio);
  }

  ApplyWidth(knobs_.Next(Knob::Width, Clamp(settings.width, 0, 2), dry.frames), tank.audio);
  if (!controls.switchFade.IsAlways(1)) ApplyGain(tank.audio, controls.switchFade);
}

}  // namespace kvnode
