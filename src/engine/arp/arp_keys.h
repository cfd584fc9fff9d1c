#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "base/fixed_vector.h"
#include "engine/core/engine_event.h"

namespace kvnode {

/// A key going down or up on its way to the arpeggiators.
struct ArpInputEvent {
  int offset = 0;   ///< Samples from the start of the sub-block.
  int key = 0;      ///< As it came in, 0..127.
  int note = 0;     ///< What it plays after pitch quantising, 0..127.
  int channel = 1;  ///< 1..16. A release on a negative one lets go of the key on every channel.
  bool on = true;
  float velocity = 0;
};

struct ArpHeldNote {
  int note = 0;
  float velocity = 0;
  uint32_t order = 0;  ///< Higher for a later press.
};

using ArpHeldNotes = FixedVector<ArpHeldNote, kMidiNoteCount>;

/// The notes that one arpeggiator's keys hold or have latched.
class ArpKeys {
 public:
  void Apply(const ArpInputEvent& event);
  /// While it is on, released notes stay until a new chord is begun. True when switching it off let go of some.
  bool SetLatch(bool on);

  bool AnyDown() const { return keysDown_ > 0; }
  bool Any() const { return AnyDown() || latched_.any(); }
  /// Held and latched, from low to high.
  ArpHeldNotes Notes() const;

 private:
  struct NoteState {
    int holders = 0;
    float velocity = 0;
    uint32_t order = 0;
  };

  void Press(const ArpInputEvent& event, int channelIndex);
  void Release(int key, int channelIndex);

  /// The note, plus 1, that each key of each channel holds: a key ends the note it started, whatever it would play now.
  std::array<std::array<uint8_t, kMidiNoteCount>, kLastMidiChannel> notesOfKeys_{};
  std::array<NoteState, kMidiNoteCount> notes_{};
  std::bitset<kMidiNoteCount> latched_;
  int keysDown_ = 0;
  uint32_t presses_ = 0;
  float lastVelocity_ = 0;
  bool latch_ = false;
};

}  // namespace kvnode
