#pragma once

#include <array>

namespace kvnode {

inline constexpr int kNumFilters = 3;

/// The envelope of one voice filter, with the global modulation applied.
struct FilterEnvelopeSettings {
  float delayMs = 0, attackMs = 0, holdMs = 0, decayMs = 200, releaseMs = 100;
  float sustain = 0;                                              ///< 0..1.
  float attackCurve = 0, decayCurve = 0.1f, releaseCurve = 0.1f;  ///< -1..1.
};

/// What is set alike for a voice's filter and for the same filter of a routed unit.
struct FilterTone {
  int model = 0;              ///< A FilterModel, 0..24.
  int type = 0;               ///< LP, HP, BP, Notch, Peak, AllPass.
  bool slope24 = false;       ///< 24 dB per octave instead of 12.
  float cutoffHz = 20000;     ///< The first filter's is locked to a Solfeggio tone on request.
  float resonance = 0;        ///< 0..1. The first filter's is snapped to a ladder on request.
  float drive = 0;            ///< 0..1.
  float keyTrack = 0;         ///< -1..1.
  float mix = 1;              ///< 0..1.
  float svfMorph = 0;         ///< 0..1.
  float combFeedback = 0.7f;  ///< 0..0.99.
  float combDamp = 0.5f;      ///< 0..1.
  float combCross = 0;        ///< 0..0.95.
  bool combNegative = false;
  bool phaserNegative = false;
  float vowelPosition = 0;  ///< 0..1 over A, E, I, O, U.
  float formantY = 0.5f;    ///< 0..1.
};

/// One filter of a voice. Cutoff and resonance are unmodulated, since each voice modulates its own; all else includes
/// the global modulation, but for the `Raw` copies. `vowelPosition` is that of the stepped vowel choice here, and holds
/// while `vowelMorph` is 0.0001 or less.
struct VoiceFilterSettings : FilterTone {
  float driveRaw = 0;
  float keyTrackRaw = 0;
  float vowelMorph = 0;                   ///< 0..1.
  float crossFm = 0;                      ///< 0..1.
  float envAmount = 0, envAmountRaw = 0;  ///< -1..1.
  FilterEnvelopeSettings env;
};

/// The three filters as the sampler layer or the noise sample passes through them, outside any voice. Cutoff and
/// resonance include the global modulation, and `vowelPosition` the vowel morph.
struct FilterUnitSettings {
  std::array<bool, kNumFilters> send{};
  std::array<FilterTone, kNumFilters> filter;
  int routing = 0;                    ///< Serial, Parallel, Split.
  float baseFrequencyHz = 261.6256f;  ///< The pitch at which key tracking leaves the cutoff alone.
};

}  // namespace kvnode
