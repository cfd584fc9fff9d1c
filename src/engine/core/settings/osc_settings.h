#pragma once

#include <array>

namespace kvnode {

inline constexpr int kNumOscs = 3;
inline constexpr int kNumWarpStages = 3;
inline constexpr int kMaxUnisonVoices = 16;

/// The stack as drawn by hand, which detune mode 7 plays. It is part of the saved sound, not of the parameters, so
/// the engine fills it and the mapping leaves it alone.
struct CustomUnisonTable {
  std::array<float, kMaxUnisonVoices> pitch{};  ///< -1..1 of the detune.
  std::array<float, kMaxUnisonVoices> pan{};    ///< -1..1.
  std::array<float, kMaxUnisonVoices> gain{};   ///< 0..1.
  int version = 0;                              ///< Changes with the table.
};

struct OscUnisonSettings {
  int count = 1;  ///< 1..cap.
  float countRaw = 1;
  int cap = kMaxUnisonVoices;  ///< 4, 8 or 16, by the engine quality.
  int stack = 0;               ///< 0..9, a "Unison Stack" choice; "Master" is already resolved.
  int detuneMode = 0;          ///< Standard, Fibonacci, Tesla369, Prime, Pi, Lucas, Wide, Custom, DetHarm.
  bool freePhase = false;      ///< The copies keep running from note to note.

  float detune = 51, detuneRaw = 51;        ///< Cents, 0..1200.
  float detunePower = 1.4948f;              ///< Curve of the detune steps: 2^detunePowerRaw, 1 is even.
  float detunePowerRaw = 0.58f;             ///< -1..1.
  float blend = 0.855f, blendRaw = 0.855f;  ///< 0..1, side copies against the centre.
  float spread = 0.7f, spreadRaw = 0.7f;    ///< 0..1, of the pan positions.
  float width = 1, widthRaw = 1;            ///< 0..2.
  float warpSpread = 0, warpSpreadRaw = 0;  ///< 0..1.
  float random = 0, randomRaw = 0;          ///< Cents, 0..100.
  float drift = 5, driftRaw = 0;            ///< Cents. Only `drift` includes the global "Uni Drift".
  float jitter = 0, jitterRaw = 0;          ///< Cents, 0..100.

  // 0..1. The mapping writes the plain value to both; the engine adds the global offset to the first.
  float wtSpread = 0, wtSpreadRaw = 0;
  float spectralSpread = 0;  ///< Has no knob: its plain value is 0.
  float distSpread = 0, distSpreadRaw = 0;
  int wtSpreadMode = 0;  ///< Linear, Fib, Random.

  CustomUnisonTable custom;
};

struct OscSampleSettings {
  int rootNote = 60;
  float start = 0, end = 1;  ///< Fractions of the sample.
  int loopMode = 0;          ///< Loop, One-Shot, Reverse, Loop Rev, Loop F-R.
  float loopXfade = 0;       ///< 0..0.5 of the loop.
  float startJitter = 0;     ///< 0..1.
};

struct OscGrainSettings {
  float wtDryMix = 1;                     ///< 1 less the granular mix: the share of the plain oscillator.
  int shape = 0;                          ///< Window, 0..4.
  float density = 30, densityRaw = 30;    ///< Grains per second, 1..200.
  float size = 120, sizeRaw = 120;        ///< Milliseconds, 5..500.
  float pos = 0, posRaw = 0;              ///< 0..1.
  float scan = 0, scanRaw = 0;            ///< -2..2.
  float spray = 0, sprayRaw = 0;          ///< 0..1.
  float jitter = 0.2f, jitterRaw = 0.2f;  ///< 0..1.
  float pitch = 0, pitchRaw = 0;          ///< Semitones, -24..24.
  float shimmer = 0, shimmerRaw = 0;      ///< 0..1.
  float stereo = 0.5f, stereoRaw = 0.5f;  ///< 0..1.
  float reverse = 0;                      ///< 0..1, the chance of a reversed grain.
};

struct OscSubSettings {
  float level = 0;  ///< 0..1.
  int pitch = 0;    ///< Index into kSubPitchTable; the older octave choice is already resolved.
  float fine = 0;   ///< Cents, -50..50.
  int wave = 0;     ///< Sine, Triangle, Saw, Square.
};

/// Unmodulated.
struct OscEqSettings {
  float lowDb = 0, midDb = 0, highDb = 0;  ///< -18..18.
  float lowMidHz = 250, midHighHz = 2500;

  bool operator==(const OscEqSettings&) const = default;
};

/// One oscillator. Of a pair `x`, `xRaw` the first includes the global modulation; the second is the bare knob, in
/// the same unit unless noted, to which a voice adds its own.
struct OscSettings {
  // Source.
  bool on = true;
  bool solo = false;
  int source =
      0;  ///< Odd: the sample, else the wavetable. 0, 1 played as it is; 2, 3 as grains; 4, 5 grains that follow.
  int wave = 0;                   ///< Wavetable library index, 0..2047.
  float wtPos = 0, wtPosRaw = 0;  ///< 0..1.
  float wtStart = 0, wtEnd = 1;   ///< The part of the table that wtPos spans.
  float phase = 0;                ///< Start phase in cycles, unmodulated.
  float randomPhase = 0.5f;       ///< 0..1, combined with the global "Random Phase".
  float randomPhaseRaw = 0.5f;    ///< The oscillator's own knob alone.
  bool syncToOsc1 = false;        ///< Hard sync; never set on the first oscillator.

  // Output.
  float level = 0;                        ///< Gain 0..1, negative when the phase is reversed.
  float levelRaw = 0;                     ///< The knob, 0..10, with the same sign.
  float pan = 0, panRaw = 0;              ///< -1..1.
  float stereo = 0.7f, stereoRaw = 0.7f;  ///< 0..1.
  float velSens = 1, velSensRaw = 1;      ///< 0..1.
  bool trueStereo = false;
  int ampEnv = 0;                  ///< The envelope, 0..5, that shapes it.
  std::array<bool, 3> toFilter{};  ///< Which filters it feeds.
  bool toArp = false;
  OscEqSettings eq;

  // Pitch and keys.
  int semi = 0;                       ///< Semitones, -48..48, unmodulated.
  int pitch12 = 0;                    ///< Semitones, -12..12, unmodulated.
  float fine = 0, fineRaw = 0;        ///< Cents, -100..100.
  float keyTrack = 1;                 ///< 0..1.
  float glideMs = 0, glideRawMs = 0;  ///< 0..4000.
  int glideTo = 0;                    ///< Both, Main, Sub.
  int keyLow = 0, keyHigh = 127;      ///< MIDI notes, inclusive.
  bool chord = true;                  ///< Plays the added notes of a chord too.
  int voiceMode = 0;                  ///< Poly, Mono, Legato.

  // Shaping. Amounts run 0..1.
  int shape = 0;          ///< Off, Clip, Fold, Crush, FM.
  float shapeAmount = 0;  ///< Unmodulated.
  float feedback = 0;
  int specMorphMode = 0;  ///< 0..12, 0 is off.
  float specMorphAmount = 0.5f;
  bool specUnison = false;
  float spectralBaseHz = 0;                    ///< The source pitch of the user table while that is played; 0 for none.
  std::array<int, kNumWarpStages> warpType{};  ///< 0..14, 0 is off.
  std::array<float, kNumWarpStages> warpAmount{};

  OscUnisonSettings unison;
  OscSubSettings sub;
  OscSampleSettings sample;
  OscGrainSettings grain;
};

}  // namespace kvnode
