#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "plugin/host/midi_message.h"

/// Two rows of letter and digit keys that play notes while the editor has the keyboard. Its notes go the way of the
/// on-screen keys: as MIDI from the editor. Main thread.
/// It is driven by the window's key presses and releases, not by polling the keyboard: a plug-in's window cannot read
/// the state of keys on every system, and a press between two ticks is not lost. Whatever takes the keyboard from the
/// window, another program or a text field, first lets go of the piano's notes, as a poll of the focus would.
class QwertyPiano {
 public:
  using Send = std::function<void(const MidiMessage&)>;

  static constexpr int kMinOctave = 0, kMaxOctave = 8, kStartOctave = 3;
  static constexpr int kMinVelocity = 10, kMaxVelocity = 127, kStartVelocity = 100, kVelocityStep = 10;

  bool Enabled() const { return enabled_; }
  /// Switching off lets go of every note that the piano holds.
  void SetEnabled(bool on, const Send& send);
  int Octave() const { return octave_; }
  int Velocity() const { return velocity_; }

  /// True when the character is one of the piano's keys. A key that already holds a note, as when the system repeats
  /// it, plays nothing more.
  bool Press(char32_t character, const Send& send);
  bool Release(char32_t character, const Send& send);
  /// Up or down one octave within the piano's range. A held key keeps its note until it is released.
  void ShiftOctave(int direction);
  void ShiftVelocity(int direction);

  /// Lets go of every key; notes that two keys hold end with the last of them.
  void ReleaseQwertyKeys(const Send& send);
  /// Ends every note that any key holds.
  void ReleaseQwertyNotes(const Send& send);

  /// The note that a key plays at an octave, or -1 for a key that is not the piano's.
  static int NoteOf(char32_t character, int octave);

 private:
  static constexpr int kKeyCount = 30;
  static int KeyIndex(char32_t character);
  void EndKey(int key, const Send& send);

  bool enabled_ = false;
  int octave_ = kStartOctave;
  int velocity_ = kStartVelocity;
  std::array<uint8_t, 128> holdCounts_{};
  std::array<int, kKeyCount> keyNotes_ = MakeUnheld();

  static constexpr std::array<int, kKeyCount> MakeUnheld() {
    std::array<int, kKeyCount> notes{};
    notes.fill(-1);
    return notes;
  }
};
