#include "plugin/midi/midi_input.h"

void MidiInput::SendMidiMsgFromUI(const MidiMessage& message) {
  if (!fromEditor_.Push(MidiMessage::Make(message.Kind(), message.Channel(), message.data1, message.data2)))
    editorMessageLost_ = true;
}

void MidiInput::Reset() {
  deferred_.Clear();
  for (MidiMessage stale; fromEditor_.Pop(stale);) continue;
  editorMessageLost_ = false;
}

void MidiInput::BeginSubBlock() {
  if (!fade_.IsAboutToSilence()) PlayDeferred();
  for (MidiMessage message; fromEditor_.Pop(message);) ProcessMidiMsg(message);
  // The editor played on while the host sent no audio. What was lost may have been the end of a note.
  if (editorMessageLost_ && editorMessageLost_.exchange(false))
    ProcessMidiMsg(MidiMessage::Make(MidiStatus::Controller, 0, kCcAllNotesOff));
}

void MidiInput::ProcessMidiMsg(const MidiMessage& message) {
  if (IsTakenOut(message)) return;
  if (!fade_.IsAboutToSilence() && deferred_.empty()) return Play(message);
  // Better that the notes of a full list are cut than that a later message overtakes them.
  if (deferred_.Full()) PlayDeferred();
  deferred_.Add(message);
  deferred_.back().offset = 0;
}

bool MidiInput::IsTakenOut(const MidiMessage& message) {
  if (message.Kind() != MidiStatus::NoteOn && message.Kind() != MidiStatus::NoteOff) return false;
  const bool down = message.IsKeyDown();
  // The release of a key that sounds belongs to its note, whatever job the key was given meanwhile.
  if (!down && performance_.Keys().IsDown(message.data1, message.Channel() + 1)) return false;
  return capture_.FilterCaptureKey(message.data1, down, message.offset, preview_.Position()) ||
         performance_.HandleTriggerKeys(message.data1, down);
}

void MidiInput::Play(const MidiMessage& message) {
  performance_.HandleMidiMsg(message);
  if (message.Kind() == MidiStatus::Controller && message.data1 == kCcAllSoundOff)
    fade_.Request(RestoreFade::Keep::PedalsAndPads);
}

void MidiInput::PlayDeferred() {
  // "All sound off" among them needs no second fade, which would cut the notes that follow it.
  for (const MidiMessage& message : deferred_) performance_.HandleMidiMsg(message);
  deferred_.Clear();
}
