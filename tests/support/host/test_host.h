#pragma once

#include <map>

#include "plugin/host/plugin.h"
#include "support/host/host_objects.h"
#include "support/host/module.h"
#include "support/measure.h"

namespace test {

struct StereoAudio {
  Signal left, right;

  bool operator==(const StereoAudio&) const = default;
};

struct HostOptions {
  double sampleRate = kRate;
  int blockFrames = 256;
  bool input = false;
  bool doubles = false;
  bool offline = false;
  /// Without one the plug-in ticks by the wall clock; with one, only when the test says so.
  bool runLoop = true;
  bool activate = true;
};

/// Drives one instance through the VST 3 interface, as a host would. Parameter values are plain ones.
class TestHost {
 public:
  /// An instance of the built module.
  explicit TestHost(HostOptions options = {});
  /// An instance of the code that is linked into the test, as in `TestHost host(MakePlug)`. `Instance` reaches it.
  explicit TestHost(PluginMaker make, HostOptions options = {});
  ~TestHost();

  template <class Type = Plugin>
  Type& Instance() {
    return static_cast<Type&>(*instance_);
  }

  /// Deactivates, sets up again and activates.
  void Restart(HostOptions options);

  /// Automates the parameter at the start of the next block.
  void Set(ParamId id, double value);
  void Set(std::initializer_list<std::pair<ParamId, double>> values);
  double Get(ParamId id);
  std::string Text(ParamId id);

  // Offsets count from the start of the next `Render`, and may lie beyond its end.
  void Send(const MidiMessage& message);
  void NoteOn(int note, int velocity = 100, int offset = 0, int channel = 0);
  void NoteOff(int note, int offset = 0, int channel = 0);
  void Controller(int number, int value, int offset = 0, int channel = 0);
  /// -8192..8191.
  void Bend(int amount, int offset = 0, int channel = 0);

  /// Renders in blocks of the set size, with no idle tick. The input, which serves both channels unless a right one is
  /// given, is silent after its end. It lies in the output's buffers, as in many hosts.
  StereoAudio Render(int frames, SignalView inputLeft = {}, SignalView inputRight = {});
  StereoAudio RenderSeconds(double seconds) { return Render(static_cast<int>(seconds * options_.sampleRate + 0.5)); }
  /// Holds a note, releases it and renders on.
  StereoAudio Play(int note, double heldSeconds, double tailSeconds = 0, int velocity = 100);
  /// A process call without audio, which delivers what was set and sent.
  void Flush();
  /// Idle ticks, each followed by a flush.
  void Idle(int ticks = 1);

  /// Empty when the plug-in refuses.
  Bytes Save();
  bool Restore(ByteSpan state);
  int Latency();

  // For tests of the interface itself.
  const vst3::Ref<v3_component>& Component() const { return component_; }
  const vst3::Ref<v3_audio_processor>& Processor() const { return processor_; }
  const vst3::Ref<v3_edit_controller>& EditController() const { return controller_; }
  HostContext& Context() { return context_; }

  /// The transport, which moves on with the audio while it is running.
  TimeInfo time = {.samplePos = 0, .ppqPos = 0, .lastBar = 0};
  /// Everything that the plug-in sent, with offsets from the start of the `Render` in which it came.
  std::vector<MidiMessage> midiOut;

 private:
  void Open(const vst3::Ref<v3_plugin_factory>& factory);
  void QueueDueMidi(int frames);
  template <class Sample>
  void RenderBlock(StereoAudio& audio, int start, int frames);
  void Process(v3_process_data data, int start);

  HostOptions options_;
  std::unique_ptr<Module> module_;
  HostContext context_;
  Plugin* instance_ = nullptr;
  vst3::Ref<v3_component> component_;
  vst3::Ref<v3_audio_processor> processor_;
  vst3::Ref<v3_edit_controller> controller_;
  std::int64_t now_ = 0;
  std::multimap<std::int64_t, MidiMessage> scheduled_;
  ParamChanges paramsIn_, paramsOut_{kNumParams};
  EventList eventsIn_, eventsOut_;
};

}  // namespace test
