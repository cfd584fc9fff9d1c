/*
 * A ring buffer that one thread fills without waiting while others copy it. Each entry's sequence
 * number tells a reader whether the fields it read belong to the note it expected.
 */
#include "model/note_log.h"

void NoteLog::Append(const LoggedNote& note) {
  const uint64_t number = count_.load(std::memory_order_relaxed);
  Entry& entry = entries_[number % kCapacity];
  entry.sequence.store(0, std::memory_order_relaxed);
  // Keeps the 0 ahead of the field writes, so a reader that sees a new field cannot still accept
  // the old sequence number.
  std::atomic_thread_fence(std::memory_order_release);
  entry.time = note.time;
  entry.tempoBpm = note.tempoBpm;
  entry.sampleRate = note.sampleRate;
  entry.note = note.note;
  entry.velocity = note.velocity;
  entry.sequence.store(number + 1, std::memory_order_release);
  count_.store(number + 1, std::memory_order_release);
}

std::vector<LoggedNote> NoteLog::Copy() const {
  const uint64_t count = count_.load(std::memory_order_acquire);
  std::vector<LoggedNote> notes;
  for (uint64_t number = count > kCapacity ? count - kCapacity : 0; number < count; ++number) {
    const Entry& entry = entries_[number % kCapacity];
    const LoggedNote note{entry.time, entry.tempoBpm, entry.sampleRate, entry.note, entry.velocity};
    std::atomic_thread_fence(std::memory_order_acquire);
    // Checked after the fields are read, so an entry overwritten meanwhile is dropped.
    if (entry.sequence.load(std::memory_order_relaxed) == number + 1) notes.push_back(note);
  }
  return notes;
}
