#pragma once

#include "app/app_settings.h"
#include "app/audio_stream.h"
#include "app/notices.h"
#include "app/sound_keeper.h"

namespace app {

/// Owns the synthesizer and drives it as a plug-in host would, through the devices that the settings name. Window
/// thread.
class AppHost final : public Host {
 public:
  struct Options {
    PluginMaker makePlugin = nullptr;
    /// Empty keeps the settings in memory.
    std::string settingsPath;
    /// No device is listed or opened.
    bool noIo = false;
    /// The sound is restored from here at the start, kept here a few seconds after each change and at the end; empty
    /// for none of these.
    std::string soundPath = {};
  };

  /// Reads the settings and opens the MIDI ports; the sound starts with `TryToChangeAudio`. `devices` outlives it.
  AppHost(DeviceSystem& devices, Options options);
  ~AppHost() override;

  /// Shows a message box. It may run a message loop, and call `Tick` from there.
  std::function<void(const Notice&)> onNotice = [](const Notice&) {};

  Plugin& GetPlugin() { return *plugin_; }
  /// Every `kIdleInterval`.
  void Tick();

  /// Changes take effect through the calls below.
  AppSettings& Settings() { return settings_; }
  void WriteSettings() const;

  const std::vector<AudioDriverInfo>& AudioDrivers() const { return drivers_; }
  const AudioDeviceLists& AudioDevices() const { return stream_.Devices(); }
  void ProbeAudioIO() { stream_.Probe(); }
  /// Ends the stream, and takes up the driver of the settings with its devices.
  void CreateAudioApi();
  /// Starts the stream anew with the settings, on the default device where a named one is missing. Tells the user when
  /// that fails.
  bool TryToChangeAudio();
  /// A stream is running, and with the settings as they are now.
  bool AudioIsCurrent() const { return stream_.IsRunning() && AudioSettingsEqual(streamSettings_, settings_); }

  /// `kMidiOff` and the names of the ports; nothing at all without devices.
  std::vector<std::string> MidiPortNames(Direction direction);
  /// Opens the port of the settings, or turns that direction off when it is missing.
  void SelectMidiDevice(Direction direction);
  /// The open port stopped with its server, and must be opened anew to work again.
  bool MidiPortLost(Direction direction) {
    return direction == Direction::Input ? midiIn_.PortLost() : midiOut_.PortLost();
  }
  void SetMidiInputChannel(int channel);

  /// The window counts what the user did in it: clicks, keys and drops. What changes the sound among them is kept.
  void NoteWindowActions(std::uint64_t count) { windowActions_ = count; }

  std::string Name() const override { return "standalone"; }
  bool IsStandalone() const override { return true; }
  void MarkProjectChanged() override { ++projectChanges_; }

 private:
  void ReadSettings();
  void RestoreSound();
  std::uint64_t SoundRevision() { return plugin_->StateRevision() + projectChanges_ + windowActions_; }
  void ChooseFirstWorkingDriver();
  std::optional<StreamRequest> ResolveDevices();

  DeviceSystem& devices_;
  const Options options_;
  const std::vector<AudioDriverInfo> drivers_;
  AppSettings settings_, streamSettings_;
  bool ticking_ = false;
  std::optional<Notice> pendingNotice_;  // from before anyone could be told
  std::uint64_t projectChanges_ = 0, windowActions_ = 0;
  // Each ends before those it calls into.
  std::unique_ptr<Plugin> plugin_;
  MidiReceiver midiIn_;
  MidiSender midiOut_;
  AudioPlayer player_;
  AudioStream stream_;
  SoundKeeper keeper_;
};

/// The place of the device with that name in a list, or -1. The settings file keeps no white space around a name.
int IndexOfDevice(const std::vector<AudioDevice>& devices, const std::string& name);

/// settings.ini in the user's folder for such files; empty when there is no such folder.
std::string DefaultSettingsPath();
/// The file beside it that keeps the sound from one run of the program to the next.
std::string DefaultSoundPath();

}  // namespace app
