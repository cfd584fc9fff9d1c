/*
 * Works out the settings that hold under modulation from the unmodulated ones and the matrix's
 * offsets, for the LFOs, envelopes, oscillators and master tune. What Moved computes starts from
 * the plain or raw value and not from the last result, so applying the same offsets twice does not
 * add them up.
 */
#include "engine/core/global/global_offsets.h"

#include "dsp/scalar.h"
#include "engine/core/global/modulator_dests.h"
#include "engine/core/test_params.h"

namespace kvnode {
namespace {

constexpr float kTuneRangeCents = 100;

/// A linear knob moved by `offset` of its travel.
float Moved(float value, float offset, float low = 0, float high = 1) {
  // Within -100..100, an offset of 0.25 moves 10 cents by 50, to 60. Without an offset the value
  // passes through unclamped, bit for bit.
  return offset == 0 ? value : Clamp(value + offset * (high - low), low, high);
}

void ModulateLfo(LfoSettings& lfo, int index, const ModOffsets& offsets) {
  static constexpr struct {
    float LfoKnobs::*knob;
    LfoDestFamily dests;
    float low, high;
  } kLinearKnobs[] = {
      {&LfoKnobs::depth, kLfoDepthDests, 0, 1},          {&LfoKnobs::delayMs, kLfoDelayDests, 0, 4000},
      {&LfoKnobs::fadeInMs, kLfoFadeInDests, 0, 8000},   {&LfoKnobs::smooth, kLfoSmoothDests, 0, 1},
      {&LfoKnobs::stereo, kLfoStereoDests, -0.5f, 0.5f}, {&LfoKnobs::width, kLfoWidthDests, 0, 1},
  };
  for (const auto& [knob, dests, low, high] : kLinearKnobs) {
    lfo.modulated.*knob = Moved(lfo.plain.*knob, offsets[dests[index]], low, high);
  }
  // A synced LFO ignores the offset of its rate.
  lfo.modulated.rateHz = ModulatedLfoRate(lfo.plain.rateHz, lfo.sync > 0 ? 0 : offsets[kLfoRateDests[index]]);
  lfo.modulated.phase = ModulatedLfoPhase(lfo.plain.phase, offsets[kLfoPhaseDests[index]], lfo.oneShot);
}

void ModulateOscillator(OscSettings& osc, int index, const ModOffsets& offsets) {
  using enum ModDestId;
  OscUnisonSettings& unison = osc.unison;
  // Adding the index relies on the oscillators' destinations following one another in the
  // oscillators' order, here and in the lines below.
  osc.fine = Moved(osc.fineRaw, offsets[Osc1FineTune + index], -kTuneRangeCents, kTuneRangeCents);
  unison.wtSpread = Moved(unison.wtSpreadRaw, offsets[Osc1UnisonWtSpread + index]);
  // No raw value lies beneath this one: the offset alone sets it, and a negative offset gives 0.
  unison.spectralSpread = Moved(0, offsets[Osc1SpectralSpread + index]);
  unison.distSpread = Moved(unison.distSpreadRaw, offsets[Osc1DistortionSpread + index]);
}

}  // namespace

void ApplyGlobalOffsets(TestParams& params) {
  const ModOffsets& offsets = params.modOffset;
  for (int i = 0; i < kNumLfos; ++i) ModulateLfo(params.lfo[i], i, offsets);
  for (int i = 0; i < kNumEnvelopes; ++i) {
    EnvelopeSettings& env = params.env[i];
    env.mix = Moved(env.mixRaw, offsets[kEnvMixDests[i]]);
    env.Modulate([&](ModDestId destination) { return offsets[destination]; });
  }
  for (int i = 0; i < kNumOscs; ++i) ModulateOscillator(params.osc[i], i, offsets);
  VoiceSettings& voice = params.voice;
  voice.masterTune = Moved(voice.masterTuneRaw, offsets[ModDestId::MasterTune], -kTuneRangeCents, kTuneRangeCents);
}

}  // namespace kvnode
