#include "app/app_host.h"

#include "base/product.h"
#include "base/scope_guard.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/user_folders.h"

namespace app {
namespace {

constexpr char kLastSoundFile[] = "last-sound.state";
constexpr char kUnreadableSuffix[] = ".unreadable";

/// The device of that name or else the default one, whose name then becomes the current one; null when there is
/// neither.
const AudioDevice* ResolveDevice(const std::vector<AudioDevice>& devices, DeviceChoice& choice, bool& usedDefault) {
  if (const int index = IndexOfDevice(devices, choice.current); index >= 0) return &devices[index];
  const auto fallback = std::ranges::find_if(devices, &AudioDevice::isDefault);
  if (fallback == devices.end()) return nullptr;
  choice.current = fallback->name;
  usedDefault = true;
  return &*fallback;
}

StreamRequest::End StreamEnd(const AudioDevice& device, ChannelPair channels) {
  return {device.id, std::clamp(channels.left, 1, std::max(device.channels - 1, 1)) - 1};
}

}  // namespace

int IndexOfDevice(const std::vector<AudioDevice>& devices, const std::string& name) {
  const auto found =
      std::ranges::find(devices, Trim(name), [](const AudioDevice& device) { return Trim(device.name); });
  return found == devices.end() ? -1 : static_cast<int>(found - devices.begin());
}

std::string DefaultSettingsPath() {
  const std::string folder = platform::SettingsFolder();
  return folder.empty() ? folder : folder + "/" + product::kName + "/settings.ini";
}

std::string DefaultSoundPath() {
  const std::string folder = platform::SettingsFolder();
  return folder.empty() ? folder : folder + "/" + product::kName + "/" + kLastSoundFile;
}

AppHost::AppHost(DeviceSystem& devices, Options options)
    : devices_(devices),
      options_(std::move(options)),
      drivers_(devices.AudioDrivers()),
      plugin_(CreatePluginInstance(options_.makePlugin, *this)),
      player_(*plugin_, midiIn_, midiOut_),
      stream_(player_),
      keeper_(options_.soundPath, [this] { return plugin_->SerializeState(); }) {
  ReadSettings();
  CreateAudioApi();
  ChooseFirstWorkingDriver();
  SetMidiInputChannel(settings_.midiInputChannel);
  SelectMidiDevice(Direction::Input);
  SelectMidiDevice(Direction::Output);
  // The editor needs a prepared synthesizer even if no stream ever starts.
  player_.Prepare(settings_.sampleRate, false);
  plugin_->OnActivate(true);
  RestoreSound();
  keeper_.Settle(SoundRevision());
}

AppHost::~AppHost() {
  keeper_.WriteNow();
  stream_.Close();
  plugin_->OnActivate(false);
}

void AppHost::Tick() {
  if (!ticking_) {
    const ScopedValue ticking(ticking_, true);
    try {
      plugin_->OnIdle();
    } catch (const std::exception&) {
      // Not worth the user's unsaved sound; the next tick carries on with what is left.
    }
  }
  keeper_.Follow(SoundRevision());
  if (pendingNotice_) onNotice(*std::exchange(pendingNotice_, std::nullopt));
  if (const auto cause = stream_.TakeFailure()) onNotice(AudioStoppedNotice(*cause));
}

// A sound that cannot be read leaves the synthesizer as it was made: Init.
void AppHost::RestoreSound() {
  if (options_.soundPath.empty() || platform::IsMissing(options_.soundPath)) return;
  const Result<Bytes> file = platform::ReadFile(options_.soundPath);
  if (file && plugin_->UnserializeState(*file)) return;
  // A newer version may read it, or the user mend it, so the end of this run does not write over it.
  const std::string aside = options_.soundPath + kUnreadableSuffix;
  std::error_code failed;
  std::filesystem::rename(platform::ToPath(options_.soundPath), platform::ToPath(aside), failed);
  pendingNotice_ = SoundNotRestoredNotice(failed ? std::string() : aside);
}

void AppHost::ReadSettings() {
  // The folder is the program's own, where a save of the settings that was killed leaves its temporary file.
  if (!options_.settingsPath.empty())
    platform::RemoveStaleTemporaryFiles(platform::FromPath(platform::ToPath(options_.settingsPath).parent_path()));
  const Result<Bytes> file = platform::ReadFile(options_.settingsPath);
  if (file) {
    std::vector<int> ids;
    for (const AudioDriverInfo& driver : drivers_) ids.push_back(driver.id);
    settings_ = ParseSettings(AsText(*file), ids);
  }
  if (file || platform::IsMissing(options_.settingsPath)) WriteSettings();
}

void AppHost::WriteSettings() const {
  if (options_.settingsPath.empty()) return;
  // After a failure the program goes on with the settings in memory.
  std::error_code ignored;
  std::filesystem::create_directories(platform::ToPath(options_.settingsPath).parent_path(), ignored);
  (void)platform::WriteFileSafely(options_.settingsPath, AsBytes(FormatSettings(settings_)));
}

void AppHost::CreateAudioApi() {
  stream_.SetDriver(nullptr);
  if (!options_.noIo) stream_.SetDriver(devices_.OpenAudioDriver(settings_.driver));
}

// Until a device has been chosen or found, whichever driver can play is the right one.
void AppHost::ChooseFirstWorkingDriver() {
  if (options_.noIo || settings_.output.current != kDefaultDevice || !AudioDevices().outputs.empty()) return;
  const int stored = settings_.driver;
  for (const AudioDriverInfo& driver : drivers_) {
    if (driver.id == stored) continue;
    settings_.driver = driver.id;
    CreateAudioApi();
    if (!AudioDevices().outputs.empty()) return;
  }
  settings_.driver = stored;
  CreateAudioApi();
}

bool AppHost::TryToChangeAudio() {
  if (options_.noIo) return true;
  stream_.Close();
  stream_.Probe();
  const std::optional<StreamRequest> request = ResolveDevices();
  const std::optional<int> bufferFrames = request ? stream_.Start(*request) : std::nullopt;
  if (!bufferFrames) {
    onNotice(request ? AudioStartFailedNotice() : NoAudioDeviceNotice());
    return false;
  }
  settings_.bufferFrames = *bufferFrames;
  streamSettings_ = settings_;
  return true;
}

std::optional<StreamRequest> AppHost::ResolveDevices() {
  bool usedDefault = false;
  const AudioDevice* input = ResolveDevice(AudioDevices().inputs, settings_.input, usedDefault);
  const AudioDevice* output = ResolveDevice(AudioDevices().outputs, settings_.output, usedDefault);
  if (output && output->rateIsFixed && !output->sampleRates.empty()) settings_.sampleRate = output->sampleRates.front();
  if (usedDefault) WriteSettings();
  if (!output) return std::nullopt;
  return StreamRequest{.output = StreamEnd(*output, settings_.outputChannels),
                       .input = input ? std::optional(StreamEnd(*input, settings_.inputChannels)) : std::nullopt,
                       .sampleRate = settings_.sampleRate,
                       .bufferFrames = settings_.bufferFrames};
}

std::vector<std::string> AppHost::MidiPortNames(Direction direction) {
  if (options_.noIo) return {};
  std::vector<std::string> names = devices_.MidiPorts(direction);
  names.insert(names.begin(), kMidiOff);
  return names;
}

void AppHost::SelectMidiDevice(Direction direction) {
  if (options_.noIo) return;
  const bool input = direction == Direction::Input;
  std::string& name = (input ? settings_.midiInput : settings_.midiOutput).current;
  if (input ? midiIn_.Select(devices_, name) : midiOut_.Select(devices_, name)) return;
  name = kMidiOff;
  WriteSettings();
}

void AppHost::SetMidiInputChannel(int channel) {
  settings_.midiInputChannel = channel;
  midiIn_.SetChannel(channel);
}

}  // namespace app
