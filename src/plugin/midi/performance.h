#pragma once

#include "engine/arp/arp_engine_sink.h"
#include "engine/arp/arp_key_switches.h"
#include "plugin/midi/controllers.h"
#include "plugin/midi/keyboard.h"
#include "plugin/midi/tone_pads.h"

/// Turns what the player does into the engine's events: keys, chords, arpeggios, controllers, the drone and the
/// chakra tones. Each sub-block runs `BeginSubBlock`, `HandleMidiMsg` for its messages, and `RunArpeggiators`.
class Performance {
 public:
  /// All three must outlive it.
  Performance(Plugin& plugin, kvnode::Engine& engine, PendingParams& pending);

  // Any thread; each of these says who may do what with it.
  ArpTracks& Arps() { return arpTracks_; }
  RemoteActions& Actions() { return actions_; }
  MidiLearn& Learn() { return learn_; }
  Controllers& GetControllers() { return controllers_; }
  Drone& GetDrone() { return drone_; }
  TonePads& Pads() { return pads_; }
  const KeyState& Keys() const { return keyboard_.Keys(); }
  const LastNoteReadout& LastNote() const { return keyboard_.LastNote(); }

  // Any thread.
  /// The held keys and the drone's.
  KeySet KeysToShow() const;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread, or the set-up thread while audio is stopped.
  /// To go with the engine's "all sound off", after which `PressHeldPedals` follows. What switches hold, the pedals,
  /// the pads and the drone, may be kept.
  void ForgetNotes(bool keepPedalsAndPads);
  /// Also sounds a kept drone again.
  void PressHeldPedals();

  // Audio thread.
  void BeginSubBlock(int frames);
  /// True when the key selects a pattern, and is not to be played.
  bool HandleTriggerKeys(int key, bool down);
  /// Its offset counts from the start of the sub-block.
  void HandleMidiMsg(const MidiMessage& message);
  void RunArpeggiators(int frames, const TimeInfo& time) { arps_.Process(frames, time); }
  bool HasArpeggiatorNotes() const { return arps_.HasNotes(); }

 private:
  void HandleKey(const MidiMessage& message);
  void HandleController(const MidiMessage& message);
  void ClearNoteState(int offset, bool keepsDrone = false);
  void UpdatePads(int offset);

  const ParamValues& values_;
  kvnode::Engine& engine_;
  ArpTracks arpTracks_;
  kvnode::ArpEngineSink arpSink_;
  kvnode::ArpStage arps_;
  kvnode::ArpKeySwitches keySwitches_;
  RemoteActions actions_;
  MidiLearn learn_;
  ChannelSetup channels_;
  Controllers controllers_;
  Drone drone_;
  TonePads pads_;
  Keyboard keyboard_;
  double sampleRate_ = 44100;
  double seconds_ = 0;  ///< Of audio so far.
};
