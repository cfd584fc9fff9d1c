#pragma once

#include <array>
#include <string>

inline constexpr int kTunedNotes = 128;
inline constexpr int kMaxScaleDegrees = 1200;
inline constexpr double kMaxNoteCents = 120000;
inline constexpr size_t kMaxScaleDescriptionBytes = 63;
inline constexpr double kMiddleCHz = 261.6255653005986;
/// The value "Custom SCL" of the "KeySet" parameter. A loaded tuning sounds only while it is chosen.
inline constexpr int kKeySetCustom = 5;

/// One value for each MIDI note.
using NoteTable = std::array<float, kTunedNotes>;

/// The pitches of a custom tuning: all that the audio thread needs of it. Trivially copyable.
struct NoteTuning {
  bool customTuningActive = false;
  double tuningBaseHz = kMiddleCHz;             ///< The frequency of 0 cents.
  std::array<double, kTunedNotes> noteCents{};  ///< Each note's pitch above the base.

  bool operator==(const NoteTuning&) const = default;
};

/// The tuning as it is loaded and saved. The default is twelve-tone equal temperament.
struct TuningState {
  NoteTuning notes;
  int notesPerOctave = 12;
  int scaleDegreeCount = 0;  ///< 0 when the tuning did not come from a scale.
  /// Degree 0 is 0 cents, and degree `scaleDegreeCount` is the period.
  std::array<double, kMaxScaleDegrees + 1> scaleDegreeCents{};
  std::string scaleDescription;  ///< At most `kMaxScaleDescriptionBytes`.

  bool operator==(const TuningState&) const = default;
};

/// Lays the scale's degrees over the keyboard, with degree 0 on note 60. Does nothing without degrees.
void BuildScalaNoteTable(TuningState& tuning);

/// Each note's distance in cents from equal temperament at A = 440 Hz, within ±12000; zeros unless it is active.
NoteTable TuningOffsets(const NoteTuning& tuning);

/// At most 20 kHz and just under half the sample rate; 20 Hz for a frequency that is not finite and positive.
double ClampNoteFrequency(double hz, double sampleRate);

/// The frequency that a note plays under the "KeySet" and "Octave" parameters. A custom tuning moves a note by at most
/// 4800 cents from equal temperament, and a note whose tuning is not finite plays at equal temperament.
double GetNoteFrequency(const NoteTuning& tuning, int keySet, int octave, int note, double sampleRate);

/// `GetNoteFrequency` of every note. Allocates nothing.
NoteTable NoteFrequencyTable(const NoteTuning& tuning, int keySet, int octave, double sampleRate);
