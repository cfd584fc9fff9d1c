#pragma once

#include <array>
#include <span>

#include "base/fixed_vector.h"
#include "vst3/abi.h"
#include "vst3/midi_controllers.h"

namespace vst3 {

/// Turns the events and the controller queues of one process call back into one stream of MIDI. Audio thread.
///
/// The queues do not say in which order the messages of one sample were played, so those are put in the order that
/// makes sense: controllers before notes, and a parameter number before its data.
class MidiInput {
 public:
  void Begin(int frames);
  void AddController(MidiController controller, v3_param_value_queue** queue);
  void AddEvents(v3_event_list** events);
  /// Everything added since `Begin`, in time order.
  std::span<MidiMessage> Finish();

 private:
  static constexpr int kCapacity = 8192;
  /// Held back for what ends notes, so that a flood of messages leaves none hanging.
  static constexpr int kReserve = 2048;

  struct Entry {
    MidiMessage message;
    int rank;  ///< Among the messages of one sample.
    int arrival;
  };

  int InsideBlock(int offset) const { return std::clamp(offset, 0, lastOffset_); }
  void Add(const MidiMessage& message, int rank, bool essential);

  FixedVector<Entry, kCapacity> entries_;
  std::array<MidiMessage, kCapacity> messages_;
  int lastOffset_ = 0;
};

}  // namespace vst3
