#include "plugin/midi/midi_input.h"

#include <algorithm>

void MidiInput::SendMidiMsgFromUI(const MidiMessage& message) {
  const uint64_t number = ahead_.Number();
  if (!fromEditor_.Push({MidiMessage::Make(message.Kind(), message.Channel(), message.data1, message.data2), number})) {
    editorMessageLost_ = true;
    return;
  }
  ahead_.Sent(message, number, message.IsKeyDown() && MayTakeOut(message.data1));
}

void MidiInput::Reset() {
  deferred_.Clear();
  for (EditorMessage stale; fromEditor_.Pop(stale);) editorTaken_ = stale.number;
  editorMessageLost_ = false;
  // What was dropped is never played: the keys show what the report holds.
  editorHeldBack_ = 0;
  ahead_.Taken(editorTaken_);
}

void MidiInput::BeginSubBlock() {
  if (!fade_.IsAboutToSilence()) PlayDeferred();
  for (EditorMessage taken; fromEditor_.Pop(taken);) {
    if (Route(taken.message) && editorHeldBack_ == 0) editorHeldBack_ = taken.number;
    editorTaken_ = taken.number;
  }
  // A message held back has not reached the keys yet, nor has any behind it.
  ahead_.Taken(editorHeldBack_ != 0 ? editorHeldBack_ - 1 : editorTaken_);
  // The editor played on while the host sent no audio. What was lost may have been the end of a note.
  if (editorMessageLost_ && editorMessageLost_.exchange(false))
    ProcessMidiMsg(MidiMessage::Make(MidiStatus::Controller, 0, kCcAllNotesOff));
}

void MidiInput::ProcessMidiMsg(const MidiMessage& message) { Route(message); }

bool MidiInput::Route(const MidiMessage& message) {
  if (IsTakenOut(message)) return false;
  if (!fade_.IsAboutToSilence() && deferred_.empty()) {
    Play(message);
    return false;
  }
  // Better that the notes of a full list are cut than that a later message overtakes them.
  if (deferred_.Full()) PlayDeferred();
  deferred_.Add(message);
  deferred_.back().offset = 0;
  return true;
}

bool MidiInput::IsTakenOut(const MidiMessage& message) {
  if (message.Kind() != MidiStatus::NoteOn && message.Kind() != MidiStatus::NoteOff) return false;
  const bool down = message.IsKeyDown();
  // The release of a key that sounds belongs to its note, whatever job the key was given meanwhile.
  if (!down && performance_.Keys().IsDown(message.data1, message.Channel() + 1)) return false;
  return capture_.FilterCaptureKey(message.data1, down, message.offset, preview_.Position()) ||
         performance_.HandleTriggerKeys(message.data1, down);
}

bool MidiInput::MayTakeOut(int key) const {
  if (capture_.IsArmed()) return true;
  const ArpTracks& tracks = performance_.Arps();
  return std::ranges::any_of(tracks.arp, [key](const ArpTrack& track) {
    return track.transport.keySwitchAssign.Get() != ArpTransport::kNone ||
           std::ranges::any_of(track.bank.slots,
                               [key](const ArpSlot& slot) { return slot.keySwitch.Get() == key + 1; });
  });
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
  editorHeldBack_ = 0;
}
