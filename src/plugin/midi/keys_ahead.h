#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "plugin/host/midi_message.h"
#include "plugin/midi/key_state.h"

/// The keys that the editor's own messages press before the audio thread has taken them. The keyboard shows a key
/// down with the press that plays it, not a block and a frame later, when the audio thread's report of the held keys
/// reaches the window: once taken, the report holds what the press did.
class KeysAhead {
 public:
  // The editor's thread.
  /// The number of the next message to queue for the audio thread: they count up in the order of the queue.
  uint64_t Number() { return ++numbered_; }
  /// A message queued with its number. A press whose key may be given another job there (`mayBeTakenOut`) is left to
  /// the report.
  void Sent(const MidiMessage& message, uint64_t number, bool mayBeTakenOut);
  /// The keys of the presses that wait, but those let go again before the audio thread took them; to be added to the
  /// report read after it. A release of a key pressed before is left to the report: another source may hold the key.
  KeySet Pressed();

  // The audio thread, or the set-up thread while audio is stopped.
  /// The messages up to that number have been taken, and what they did shows in the report, or were dropped.
  void Taken(uint64_t number) { taken_.store(number, std::memory_order_release); }

 private:
  enum class Kind : uint8_t { Press, Release, EndAll };
  struct Waiting {
    uint64_t number;
    Kind kind;
    int key;
  };

  std::vector<Waiting> waiting_;
  uint64_t numbered_ = 0;
  std::atomic<uint64_t> taken_{0};
};
