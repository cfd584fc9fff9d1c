/*
 * Translates the MIDI that a block produced into VST 3 events and hands them to the host's event
 * list. `SendMidi` sorts the messages in place by offset, then passes each one through `ToEvent`,
 * which builds an event or returns nothing for a kind that has no event here. A null list ends the
 * call before the messages are touched.
 */
#include "vst3/midi_output.h"

#include "vst3/midi_controllers.h"

namespace vst3 {
namespace {

constexpr int32_t kNoNoteId = -1;

std::optional<v3_event> ToEvent(const MidiMessage& message) {
  const auto channel = static_cast<int8_t>(message.Channel());
  // Scales 0 to 127 onto 0 to 1, so a velocity of 127 becomes exactly 1.
  const float amount = message.data2 / 127.0f;
  v3_event event = {};
  const auto controller = [&](int number, int value, int value2 = 0) {
    event.type = V3_EVENT_LEGACY_MIDI_CC_OUT;
    event.midi_cc_out = {static_cast<uint8_t>(number), channel, static_cast<int8_t>(value),
                         static_cast<int8_t>(value2)};
    return event;
  };
  switch (message.Kind()) {
    case MidiStatus::NoteOn:
      event.type = V3_EVENT_NOTE_ON;
      event.note_on = {.channel = channel, .pitch = message.data1, .velocity = amount, .note_id = kNoNoteId};
      return event;
    case MidiStatus::NoteOff:
      event.type = V3_EVENT_NOTE_OFF;
      event.note_off = {.channel = channel, .pitch = message.data1, .velocity = amount, .note_id = kNoNoteId};
      return event;
    case MidiStatus::Controller: return controller(message.data1, message.data2);
    // Pressure has a single data byte, so the second value stays 0.
    case MidiStatus::ChannelPressure: return controller(MidiController::kPressure, message.data1);
    case MidiStatus::PitchBend: return controller(MidiController::kBend, message.data1, message.data2);
    default: return std::nullopt;
  }
}

}  // namespace

void SendMidi(MidiOutput& messages, int blockStart, v3_event_list** events) {
  if (!events) return;
  // An insertion sort keeps the order of equals and needs no memory.
  for (MidiMessage* next = messages.begin(); next != messages.end(); ++next)
    std::rotate(std::ranges::upper_bound(messages.begin(), next, next->offset, {}, &MidiMessage::offset), next,
                next + 1);
  for (const MidiMessage& message : messages) {
    if (std::optional<v3_event> event = ToEvent(message)) {
      // Message offsets count from the block, event offsets from the process call: offset 10 in a
      // block that began at 1024 becomes 1034.
      event->sample_offset = blockStart + message.offset;
      Call(events, &v3_event_list::add_event, &*event);
    }
  }
}

}  // namespace vst3
