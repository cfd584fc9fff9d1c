#pragma once

#include <array>
#include <cstdint>

#include "plugin/midi/channel_setup.h"
#include "plugin/midi/midi_learn.h"
#include "plugin/midi/pedals.h"

/// Everything that is played beside the keys: controllers, pedals, bend and pressure, for the whole keyboard or, under
/// MPE, for single notes.
class Controllers {
 public:
  Controllers(kvnode::Engine& engine, ChannelSetup& channels, MidiLearn& learn)
      : engine_(engine), channels_(channels), learn_(learn), pedals_(engine) {}

  // Any thread.
  /// Mirrors the mod wheel and the pitch bend.
  void SetInvertWheels(bool invert) { invertWheels_ = invert; }
  bool InvertsWheels() const { return invertWheels_; }
  /// The wheels as last played, before any inversion, for the editor's wheels to show: -1..1 and 0..1.
  float ShownBend() const { return shownBend_; }
  float ShownModWheel() const { return shownModWheel_; }

  // Audio thread.
  /// `seconds` is on any steady clock.
  void HandleController(const MidiMessage& message, double seconds);
  void HandlePitchBend(const MidiMessage& message);
  void HandleChannelPressure(const MidiMessage& message);
  void HandlePolyPressure(const MidiMessage& message);
  /// A key that goes up no longer presses.
  void ReleaseKeyPressure(int key, int offset);
  void ClearPressure(int offset);
  Pedals& GetPedals() { return pedals_; }

 private:
  void RunFunction(int controller, int value, int offset);
  void ResetAll(int offset);
  void SetNotePressure(int channel, int value, int offset);
  void SetNoteSlide(int channel, int value, int offset);
  void SetKeyPressure(int key, int value, int offset);

  kvnode::Engine& engine_;
  ChannelSetup& channels_;
  MidiLearn& learn_;
  Pedals pedals_;
  std::array<uint8_t, kvnode::kMidiNoteCount> keyPressure_{};
  Relaxed<bool> invertWheels_;
  Relaxed<float> shownBend_{0}, shownModWheel_{0};
};
