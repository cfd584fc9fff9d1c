#pragma once

#include <array>

#include "engine/core/settings/osc_settings.h"

namespace kvnode {

/// The amplitude envelope that the sampler borrows from the synthesizer. Times include the tempo sync.
struct SamplerEnvelopeSettings {
  bool fromSource = false;  ///< Off: each zone plays its own envelope, and the values below are the first envelope's.
  int sourceIndex = 0;      ///< 0..5.
  bool following = false;   ///< Plays that envelope's drawn shape.
  float delayMs = 0, attackMs = 13, holdMs = 0, decayMs = 144, releaseMs = 34;
  float sustain = 0.618f;                                   ///< 0..1.
  float attackCurve = 0, decayCurve = 0, releaseCurve = 0;  ///< -1..1.
  float keyTrack = 0;                                       ///< -1..1.
  bool loop = false;
  float loopAmount = 1;  ///< 0..1.
  bool legato = false;
};

/// The unison stack that the sampler borrows from an oscillator, at most eight copies.
struct SamplerUnisonSettings {
  bool enabled = false;
  bool seriesMode = false;                       ///< Laid out by a detune mode, not by hand.
  int stack = 0;                                 ///< A "Unison Stack" choice.
  std::array<float, kMaxUnisonVoices> detune{};  ///< Octaves, -1..1.
  std::array<float, kMaxUnisonVoices> pan{};     ///< -1..1.
  std::array<float, kMaxUnisonVoices> gain{};    ///< 0..1.5; 0 for a copy that does not play.
};

/// The grain settings that the sampler borrows from an oscillator.
struct SamplerGrainSettings {
  int sourceOsc = 0;  ///< 1..3, or 0 for no grains.
  bool follow = false;
  OscGrainSettings grain;
};

/// The playing techniques and the humanising of an orchestral instrument. Amounts without a unit run 0..1.
struct OrchestraSettings {
  // Choice of samples.
  int section = 0;
  int articulation = 0;          ///< Long, Stacc, Pizz, Trem, Accent.
  int articulationAuto = 0;      ///< 0..2.
  int cc1ArticulationBlend = 0;  ///< Off, or the articulation plus one.
  float articulationCrossfadeMs = 150;
  float articulationEnvelope = 0;
  bool divisi = false;
  int roundRobinMode = 0;  ///< 0..4.
  float roundRobinTail = 0;
  int lockVariation = 0;        ///< 0..63.
  int notePriority = 0;         ///< Last, Lowest, Highest.
  int releaseVelocityMode = 0;  ///< Off, Release, Sample.
  float noteRepeatDeadMs = 0;
  float holdSustainMs = 0;

  // Levels.
  float micCloseGain = 1, micTreeGain = 0, micAmbientGain = 0, micWideGain = 0;  ///< Linear, 0..4.
  float longVolumeDb = 0, spiccatoVolumeDb = 0, pizzicatoVolumeDb = 0, tremoloVolumeDb = 0, accentVolumeDb = 0;

  // Legato and vibrato.
  int legatoMode = 0;  ///< 0..3.
  float legatoMs = 0;
  float legatoIntervalScale = 0.5f;
  float legatoDipDb = 1.5f;
  float autoVibrato = 0;
  float vibratoDelayMs = 1500;
  float vibratoFadeMs = 1500;
  float vibratoFromModWheel = 0;

  // Character.
  float dynamics = 0.5f, brightness = 0.5f, panSpread = 0.5f, air = 0, noteSpread = 0;
  float sympathetic = 0;
  bool sympatheticPedal = false;
  float bowAlternation = 0, attackNoise = 0, mechanicalNoise = 0;
  float timingHumanizeMs = 0, pitchHumanizeCents = 0, gainHumanizeDb = 0, startHumanizeMs = 0;
  float antiPopMs = 0;
  float busHighPassHz = 0;
  bool impulseResponseOn = false;
  float impulseResponseMix = 0;

  // Controllers.
  bool mpeMode = true;
  int modWheelCurve = 0;  ///< Lin, Soft, Hard.
  float modWheelToCutoff = 0;
  float cc1ToVolume = 0;  ///< -1..1.
  float aftertouchToFilter = 0, aftertouchToVolume = 1;
  float pressureToCutoffOct = 0;  ///< 0..1.5.
  float pressureToVibrato = 0;
  float pitchBendSmoothMs = 0;
};

enum class SamplerLoop { Off, Forward, BackAndForth };

/// The sampler layer, with the global modulation applied.
struct SamplerSettings {
  bool enabled = false;
  int interpolationMode = 0;  ///< 0 or 1.

  // Level.
  float level = 2;     ///< 0..4.
  float makeupDb = 0;  ///< -24..40.
  float pan = 0;       ///< -1..1.
  bool autoNormalize = false;
  float velocitySensitivity = 0.6f;  ///< 0..1.
  int velocityCurve = 0;             ///< Linear, Soft, Hard.
  bool followSfzVelocity = false;

  // Pitch.
  int rootNote = 60;  ///< A change of it is meant for the zone too, when there is just one.
  int pitchSemitones = 0;
  float fineCents = 0;
  float globalTuneCents = 0;  ///< Octave and master tune.
  float octaveCents = 0;
  bool customTuning = false;  ///< The keys follow the loaded tuning.
  int bendUpSemitones = 2, bendDownSemitones = 2;
  bool keyExtend = true;
  float timeStretch = 1;  ///< 0.25..4.

  // Playback. Positions are fractions of the sample.
  float sampleStart = 0, sampleEnd = 1;
  SamplerLoop loopMode = SamplerLoop::Off;
  bool oneShot = false;
  bool reverse = false;
  bool drumMode = false;  ///< Always set for a one-shot.
  float loopStart = 0, loopEnd = 1;
  float loopCrossfade = 0.15f;  ///< 0..1.

  // Filter.
  int filterType = 0;  ///< Off, LP, HP, BP.
  float filterCutoffHz = 8000;
  float filterResonance = 0.3f;                   ///< 0..1.
  float filterVelocity = 0, filterEnvAmount = 0;  ///< -1..1.

  SamplerEnvelopeSettings env;
  SamplerUnisonSettings unison;
  /// The layer's own stack, played while it borrows no oscillator's. Part of the saved sound, not of the parameters:
  /// the engine fills it and the mapping reads it.
  CustomUnisonTable ownUnison{.gain = {1}};
  SamplerGrainSettings grains;
  OrchestraSettings orchestra;
};

}  // namespace kvnode
