#pragma once

#include "app/devices.h"
#include "base/fixed_vector.h"
#include "base/lock_free_queue.h"
#include "base/relaxed.h"
#include "plugin/host/midi_message.h"

namespace app {

/// Holds the input port, and keeps its channel messages until the audio thread takes them.
class MidiReceiver {
 public:
  /// What one sub-block takes; the rest waits for the next.
  using Batch = FixedVector<MidiMessage, 256>;

  // Window thread.
  /// Closes the port and opens the one named, or none for `kMidiOff`. False when it cannot be had.
  bool Select(DeviceSystem& devices, const std::string& name);
  /// Only this channel passes: 1..16, or 0 for all.
  void SetChannel(int channel) { channel_ = channel; }
  /// The port stopped with its server.
  bool PortLost() const { return port_ && port_->Lost(); }

  // Audio thread.
  void Take(Batch& batch);

 private:
  static constexpr size_t kQueueSize = 4096;

  void Receive(std::span<const std::uint8_t> bytes);
  void QueueReset();

  LockFreeQueue<MidiMessage, kQueueSize> queue_;
  Relaxed<int> channel_ = 0;
  Relaxed<bool> overflowed_ = false;
  std::string selected_;
  std::unique_ptr<MidiInPort> port_;
};

}  // namespace app
