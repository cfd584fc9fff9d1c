#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "app/devices.h"
#include "base/lock_free_queue.h"
#include "platform/semaphore.h"
#include "plugin/host/midi_message.h"

namespace app {

/// Holds the output port. Sending may wait, so a thread of its own does it for the audio thread.
class MidiSender {
 public:
  // Window thread.
  MidiSender() : thread_([this] { Run(); }) {}
  ~MidiSender();
  /// Closes the port and opens the one named, or none for `kMidiOff`. False when it cannot be had.
  bool Select(DeviceSystem& devices, const std::string& name);
  /// The port stopped with its server.
  bool PortLost();

  // Audio thread.
  void Send(std::span<const MidiMessage> messages);

 private:
  static constexpr size_t kQueueSize = 4096;

  void Run();
  void SendQueued();

  LockFreeQueue<MidiMessage, kQueueSize> queue_;
  platform::Semaphore wake_;
  std::atomic<bool> portOpen_ = false, ending_ = false;
  std::mutex portMutex_;
  std::unique_ptr<MidiOutPort> port_;
  std::thread thread_;
};

}  // namespace app
