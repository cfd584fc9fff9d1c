#pragma once

#include <array>

#include "engine/core/settings/osc_settings.h"

namespace kvnode {

/// What holds for all oscillators of every voice. Of a pair `x`, `xRaw` the first includes the global modulation.
struct VoiceSettings {
  // Allocation.
  int maxVoices = 32;    ///< 1..32, already limited by the engine quality.
  int voiceMode = 0;     ///< Poly, Mono, Legato.
  int notePriority = 2;  ///< Highest, Lowest, Newest, Oldest, Round Robin.
  bool steal = true;     ///< "Voice Override": a note beyond the polyphony steals a voice instead of releasing it.

  // Pitch.
  float octaveCents = 0;
  float masterTune = 0, masterTuneRaw = 0;  ///< Cents, -100..100.
  int bendRangeUp = 2, bendRangeDown = 2;   ///< Semitones, 1..48.
  int oscBendMask = 0b111;                  ///< Bit n: pitch bend moves oscillator n.
  float glideMs = 0;
  int glideCurve = 0;        ///< Linear, Exp, Log, Power.
  bool glideAlways = false;  ///< Glides between detached notes too.
  float drift = 0;           ///< 0..1.
  float voiceTolerance = 0;  ///< 0..1.

  // Unison.
  float globalRandomPhaseRaw = 0;           ///< 0..1.
  float globalUniDriftRaw = 5;              ///< Cents.
  float stackPhase = 0, stackPhaseRaw = 0;  ///< 0..1.
  float stereoUnison = 1;                   ///< 0..2.
  bool uniPanAlternate = true;              ///< "Uni Pan" Modern.

  // Between the oscillators, 0..1.
  std::array<std::array<float, kNumOscs>, kNumOscs> fmAmount{};  ///< [modulator][carrier].
  std::array<std::array<float, kNumOscs>, kNumOscs> rmAmount{};  ///< [a][b], written only for a < b.
  bool wavetableInterpolation = true;                            ///< Cubic instead of linear.

  // Level.
  float masterGain = 1;               ///< Of "Volume", unmodulated.
  float velSens = 1, velSensRaw = 1;  ///< -1..1.
  float stereoWidthBase = 0.5f;       ///< What modulation of the stereo width starts from, 0..1.

  // The chakra tones.
  float chakraVolume = 0.55f;  ///< 0..1.
  int chakraOsc = 0;           ///< The oscillator that plays them, or 3 for all.

  float GlobalTuneCents() const { return octaveCents + masterTune; }
};

/// Which sources the arpeggiators play; the oscillators' own switches are OscSettings::toArp.
struct ArpRouting {
  bool anyActive = false;  ///< An arpeggiator is on, in a mode other than Off.
  bool samplerToArp = false;
  bool unroutedOscsPlay = false;  ///< While one runs, sources not routed to it still sound.
};

}  // namespace kvnode
