/*
 * Turns the stored parameter values and the modulation offsets into the plain settings that the
 * input stage works from. The mode comes straight from the values, so offsets do not shift it and
 * it can be read without mapping the rest. Times are converted from milliseconds only where the
 * field holds seconds, and the limiter's ceiling goes from decibels to a linear gain.
 */
#include "engine/audioin/audio_input_settings.h"

#include "dsp/scalar.h"
#include "engine/mapping/param_reader.h"

namespace kvnode {

InputModeId RequestedInputMode(const ParamValues& values) {
  // The value must be one of 0..8, since the stage uses it as an index into its table of modes.
  return static_cast<InputModeId>(values.GetInt(kAudioInMode));
}

AudioInputSettings MapAudioInputSettings(const ParamValues& values, const ModOffsets& offsets) {
  constexpr float kSecondsPerMs = 0.001f, kLimiterOffMix = 0.001f;
  ModDestSet destsRead;
  const ParamReader read(values, offsets, destsRead);
  AudioInputSettings settings = {
      .mode = RequestedInputMode(values),
      .vocoderReversed = read.Switch(kVocReverse),
      .inputGain = read.Modulated(kAudioIn),
      .tracker = {.threshold = read.Modulated(kYinThreshold),
                  .envelopeReleaseSeconds = read.Modulated(kYinEnvSmooth) * kSecondsPerMs,
                  .glideSeconds = read.Modulated(kYinPitchGlide) * kSecondsPerMs,
                  .jitterMs = read.Modulated(kYinJitter),
                  .voicedGate = read.Modulated(kYinVoicedGate)},
      .vocoder = {.mix = read.Added(kVocoderMix),
                  .attackMs = read.Modulated(kVocoderAttack),
                  .releaseMs = read.Modulated(kVocoderRelease),
                  .sibilance = read.Added(kVocoderSib)},
      .hardTune = {.shiftSemitones = read.Modulated(kPsolaShift),
                   .mix = read.Modulated(kPsolaMix),
                   .snap = read.Added(kPsolaSnap),
                   .scale = read.Int(kPitchQuantize),
                   .root = read.Int(kQuantizeRoot)},
      .pvShift = {read.Modulated(kPvPitch), read.Modulated(kPvFormant), read.Modulated(kPvMix)},
      .lpc = {read.Int(kLpcOrder), static_cast<LpcCarrier>(read.Int(kLpcCarrier)), read.Modulated(kLpcMix)},
      .klatt = {read.Modulated(kKlattVowel), read.Modulated(kKlattMix)}};
  // At a mix of 0.001 or less the defaults stay, a ceiling of 1 and a release of 0.05 s, so the
  // input is still limited at full scale.
  if (read.Plain(kLimMix) > kLimiterOffMix) {
    settings.limiterCeiling = DbToGain(read.Plain(kLimCeiling));
    settings.limiterReleaseSeconds = read.Plain(kLimRelease) * kSecondsPerMs;
  }
  return settings;
}

}  // namespace kvnode
