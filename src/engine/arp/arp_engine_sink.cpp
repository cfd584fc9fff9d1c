/*
 * Posts the arpeggiators' notes, key releases and modulation values to the engine. Before a note
 * event is posted, MarkNote writes the note's tuning and chord flag into the engine's note tables;
 * ReleaseKey leaves those tables as they are.
 */
#include "engine/arp/arp_engine_sink.h"

#include "engine/core/engine.h"

namespace kvnode {

void ArpEngineSink::NoteOn(const ArpNote& note, int offset) {
  MarkNote(note);
  engine_.PostNoteOn(note.note, note.velocity, kAnyChannel, offset);
}

void ArpEngineSink::NoteOff(int note, int offset) {
  MarkNote({.note = note});
  engine_.PostNoteOff(note, kAnyChannel, kNoReleaseVelocity, offset);
}

void ArpEngineSink::ReleaseKey(int note, int offset) { engine_.PostReleaseKey(note, offset); }

void ArpEngineSink::SetModSource(int source, float value, int offset) {
  engine_.PostArpModValue(source, value, offset);
}

void ArpEngineSink::MarkNote(const ArpNote& note) {
  NoteTables& tables = engine_.Params().notes;
  tables.noteCents[note.note] = note.cents;
  tables.noteCentsOn[note.note] = note.cents != 0;
  tables.layerSkipNotes[note.note] = note.isChordNote;
}

}  // namespace kvnode
