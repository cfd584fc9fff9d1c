#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine_event.h"

namespace kvnode {

/// The keys that count as down, per note and MIDI channel. A key that a pedal holds counts as down until the pedal
/// lets go of it. Audio thread.
class HeldKeys {
 public:
  void Press(int note, int channel);
  /// A negative channel lets go of the note on every channel.
  void Release(int note, int channel);
  /// As Release, but only the sustain pedal can hold the key.
  void ReleaseIgnoringSostenuto(int note);
  void SetSustain(bool down);
  void SetSostenuto(bool down);

  /// Forgets every key; the pedals stay as they are.
  void ReleaseAll();
  /// Forgets keys and pedals.
  void Reset() { *this = {}; }

  /// A note counts once, however many channels hold it.
  int Count() const { return heldMidiNotes_ + notesAboveRange_; }
  /// Bit c - 1 for the member channels 2..16, bit 0 for all others.
  uint16_t ChannelMask(int note) const { return IsMidiNote(note) ? keys_[note].held : 0; }

 private:
  /// Channel bits of one note.
  struct Key {
    uint16_t held = 0;
    uint16_t latched = 0;        ///< Down when the sostenuto pedal went down.
    uint16_t sustained = 0;      ///< Released, waiting for the sustain pedal.
    uint16_t sostenutoHeld = 0;  ///< Released, waiting for the sostenuto pedal.
  };

  void ReleaseOrSustain(Key& key, uint16_t channels);
  void ReleaseAboveRange();
  void ReleaseHeldNote(Key& key, uint16_t channels);

  std::array<Key, kMidiNoteCount> keys_{};
  int heldMidiNotes_ = 0;
  /// Transposition can push notes past 127. They have no record of their own and are only counted.
  int notesAboveRange_ = 0;
  int sustainedAboveRange_ = 0;
  bool sustainDown_ = false;
  bool sostenutoDown_ = false;
};

}  // namespace kvnode
