/*
 * Counts the keys that call for each note, so the engine gets a note-on for the first and a
 * note-off for the last. Each key keeps the list of notes it took, and Release gives back exactly
 * those, even if the chord has changed since.
 */
#include "plugin/midi/chord_player.h"

#include <cmath>

namespace {

constexpr float kCentsPerSemitone = 100;

}  // namespace

void ChordPlayer::Press(const KeyPress& press, const ChordCents& chord, int reservedNote) {
  // Without this, a key pressed twice would lose its old list and leave those notes counted
  // forever.
  Release(press.key, kvnode::kNoReleaseVelocity, press.offset);
  keys_[press.key].press = press;

  if (press.note != reservedNote) {
    // A voice that another key's chord added learns from this count that its own key is down now.
    if (IsPlaying(press.note)) ++engine_.Params().notes.noteEventCount[press.note];
    // Marked before the note-on is posted. A note that a chord had added also returns to its plain
    // tuning.
    MarkNote(press.note, 0, false);
    IncNoteRef(press.note, press);
  }
  for (const float interval : chord) {
    // An interval of 0 ends the chord.
    if (interval == 0) break;
    // 386 cents gives 4 semitones, with -14 cents left as tuning.
    const float semitones = std::round(interval / kCentsPerSemitone);
    const int note = press.note + static_cast<int>(semitones);
    if (note == reservedNote || !kvnode::IsMidiNote(note)) continue;
    // A note that another key already plays is shared as it sounds, and keeps its tuning.
    if (!IsPlaying(note)) MarkNote(note, interval - kCentsPerSemitone * semitones, true);
    IncNoteRef(note, press);
  }
}

void ChordPlayer::Release(int key, float releaseVelocity, int offset) {
  for (const int note : keys_[key].notes) DecNoteRef(note, releaseVelocity, offset);
  keys_[key] = {};
}

void ChordPlayer::Forget() {
  keys_.fill({});
  notes_.fill({});
  engine_.Params().notes.ClearNoteMarks();
}

void ChordPlayer::IncNoteRef(int note, const KeyPress& press) {
  keys_[press.key].notes.Add(note);
  // Only the step from 0 to 1 user starts the note.
  if (notes_[note].users++ > 0) return;
  notes_[note].channel = press.channel;
  engine_.PostNoteOn(note, press.velocity, press.channel, press.offset);
  if (press.perNoteExpression) engine_.PostNoteChannel(note, press.channel, press.offset);
}

void ChordPlayer::DecNoteRef(int note, float releaseVelocity, int offset) {
  if (--notes_[note].users > 0) return;
  engine_.PostNoteOff(note, notes_[note].channel, releaseVelocity, offset);
  // Clears tuning and chord mark, so the note's next use starts plain.
  MarkNote(note, 0, false);
}

void ChordPlayer::MarkNote(int note, float cents, bool addedByChord) {
  kvnode::NoteTables& tables = engine_.Params().notes;
  tables.noteCents[note] = cents;
  tables.noteCentsOn[note] = cents != 0;
  tables.layerSkipNotes[note] = addedByChord;
}
