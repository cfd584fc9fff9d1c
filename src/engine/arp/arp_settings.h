#pragma once

#include <array>

#include "engine/core/settings/mod_offsets.h"
#include "model/arp/arp_track.h"
#include "model/chords.h"

namespace kvnode {

// Each of these lists the values of its parameter in order.
enum class ArpMode { Off, Up, Down, UpDown, Random, DownUp, Converge, Diverge };
enum class ArpRhythmType { Free, Euclid, Fibonacci, Skip2, Skip3, Stutter, Ping, Spiral };
enum class ArpVelocityMode { Fixed, Accent, Ramp, Random, Fibonacci };
enum class ArpGateCurve { Even, Decay, Build, Pump };
enum class ArpXMorphTarget { Off, OtherArpSteps, PatternSteps, PatternSelect, SongSelect, StepStrum };
enum class ArpXMorphMotion { Manual, Loop, OneShot, Reverse, LoopReverse, ForwardReverse };

/// How the held keys become the list of notes that is played.
struct ArpListSettings {
  bool byPitch = true;  ///< Otherwise in the order of playing.
  int octaves = 1;      ///< 1..4.
  ChordCents keyChord{};
  bool play = false;  ///< Runs on the last chord when no key is held.

  bool operator==(const ArpListSettings&) const = default;
};

/// The settings of one arpeggiator, with their modulation applied.
struct ArpSettings {
  /// Switched on, in a mode other than Off, with some source routed to the arpeggiators.
  bool enabled = false;

  // Notes.
  ArpMode mode = ArpMode::Up;
  ArpListSettings list;
  bool latch = false;
  bool restart = false;     ///< Each phrase starts from the beginning.
  bool followMidi = false;  ///< Each step names one of the held notes.
  bool fixedNotes = false;
  bool keyTranspose = false;  ///< The first note of the list transposes the fixed notes.
  int transpose = 0;          ///< Semitones.
  int chordShape = 0;         ///< A value of "Arp Chord Shape".
  ChordCents myChord{};
  ArpVelocityMode velocityMode = ArpVelocityMode::Fixed;
  float accent = 0;  ///< 0..1: how much softer the steps without an accent are.

  // Rhythm.
  ArpRhythmType rhythm = ArpRhythmType::Free;
  int euclidSteps = 8, euclidPulses = 5, euclidRotation = 0;
  float restProbability = 0;
  float swing = 0;    ///< 0..1.
  float gate = 0.8f;  ///< 0.05..1 of a step.
  ArpGateCurve gateCurve = ArpGateCurve::Even;

  // Transport.
  double rateBeats = 0.5;  ///< Quarter notes a step, before the speed.
  double speed = 1;        ///< 0.125..8.
  bool sync = true;
  double tempoBpm = 120;  ///< Used without sync.
  float startDelayMs = 0;
  bool loop = true;
  bool reverse = false;
  bool forwardReverse = false;
  bool randomOrder = false;

  double BeatsPerStep() const { return rateBeats / speed; }
  double Tempo(double hostBpm) const;
};

struct ArpXMorphSettings {
  ArpXMorphTarget target = ArpXMorphTarget::Off;
  float amount = 0;  ///< The fader, 0..1.
  int patternA = 0, patternB = 1;
  ArpXMorphMotion motion = ArpXMorphMotion::Manual;
  double length = 1;  ///< Of one sweep: bars of the first arpeggiator's tempo when synced, else seconds.
  bool sync = true;
  std::array<bool, kNumArps> appliesTo{true, false};
};

struct ArpStageSettings {
  std::array<ArpSettings, kNumArps> arp;
  ArpXMorphSettings xMorph;
};

/// The settings that the parameters and the global modulation give. Any thread; allocates nothing.
ArpStageSettings MapArpSettings(const ParamValues& values, const ModOffsets& offsets);

/// A value of "Arp Rate" moved by `offset` of the way from the slowest rate to the fastest.
int ArpRateIndexWithMod(int rateIndex, float offset);

/// The quarter notes that a step lasts at a value of "Arp Rate".
double ArpRateBeats(int rateIndex);

}  // namespace kvnode
