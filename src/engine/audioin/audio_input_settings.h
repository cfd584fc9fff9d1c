#pragma once

#include "engine/core/settings/mod_offsets.h"
#include "model/params/param_values.h"

namespace kvnode {

/// The choices of "Audio In Mode".
enum class InputModeId { Off, Mix, Replace, PitchTrack, Vocoder, HardTune, PvShift, LpcVocoder, KlattVowel };
inline constexpr int kInputModeCount = 9;

struct TrackerSettings {
  float threshold = 0.15f;  ///< Of the normalised difference, below which a lag counts as a period.
  float envelopeReleaseSeconds = 0.08f;
  float glideSeconds = 0;
  float jitterMs = 60;        ///< The span of the median over the pitch.
  float voicedGate = 0.005f;  ///< The envelope below which nothing is voiced.
};

struct VocoderSettings {
  float mix = 1, attackMs = 0.5f, releaseMs = 5, sibilance = 0.5f;
};

struct HardTuneSettings {
  float shiftSemitones = 0, mix = 1;
  float snap = 1;           ///< The share of the way to the nearest note of the scale.
  int scale = 0, root = 0;  ///< Values of "Pitch Quantize" and "Quantize Root".
};

struct PvShiftSettings {
  float pitchSemitones = 0, formantSemitones = 0, mix = 1;
};

enum class LpcCarrier { Synth, Noise, Buzz };

struct LpcSettings {
  int order = 16;
  LpcCarrier carrier = LpcCarrier::Buzz;
  float mix = 1;
};

struct KlattSettings {
  float vowel = 0;  ///< 0..7, between neighbouring vowels too.
  float mix = 1;
};

struct AudioInputSettings {
  InputModeId mode = InputModeId::Off;
  bool vocoderReversed = false;
  float inputGain = 1;
  float limiterCeiling = 1, limiterReleaseSeconds = 0.05f;
  TrackerSettings tracker;
  VocoderSettings vocoder;
  HardTuneSettings hardTune;
  PvShiftSettings pvShift;
  LpcSettings lpc;
  KlattSettings klatt;
};

InputModeId RequestedInputMode(const ParamValues& values);
AudioInputSettings MapAudioInputSettings(const ParamValues& values, const ModOffsets& offsets);

}  // namespace kvnode
