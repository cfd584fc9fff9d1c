/*
 * Turns the engine's logged notes into MIDI messages for the host. BeginBlock has to come before
 * Send, because it sets the output and the block's last offset. The count of open starts per note
 * decides when an end is sent.
 */
#include "plugin/midi/note_sender.h"

#include <utility>

#include "plugin/midi/midi_cc.h"

void NoteSender::BeginBlock(bool on, MidiOutput& output, int frames) {
  on_ = on;
  output_ = &output;
  lastOffset_ = std::max(frames - 1, 0);
  // The exchange stands first so that a waiting request is used up even when sending is off or
  // nothing was sent.
  if ((std::exchange(endsNotes_, false) || !on) && anySent_) AllNotesOff(0);
}

void NoteSender::Send(std::span<const LoggedNote> notes, int64_t blockStart) {
  if (!on_) return;
  for (const LoggedNote& note : notes) {
    const int offset = static_cast<int>(std::clamp<int64_t>(note.time - blockStart, 0, lastOffset_));
    if (note.note == LoggedNote::kAllNotes) {
      AllNotesOff(offset);
    } else if (note.IsOn()) {
      NoteOn(note.note, note.velocity, offset);
    } else {
      NoteOff(note.note, offset);
    }
  }
}

void NoteSender::NoteOn(int note, int velocity, int offset) {
  // The last places of the output are kept for the ends of notes, so that none is left hanging.
  const bool hasRoom = output_->size() + 2 * std::ssize(starts_) < MidiOutput::kMaxSize;
  if (!hasRoom) return;
  // A note struck again while open is ended and restarted, which leaves a count of 2: the first
  // end then sends nothing, the second the off.
  if (starts_[note]++ > 0) Add(MidiStatus::NoteOff, note, 0, offset);
  Add(MidiStatus::NoteOn, note, velocity, offset);
  anySent_ = true;
}

void NoteSender::NoteOff(int note, int offset) {
  if (starts_[note] > 0 && --starts_[note] == 0) Add(MidiStatus::NoteOff, note, 0, offset);
}

void NoteSender::AllNotesOff(int offset) {
  for (int note = 0; note < std::ssize(starts_); ++note)
    if (std::exchange(starts_[note], 0) > 0) Add(MidiStatus::NoteOff, note, 0, offset);
  Add(MidiStatus::Controller, kCcAllNotesOff, 0, offset);
  anySent_ = false;
}

void NoteSender::Add(MidiStatus kind, int data1, int data2, int offset) {
  output_->Add(MidiMessage::Make(kind, 0, data1, data2, offset));
}
