/*
 * Passes MIDI messages from the audio thread to the output port through a lock-free queue and a
 * semaphore. The worker drains the queue under the mutex that also guards changes of port, a lock
 * that queueing does without.
 */
#include "app/midi_sender.h"

#include "app/app_settings.h"

namespace app {

// Joining before the last drain leaves one consumer, and what was queued still goes out.
MidiSender::~MidiSender() {
  ending_ = true;
  wake_.Release(1);
  thread_.join();
  SendQueued();
}

bool MidiSender::Select(DeviceSystem& devices, const std::string& name) {
  const std::lock_guard lock(portMutex_);
  port_.reset();
  if (name != kMidiOff) port_ = devices.OpenMidiOutput(name);
  portOpen_ = port_ != nullptr;
  return port_ || name == kMidiOff;
}

bool MidiSender::PortLost() {
  const std::lock_guard lock(portMutex_);
  return port_ && port_->Lost();
}

void MidiSender::Send(std::span<const MidiMessage> messages) {
  if (messages.empty() || !portOpen_) return;
  for (const MidiMessage& message : messages) queue_.Push(message);
  wake_.Release(1);
}

void MidiSender::Run() {
  for (wake_.Acquire(); !ending_; wake_.Acquire()) SendQueued();
}

void MidiSender::SendQueued() {
  for (MidiMessage message; queue_.Pop(message);) {
    const std::uint8_t bytes[] = {message.status, message.data1, message.data2};
    // These two kinds carry a single data byte.
    const bool isShort = message.Kind() == MidiStatus::ProgramChange || message.Kind() == MidiStatus::ChannelPressure;
    const std::lock_guard lock(portMutex_);
    if (port_) port_->Send({bytes, isShort ? 2u : 3u});
  }
}

}  // namespace app
