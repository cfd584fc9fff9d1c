#pragma once

#include <array>
#include <optional>

#include "base/fixed_vector.h"
#include "engine/core/engine.h"
#include "model/chords.h"

/// A key going down.
struct KeyPress {
  int key = 0;   ///< As it came in, 0..127.
  int note = 0;  ///< What it plays after pitch quantising, 0..127.
  int channel = 1;
  float velocity = 0;
  int offset = 0;
  bool perNoteExpression = false;  ///< Its channel's bend, pressure and slide are its own.
};

/// Plays each key's note with the chord on it. A note that several keys call for starts with the first of them and
/// ends with the last. Audio thread.
class ChordPlayer {
 public:
  explicit ChordPlayer(kvnode::Engine& engine) : engine_(engine) {}

  /// Ends what the key still plays first. `reservedNote` is left out.
  void Press(const KeyPress& press, const ChordCents& chord, int reservedNote);
  void Release(int key, float releaseVelocity, int offset);
  /// For when the engine has ended every note by itself.
  void Forget();

  /// The press whose notes the key plays.
  const std::optional<KeyPress>& PressOf(int key) const { return keys_[key].press; }
  bool IsPlaying(int note) const { return notes_[note].users > 0; }

 private:
  struct Key {
    std::optional<KeyPress> press;
    FixedVector<int, 1 + kMaxChordNotes> notes;
  };
  struct Note {
    int users = 0;
    int channel = 1;  ///< The one it started on, which is the only one that can end it.
  };

  void IncNoteRef(int note, const KeyPress& press);
  void DecNoteRef(int note, float releaseVelocity, int offset);
  void MarkNote(int note, float cents, bool addedByChord);

  kvnode::Engine& engine_;
  std::array<Key, kvnode::kMidiNoteCount> keys_;
  std::array<Note, kvnode::kMidiNoteCount> notes_;
};
