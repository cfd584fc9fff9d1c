/*
 * Maps typed characters to piano keys and sends note messages as they are pressed and released.
 * Each key remembers the note it started, so its release ends that one even after an octave shift.
 * A hold count per note lets two keys share it: the first press sends the on, the last release the
 * off.
 */
#include "plugin/midi/qwerty_piano.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

struct PianoRow {
  std::u32string_view keys;  // one semitone after another
  int base;                  // the note of the row's first key at octave 0
};

// The lower row starts at C3 and the upper one an octave above, at the start octave.
constexpr PianoRow kRows[] = {{U"zsxdcvgbhnjm,", 12}, {U"q2w3er5t6y7ui9o0p", 24}};
constexpr int kSemitonesPerOctave = 12;

MidiMessage NoteOn(int note, int velocity) { return MidiMessage::Make(MidiStatus::NoteOn, 0, note, velocity); }
MidiMessage NoteOff(int note) { return MidiMessage::Make(MidiStatus::NoteOff, 0, note, 0); }
bool IsNote(int note) { return note >= 0 && note <= 127; }

}  // namespace

// Numbers the keys through both rows: the lower has 0 to 12 and the upper 13 to 29, which together
// fill the 30 places of keyNotes_.
int QwertyPiano::KeyIndex(char32_t character) {
  int index = 0;
  for (const PianoRow& row : kRows) {
    if (const size_t at = row.keys.find(character); at != std::u32string_view::npos)
      return index + static_cast<int>(at);
    index += static_cast<int>(row.keys.size());
  }
  return -1;
}

int QwertyPiano::NoteOf(char32_t character, int octave) {
  // At octave 3, q gives 0 + 36 + 24 = 60, and so does the comma with 12 + 36 + 12.
  for (const PianoRow& row : kRows)
    if (const size_t at = row.keys.find(character); at != std::u32string_view::npos)
      return static_cast<int>(at) + kSemitonesPerOctave * octave + row.base;
  return -1;
}

void QwertyPiano::SetEnabled(bool on, const Send& send) {
  if (!on) ReleaseQwertyNotes(send);
  enabled_ = on;
}

bool QwertyPiano::Press(char32_t character, const Send& send) {
  const int key = KeyIndex(character);
  if (key < 0) return false;
  const int note = NoteOf(character, octave_);
  // At octave 8 the upper row starts at 120, so its keys from 6 onwards pass 127: they count as
  // handled but play nothing.
  if (keyNotes_[key] >= 0 || !IsNote(note)) return true;
  keyNotes_[key] = note;
  uint8_t& count = holdCounts_[note];
  if (count == 0) send(NoteOn(note, velocity_));
  if (count < 255) ++count;
  return true;
}

bool QwertyPiano::Release(char32_t character, const Send& send) {
  const int key = KeyIndex(character);
  if (key < 0) return false;
  EndKey(key, send);
  return true;
}

void QwertyPiano::EndKey(int key, const Send& send) {
  const int note = std::exchange(keyNotes_[key], -1);
  if (note < 0) return;
  if (IsNote(note) && holdCounts_[note] > 0) --holdCounts_[note];
  if (!IsNote(note) || holdCounts_[note] == 0) send(NoteOff(note));
}

void QwertyPiano::ShiftOctave(int direction) { octave_ = std::clamp(octave_ + direction, kMinOctave, kMaxOctave); }

void QwertyPiano::ShiftVelocity(int direction) {
  // Three steps up from 100 stop at 127, and one step down then gives 117.
  velocity_ = std::clamp(velocity_ + direction * kVelocityStep, kMinVelocity, kMaxVelocity);
}

void QwertyPiano::ReleaseQwertyKeys(const Send& send) {
  for (int key = 0; key < kKeyCount; ++key) EndKey(key, send);
}

void QwertyPiano::ReleaseQwertyNotes(const Send& send) {
  // With the keys forgotten, the later release of one that is still down finds -1 and sends
  // nothing.
  keyNotes_ = MakeUnheld();
  for (int note = 0; note < 128; ++note)
    if (std::exchange(holdCounts_[note], 0) != 0) send(NoteOff(note));
}
