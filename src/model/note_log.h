#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/relaxed.h"

/// A note as the engine played it, whether it came from a key, a chord or an arpeggiator.
struct LoggedNote {
  static constexpr uint8_t kAllNotes = 255;

  int64_t time = 0;  ///< On the engine's sample clock.
  float tempoBpm = 120;
  float sampleRate = 44100;
  uint8_t note = 0;      ///< kAllNotes ends every note.
  uint8_t velocity = 0;  ///< 1..127 for a note-on, 0 for a note-off.

  bool IsOn() const { return velocity != 0; }
};

/// The latest notes, kept so that the last phrase can be exported. A full log overwrites its oldest note rather than
/// refuse the newest, so that however long one plays, it still ends with the phrase just played.
class NoteLog {
 public:
  static constexpr int kCapacity = 16384;

  /// Audio thread.
  void Append(const LoggedNote& note);
  /// Any other thread. Oldest first; notes that were overwritten during the copy are left out.
  std::vector<LoggedNote> Copy() const;

 private:
  struct Entry {
    std::atomic<uint64_t> sequence{0};  ///< The note's number + 1, or 0 while it is being written.
    Relaxed<int64_t> time;
    Relaxed<float> tempoBpm, sampleRate;
    Relaxed<uint8_t> note, velocity;
  };

  std::array<Entry, kCapacity> entries_;
  std::atomic<uint64_t> count_{0};
};
