#include "app/midi_receiver.h"

#include <utility>

#include "app/app_settings.h"

namespace app {
namespace {

constexpr int kAllNotesOff = 123, kResetAllControllers = 121;

}  // namespace

bool MidiReceiver::Select(DeviceSystem& devices, const std::string& name) {
  // The keys that are down on the old port, or on one that stopped with its server, will never be heard to come up.
  const bool reset = std::exchange(selected_, name) != name || PortLost();
  port_.reset();
  if (reset) QueueReset();
  if (name == kMidiOff) return true;
  port_ = devices.OpenMidiInput(name, [this](std::span<const std::uint8_t> bytes) { Receive(bytes); });
  if (port_) return true;
  selected_ = kMidiOff;
  if (!reset) QueueReset();
  return false;
}

void MidiReceiver::QueueReset() {
  for (int channel = 0; channel < kMidiChannels; ++channel)
    for (const int controller : {kAllNotesOff, kResetAllControllers})
      if (!queue_.Push(MidiMessage::Make(MidiStatus::Controller, channel, controller))) overflowed_ = true;
}

void MidiReceiver::Receive(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > 3) return;
  const auto data = [&](size_t index) { return index < bytes.size() ? bytes[index] : 0; };
  const auto message = MidiMessage::Make(static_cast<MidiStatus>(bytes[0] & 0xF0), bytes[0], data(1), data(2));
  // The synthesizer reads no system message.
  if (message.Kind() < MidiStatus::NoteOff || message.Kind() == MidiStatus::System) return;
  const int channel = channel_;
  if (channel != 0 && message.Channel() + 1 != channel) return;
  if (!queue_.Push(message)) overflowed_ = true;
}

void MidiReceiver::Take(Batch& batch) {
  batch.Clear();
  for (MidiMessage message; !batch.Full() && queue_.Pop(message);) batch.Add(message);
  // Note-offs may be among what was dropped.
  if (overflowed_ && !batch.Full() && overflowed_.Exchange(false)) QueueReset();
}

}  // namespace app
