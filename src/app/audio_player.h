#pragma once

#include <atomic>

#include "app/midi_receiver.h"
#include "app/midi_sender.h"
#include "plugin/host/plugin.h"

namespace app {

/// Fills a device's buffers from the synthesizer, fading the first one in and the last one out.
class AudioPlayer {
 public:
  AudioPlayer(Plugin& plugin, MidiReceiver& midiIn, MidiSender& midiOut)
      : plugin_(plugin), receiver_(midiIn), sender_(midiOut) {}

  // Window thread.
  /// With no stream running.
  void Prepare(int sampleRate, bool withInput);
  /// Returns when the sound has faded out, or after half a second if the device has stalled. Silence follows.
  void FadeOut();

  // Audio thread.
  void Render(kvnode::StereoSpan input, kvnode::StereoSpan output);

 private:
  void RenderSubBlock(kvnode::StereoSpan input, kvnode::StereoSpan output, int start);

  Plugin& plugin_;
  MidiReceiver& receiver_;
  MidiSender& sender_;
  std::atomic<bool> stopRequested_ = false, stopAcknowledged_ = false;
  bool firstBuffer_ = true;
  MidiReceiver::Batch midiIn_;
  MidiOutput midiOut_;
};

}  // namespace app
