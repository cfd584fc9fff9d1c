#pragma once

#include "engine/arp/arp_stage.h"
#include "model/params/param_values.h"
#include "plugin/host/midi_message.h"
#include "plugin/midi/chord_player.h"
#include "plugin/midi/drone.h"
#include "plugin/midi/key_state.h"

/// Takes each key through the scale, and then to the arpeggiators or, with its chord, to the engine.
class Keyboard {
 public:
  Keyboard(const ParamValues& values, kvnode::Engine& engine, kvnode::ArpStage& arps, const Drone& drone)
      : values_(values), engine_(engine), arps_(arps), drone_(drone), chords_(engine) {}

  // Any thread.
  const KeyState& Keys() const { return keys_; }
  const LastNoteReadout& LastNote() const { return lastNote_; }

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { sampleRate_ = sampleRate; }

  // Audio thread.
  void NoteOn(const MidiMessage& message, bool perNoteExpression);
  void NoteOff(const MidiMessage& message);
  /// Ends the notes of the keys that are down, and has the arpeggiators hold those keys.
  void HandOverToArpeggiators();
  /// Ends their notes when "Voice Mode" has changed, as the voices do.
  void FollowVoiceMode();
  /// For when the engine has ended every note by itself.
  void Forget();

 private:
  int NoteOf(int key) const;
  void PublishLastNote(const KeyPress& press);

  const ParamValues& values_;
  kvnode::Engine& engine_;
  kvnode::ArpStage& arps_;
  const Drone& drone_;
  KeyState keys_;
  ChordPlayer chords_;
  LastNoteReadout lastNote_;
  double sampleRate_ = 44100;
  int voiceMode_ = 0;
};
