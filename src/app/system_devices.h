/*
 * Holds no fields: audio goes through RtAudio, with JACK on its own driver outside Windows, and
 * MIDI through RtMidi; an opening call returns null when nothing matches.
 */
#pragma once

#include "app/devices.h"

namespace app {

/// The real devices, through RtAudio and RtMidi.
class SystemDevices final : public DeviceSystem {
 public:
  std::vector<AudioDriverInfo> AudioDrivers() override;
  std::unique_ptr<AudioDriver> OpenAudioDriver(int id) override;

  std::vector<std::string> MidiPorts(Direction direction) override;
  std::unique_ptr<MidiInPort> OpenMidiInput(const std::string& name, MidiCallback callback) override;
  std::unique_ptr<MidiOutPort> OpenMidiOutput(const std::string& name) override;
};

}  // namespace app
