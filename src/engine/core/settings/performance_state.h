#pragma once

#include <array>

#include "engine/core/settings/envelope_settings.h"
#include "engine/core/settings/source_settings.h"

namespace kvnode {

inline constexpr int kNumMidiNotes = 128;
inline constexpr int kNumFixedNotes = 12;
inline constexpr int kRandomHistoryLength = 16;
/// The "Keytrack" source is 0 at the centre note and 1 a span above it.
inline constexpr float kKeytrackCentre = 60, kKeytrackSpan = 67;
inline constexpr int kNoteCounterPeriod = 16;
/// Semitones of a full per-note bend on a channel whose range no controller has set.
inline constexpr int kUsualMpeBendSemitones = 48;

/// The pitch and the marks of each MIDI note.
struct NoteTables {
  // These two are written by the mapping.
  bool tuningTableActive = false;
  std::array<float, kNumMidiNotes> noteFrequencyTable{};  ///< Hz; 1 or less leaves a note in equal temperament.

  // The lowest notes can be given to the chakra tones, which goes before the tuning table.
  std::array<bool, kNumFixedNotes> fixedNoteOn{};
  std::array<float, kNumFixedNotes> fixedNoteHz{};
  float fixedNoteLevel = 1;  ///< 0..1.

  std::array<bool, kNumMidiNotes> noteCentsOn{};
  std::array<float, kNumMidiNotes> noteCents{};
  std::array<bool, kNumMidiNotes> layerSkipNotes{};  ///< Keeps a note from the layer voices.
  std::array<int, kNumMidiNotes> noteEventCount{};

  void ClearNoteMarks() {
    noteCentsOn = {};
    noteCents = {};
    layerSkipNotes = {};
  }
};

/// What the analysis hears in the audio input.
struct AudioInFeatures {
  float pitch = 0, confidence = 0, envelope = 0, centroid = 0, flux = 0, f1 = 0, f2 = 0, zcr = 0;
  std::array<float, 4> mfcc{};
};

/// The output of a random source, with the recent past from which the voices take their stereo spread.
struct RandomOutput {
  float value = 0;
  std::array<float, kRandomHistoryLength> history{};  ///< A ring of bipolar values.
  int historyCount = 0;                               ///< How many were ever written.
};

/// The live values that the modulation sources are made from.
struct PerformanceState {
  // Controllers, 0..1 unless noted.
  float modWheel = 0, aftertouch = 0, expression = 1;
  float pitchBend = 0;  ///< -1..1.
  float mpePressure = 0;
  float mpeSlide = 0;  ///< -1..1.

  /// Semitones of a full per-note bend, for MIDI channels 1 to 16. A range set to 0 is kept: that channel's notes
  /// do not bend.
  std::array<int, 16> mpeBendRange = [] {
    std::array<int, 16> ranges;
    ranges.fill(kUsualMpeBendSemitones);
    return ranges;
  }();

  // Of the latest note.
  int lastNote = -1;
  float lastVelocity = 1;  ///< Of the last key pressed.
  float noteVelocity = 0, noteKeytrack = 0, noteRandom = 0, noteCounterValue = 0, noteLift = 0;
  int noteCounter = 0;

  std::array<float, 8> arpModValues{};                ///< The four lanes of each arpeggiator.
  std::array<float, kNumEnvelopes> globalEnvValue{};  ///< 0..1, before polarity and mix; 0 while not in use.
  float chaosValue = 0;
  float beatPhaseAtBlockStart = 0;  ///< 0..1; runs on by itself while the host gives no position.
  std::array<RandomOutput, kNumRandomSources> random;
  AudioInFeatures audioIn;
};

}  // namespace kvnode
