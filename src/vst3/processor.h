#pragma once

#include <array>

#include "base/realtime_checks.h"
#include "vst3/host_link.h"
#include "vst3/midi_input.h"

namespace vst3 {

/// The audio side: turns whatever a host calls with into well-formed blocks for the plug-in.
class Processor {
 public:
  Processor(HostLink& link, Unknown& identity);

  Facet* FindInterface(const v3_tuid iid);

  // Main thread, audio stopped.
  void SetActive(bool active);
  void SetInputActive(bool active) { inputActive_ = active; }

 private:
  using Channel = std::array<float, kMaxBlockFrames>;

  v3_result SetBusArrangements(v3_speaker_arrangement* inputs, int32_t inputCount, v3_speaker_arrangement* outputs,
                               int32_t outputCount);
  v3_result GetBusArrangement(int32_t direction, int32_t index, v3_speaker_arrangement* arrangement);
  v3_result CanProcessSampleSize(int32_t size);
  uint32_t GetLatencySamples() { return link_.TellLatency(); }
  v3_result SetupProcessing(v3_process_setup* setup);
  v3_result SetProcessing(v3_bool processing);
  v3_result Process(v3_process_data* data);
  /// The process call's work, which the real-time sanitizer watches.
  v3_result ProcessInTime(v3_process_data& data) OSTRALUNE_NONBLOCKING;

  void Reset();
  bool HasInput() const { return inputActive_ && inputArranged_; }
  void ReadParamChanges(v3_param_changes** changes);
  template <class Sample>
  void Render(const v3_process_data& data, std::span<MidiMessage> midi);

  static const Table<v3_audio_processor> kTable;

  HostLink& link_;
  Facet facet_, requirementsFacet_;
  ProcessSetup setup_;
  Relaxed<bool> inputActive_ = false, inputArranged_ = true, offline_ = false;
  /// Held by a reset, so that a host that processes meanwhile gets silence.
  std::mutex resetMutex_;
  bool ready_ = false;
  /// The set-up was reset since the last activation, for the inputs that it knew.
  bool setUpSinceActive_ = false;
  MidiInput midiIn_;
  MidiOutput midiOut_;
  std::array<Channel, 2> input_, output_;
};

}  // namespace vst3
