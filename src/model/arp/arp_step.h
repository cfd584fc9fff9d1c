#pragma once

#include <array>

inline constexpr int kArpModLanes = 4;
inline constexpr int kMaxArpStepNote = 31;
inline constexpr int kMaxArpRatchet = 8;
inline constexpr int kMaxArpStepPitch = 24;
inline constexpr int kMinArpStepGate = 10;
inline constexpr int kMaxArpStepGate = 200;
inline constexpr int kMaxArpStepOctave = 4;
inline constexpr int kMaxArpStepDelayMs = 50;

inline constexpr std::array<const char*, 20> kArpStepChordNames{"Follow Arp Chord",
                                                                "Solo",
                                                                "Triad",
                                                                "Fifth",
                                                                "Phi",
                                                                "Octave",
                                                                "Minor",
                                                                "Min 7",
                                                                "Maj 7",
                                                                "Dom 7",
                                                                "Dim",
                                                                "Dim 7",
                                                                "Half-Dim",
                                                                "Aug",
                                                                "Sus 2",
                                                                "Sus 4",
                                                                "Add 9",
                                                                "6th",
                                                                "Min 6",
                                                                "My Chord"};

/// One step of an arpeggiator pattern.
struct ArpStep {
  bool on = true;    ///< An off step is a rest.
  int note = 0;      ///< 0..31: which of the held notes, or with fixed notes the semitone within the octave (0..11).
  float level = 1;   ///< 0..1.
  bool tie = false;  ///< Holds the note before it.
  int ratchet = 1;   ///< 1..8 notes within the step.
  int pitch = 0;     ///< -24..24 semitones.
  int gate = 100;    ///< 10..200 percent of the arpeggiator's gate.
  int chance = 100;  ///< 0..100 percent.
  int chord = 0;     ///< An index into `kArpStepChordNames`.
  std::array<float, kArpModLanes> mod{};  ///< 0..1.
  bool accent = false;
  int octave = 0;  ///< -4..4, for fixed notes.
  int delay = 0;   ///< -50..50 ms off the grid.

  /// With every field in its range. An unknown chord, and a number that is not finite, take their defaults.
  ArpStep Limited() const;

  /// The fixed note in semitones from middle C, -48..59.
  int FixedSemitones() const;
  void SetFixedSemitones(int semitones);

  bool operator==(const ArpStep&) const = default;
};
