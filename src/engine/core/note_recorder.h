#pragma once

#include <span>

#include "base/fixed_vector.h"
#include "model/note_log.h"

namespace kvnode {

/// Keeps the notes that the engine plays, for the phrase export and for the MIDI output.
class NoteRecorder {
 public:
  // Audio thread.
  void Record(const LoggedNote& note) {
    history_.Append(note);
    midiOut_.Add(note);
  }
  std::span<const LoggedNote> MidiOut() const { return {midiOut_.begin(), midiOut_.end()}; }
  void ClearMidiOut() { midiOut_.Clear(); }

  // Any thread.
  const NoteLog& History() const { return history_; }

 private:
  static constexpr int kMidiOutCapacity = 1024;

  NoteLog history_;
  FixedVector<LoggedNote, kMidiOutCapacity> midiOut_;
};

}  // namespace kvnode
