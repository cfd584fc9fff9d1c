#pragma once

#include "app/app_host.h"

namespace app {

enum class FormList {
  Driver,
  InputDevice,
  OutputDevice,
  BufferSize,
  SampleRate,
  InputLeft,
  InputRight,
  OutputLeft,
  OutputRight,
  MidiInput,
  MidiOutput,
  MidiInputChannel,
  MidiOutputChannel
};

struct ListContents {
  std::vector<std::string> entries;
  int selected = -1;  ///< -1 when the setting is not among the entries.

  bool operator==(const ListContents&) const = default;
};

/// What the preferences dialog shows and does, from its opening to its `Ok` or `Cancel`. It edits the host's settings
/// in place: MIDI choices work at once, audio choices with `Apply` or `Ok`.
class PreferencesForm {
 public:
  explicit PreferencesForm(AppHost& host);

  ListContents Contents(FormList list) const;
  /// Any list may read differently afterwards.
  void Select(FormList list, int index);

  void Apply() { host_.TryToChangeAudio(); }
  void Ok();
  /// Goes back to the settings from before the dialog, also after an `Apply`.
  void Cancel();

 private:
  const std::vector<AudioDevice>& Devices(Direction direction) const;
  /// The one of the settings, else the first; null when there is none.
  const AudioDevice* ShownDevice(Direction direction) const;
  ListContents DriverList() const;
  ListContents DeviceList(Direction direction) const;
  ListContents ChannelList(Direction direction, int ChannelPair::*side) const;
  std::vector<int> SampleRates() const;
  void SelectDriver(int id);
  void SelectMidiPort(Direction direction, const std::string& name);

  AppHost& host_;
  AppSettings& settings_;
  AppSettings saved_;
  std::vector<std::string> midiInputs_, midiOutputs_;
};

}  // namespace app
