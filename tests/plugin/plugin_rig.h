#pragma once

#include <string>

#include "files/audio/stream_sample.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"

namespace test {

/// The whole plug-in under a host, with a way to its parts. Its pitch does not drift.
struct PluginRig : TestHost {
  explicit PluginRig(HostOptions options = {}) : TestHost(MakePlug, options) { Set(kUniDrift, 0); }

  Ostralune& Plug() { return Instance<Ostralune>(); }
  Performance& Player() { return Plug().GetPerformance(); }
  const kvnode::PerformanceState& Live() { return Plug().Engine().Params().performance; }
  int Voices() { return Plug().Engine().Readouts().soundingVoices; }

  /// Long enough for released notes of the default sound to end.
  void RingOut() { RenderSeconds(1); }

  /// Renders, and gives what came out of the MIDI output as in "+60@10 -60@99 cc123@99", offset 0 left out.
  std::string Sent(int frames = 256) {
    Set(kMidiOut, 1);
    midiOut.clear();
    Render(frames);
    std::string text;
    for (const MidiMessage& message : midiOut) {
      if (!text.empty()) text += ' ';
      text += message.Kind() == MidiStatus::Controller ? "cc" : message.IsKeyDown() ? "+" : "-";
      text += std::to_string(message.data1);
      if (message.offset != 0) text += '@' + std::to_string(message.offset);
    }
    return text;
  }

  void SendRpn(int number, int value, int channel = 0) {
    Controller(101, 0, 0, channel);
    Controller(100, number, 0, channel);
    Controller(6, value, 0, channel);
  }

  /// The values that the host was given for a parameter.
  std::vector<double> Reported(ParamId id) {
    std::vector<double> values;
    for (const HostEdit& edit : Context().edits)
      if (edit.kind == HostEdit::kPerform && edit.id == static_cast<v3_param_id>(id)) values.push_back(edit.normalized);
    return values;
  }
};

/// A zone that plays the file at `path` from disk; without a stream when the file cannot be opened.
inline kvnode::Zone StreamedZone(const std::string& path, double sampleRate) {
  kvnode::Zone zone;
  if (const auto stream = kvnode::StreamSample::Open(path)) {
    zone.streamSample = *stream;
    zone.sample = (*stream)->Head();
  }
  zone.sampleRate = sampleRate;
  return zone;
}

}  // namespace test
