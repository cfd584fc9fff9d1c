/*
 * Routes the player's messages to the keyboard and the controllers, and keeps drone, pads and
 * arpeggiators in step with the held keys. BeginSubBlock brings settings and the drone up to date
 * before the messages come. Both ways of ending all notes meet in ClearNoteState, and held pedals
 * are pressed again only after it.
 */
#include "plugin/midi/performance.h"

// The drone's note goes to SetReservedNote as it is, so both sides must mean "none" by the same
// value.
static_assert(Drone::kNone == kvnode::kNoArpNote);

Performance::Performance(Plugin& plugin, kvnode::Engine& engine, PendingParams& pending)
    : values_(plugin.Params()),
      engine_(engine),
      arpSink_(engine),
      arps_(arpTracks_, arpSink_),
      keySwitches_(arpTracks_),
      actions_(plugin, arpTracks_),
      learn_(values_, pending, actions_),
      channels_(values_, pending, engine.Params().performance),
      controllers_(engine, channels_, learn_),
      drone_(engine),
      pads_(engine),
      keyboard_(values_, engine, arps_, drone_) {}

KeySet Performance::KeysToShow() const {
  KeySet keys = Keys().Held();
  if (const int key = drone_.Key(); key != Drone::kNone) keys.set(key);
  return keys;
}

void Performance::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  arps_.Prepare(sampleRate);
  keyboard_.Prepare(sampleRate);
}

void Performance::ForgetNotes(bool keepPedalsAndPads) {
  ClearNoteState(0, keepPedalsAndPads);
  if (keepPedalsAndPads) return;
  pads_.SwitchAllOff();
  controllers_.GetPedals().Forget();
}

void Performance::PressHeldPedals() {
  controllers_.GetPedals().PressHeld(0);
  drone_.Resume();
}

void Performance::BeginSubBlock(int frames) {
  const double seconds = frames / sampleRate_;
  seconds_ += seconds;
  channels_.FollowMpeSwitch();
  keyboard_.FollowVoiceMode();
  drone_.Update(LastNote(), seconds);
  // After the drone's update, since a drone that is on keeps the pads sounding. Running this in
  // each sub-block also picks up pad switches changed since the last one.
  UpdatePads(0);
  // Before the sub-block's keys, so that a note which comes together with the switch goes the new way.
  arps_.SetReservedNote(drone_.Note());
  if (arps_.Configure(kvnode::MapArpSettings(values_, engine_.Params().modOffset))) keyboard_.HandOverToArpeggiators();
}

bool Performance::HandleTriggerKeys(int key, bool down) {
  using enum kvnode::ArpKeySwitches::Action;
  const auto [action, arp, slot] = keySwitches_.HandleKey(key, down);
  // Slot 3 of arpeggiator 1 becomes 1 * 64 + 16 + 3 = 83; the main thread selects the pattern when
  // it runs the queue.
  if (action == Select) actions_.Post(RemoteActions::Number(arp, kArpActionFirstPattern + slot));
  if (action == Learned) actions_.MarkEdited();
  return action != Pass;
}

void Performance::HandleMidiMsg(const MidiMessage& message) {
  switch (message.Kind()) {
    case MidiStatus::NoteOn:
    case MidiStatus::NoteOff: return HandleKey(message);
    case MidiStatus::Controller: return HandleController(message);
    case MidiStatus::PolyPressure: return controllers_.HandlePolyPressure(message);
    case MidiStatus::ChannelPressure: return controllers_.HandleChannelPressure(message);
    case MidiStatus::PitchBend: return controllers_.HandlePitchBend(message);
    default: return;
  }
}

void Performance::HandleKey(const MidiMessage& message) {
  const bool anyHeld = Keys().AnyHeld();
  if (message.IsKeyDown()) {
    keyboard_.NoteOn(message, channels_.IsMpeMemberChannel(message.Channel() + 1));
  } else {
    controllers_.ReleaseKeyPressure(message.data1, message.offset);
    keyboard_.NoteOff(message);
  }
  // Only the first key down and the last key up matter to the pads; further keys of a chord change
  // nothing.
  if (Keys().AnyHeld() != anyHeld) UpdatePads(message.offset);
}

void Performance::HandleController(const MidiMessage& message) {
  controllers_.HandleController(message, seconds_);
  if (!EndsAllNotes(message.data1)) return;
  engine_.PostAllNotesOff(message.offset);
  ClearNoteState(message.offset);
  // Last, because the engine lifts its pedals when it ends all notes, while the player may still
  // hold them.
  controllers_.GetPedals().PressHeld(message.offset);
}

void Performance::ClearNoteState(int offset, bool keepsDrone) {
  arps_.Reset(offset);
  arps_.SetReservedNote(kvnode::kNoArpNote);
  // A suspended drone can sound again through PressHeldPedals. An all-notes-off from a controller
  // takes the default and forgets it.
  keepsDrone ? drone_.Suspend() : drone_.Forget();
  keyboard_.Forget();
  pads_.Update(false, offset);
  controllers_.ClearPressure(offset);
}

void Performance::UpdatePads(int offset) { pads_.Update(Keys().AnyHeld() || drone_.IsOn(), offset); }
