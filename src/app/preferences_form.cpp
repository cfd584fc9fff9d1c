/*
 * Turns the host's settings and device lists into the contents of the dialog's lists, and a chosen
 * index back into a setting. Audio lists are worked out anew on each call, so a new driver or
 * device shows in the lists that depend on it, while the MIDI port names are read once, when the
 * form is made. Audio edits wait in the settings until the host is asked to change the audio; MIDI
 * port choices also go to the host at once. A copy of the settings lets a cancel go back.
 */
#include "app/preferences_form.h"

#include <utility>

namespace app {
namespace {

constexpr int kBufferSizes[] = {64, 128, 192, 256, 512, 1024, 2048, 4096, 8192};

// Marks the first entry equal to the current name, so of two devices with the same name the first
// is shown as selected. A name that is not there gives -1.
ListContents NameList(std::vector<std::string> names, const std::string& current) {
  const auto found = std::ranges::find(names, current);
  const int selected = found == names.end() ? -1 : static_cast<int>(found - names.begin());
  return {std::move(names), selected};
}

// Compares as text: a buffer of 256 frames selects index 3 of the sizes above, while 300 is not
// among them and gives -1.
ListContents NumberList(std::span<const int> numbers, int current) {
  std::vector<std::string> texts;
  for (const int number : numbers) texts.push_back(std::to_string(number));
  return NameList(std::move(texts), std::to_string(current));
}

std::vector<std::string> OneTo(int last) {
  std::vector<std::string> texts;
  for (int number = 1; number <= last; ++number) texts.push_back(std::to_string(number));
  return texts;
}

// With "all" at index 0, the index equals the channel setting: 0 is all and 16 is channel 16.
// Without ports the list stays empty, and so nothing can be chosen from it.
ListContents MidiChannelList(const std::vector<std::string>& ports, int channel) {
  if (ports.empty()) return {};
  std::vector<std::string> texts = OneTo(kMidiChannels);
  texts.insert(texts.begin(), "all");
  return {std::move(texts), channel >= 0 && channel <= kMidiChannels ? channel : -1};
}

}  // namespace

PreferencesForm::PreferencesForm(AppHost& host)
    : host_(host),
      settings_(host.Settings()),
      midiInputs_(host.MidiPortNames(Direction::Input)),
      midiOutputs_(host.MidiPortNames(Direction::Output)) {
  // The probe comes before the check of the audio below, so that the check follows it.
  host_.ProbeAudioIO();
  // A port that has gone is turned off. One that may have died with the stream or with its own server, and come back,
  // is opened anew: a MIDI server can stop and start again while the sound plays through another.
  const bool silent = !host_.AudioIsCurrent();
  for (const auto& [direction, list] :
       {std::pair(Direction::Input, FormList::MidiInput), std::pair(Direction::Output, FormList::MidiOutput)})
    if (silent || host_.MidiPortLost(direction) || Contents(list).selected < 0) host_.SelectMidiDevice(direction);
  // Copied after the ports are settled, so a cancel does not bring back what the loop above
  // changed.
  saved_ = settings_;
}

// Has no default case, so a compiler that warns about switches can point out a list that was added
// without contents.
ListContents PreferencesForm::Contents(FormList list) const {
  switch (list) {
    case FormList::Driver: return DriverList();
    case FormList::InputDevice: return DeviceList(Direction::Input);
    case FormList::OutputDevice: return DeviceList(Direction::Output);
    case FormList::BufferSize: return NumberList(kBufferSizes, settings_.bufferFrames);
    case FormList::SampleRate: return NumberList(SampleRates(), settings_.sampleRate);
    case FormList::InputLeft: return ChannelList(Direction::Input, &ChannelPair::left);
    case FormList::InputRight: return ChannelList(Direction::Input, &ChannelPair::right);
    case FormList::OutputLeft: return ChannelList(Direction::Output, &ChannelPair::left);
    case FormList::OutputRight: return ChannelList(Direction::Output, &ChannelPair::right);
    case FormList::MidiInput: return NameList(midiInputs_, settings_.midiInput.current);
    case FormList::MidiOutput: return NameList(midiOutputs_, settings_.midiOutput.current);
    case FormList::MidiInputChannel: return MidiChannelList(midiInputs_, settings_.midiInputChannel);
    case FormList::MidiOutputChannel: return MidiChannelList(midiOutputs_, settings_.midiOutputChannel);
  }
  return {};
}

// The check against the current entries also keeps the subscripts below in range, as drivers,
// buffer sizes and sample rates each give one entry per element. An index outside the list changes
// nothing.
void PreferencesForm::Select(FormList list, int index) {
  const std::vector<std::string> entries = Contents(list).entries;
  if (index < 0 || index >= std::ssize(entries)) return;
  switch (list) {
    case FormList::Driver: SelectDriver(host_.AudioDrivers()[index].id); break;
    case FormList::InputDevice:
      // Another device may have fewer channels, so the channel pair goes back to its default.
      settings_.input.Choose(entries[index]);
      settings_.inputChannels = {};
      break;
    case FormList::OutputDevice:
      settings_.output.Choose(entries[index]);
      settings_.outputChannels = {};
      break;
    case FormList::BufferSize: settings_.bufferFrames = kBufferSizes[index]; break;
    case FormList::SampleRate: settings_.sampleRate = SampleRates()[index]; break;
    // Channels count from 1 and the right one follows the left: index 2 is channel 3, which gives
    // the pair 3 and 4.
    case FormList::InputLeft: settings_.inputChannels = {index + 1, index + 2}; break;
    case FormList::OutputLeft: settings_.outputChannels = {index + 1, index + 2}; break;
    case FormList::InputRight:
    case FormList::OutputRight: break;  // they follow the left ones
    case FormList::MidiInput: SelectMidiPort(Direction::Input, entries[index]); break;
    case FormList::MidiOutput: SelectMidiPort(Direction::Output, entries[index]); break;
    case FormList::MidiInputChannel: host_.SetMidiInputChannel(index); break;
    case FormList::MidiOutputChannel: settings_.midiOutputChannel = index; break;
  }
}

void PreferencesForm::Ok() {
  if (!host_.AudioIsCurrent()) host_.TryToChangeAudio();
  host_.WriteSettings();
}

// The old settings go back first, since the host's calls below work from them. MIDI ports are
// opened again only if a MIDI setting differs, and the driver's API is made anew before the audio
// is changed, which needs it.
void PreferencesForm::Cancel() {
  const AppSettings abandoned = std::exchange(settings_, saved_);
  if (!MidiSettingsEqual(abandoned, settings_)) {
    host_.SetMidiInputChannel(settings_.midiInputChannel);
    host_.SelectMidiDevice(Direction::Input);
    host_.SelectMidiDevice(Direction::Output);
  }
  if (abandoned.driver != settings_.driver) host_.CreateAudioApi();
  if (!host_.AudioIsCurrent()) host_.TryToChangeAudio();
}

const std::vector<AudioDevice>& PreferencesForm::Devices(Direction direction) const {
  return direction == Direction::Input ? host_.AudioDevices().inputs : host_.AudioDevices().outputs;
}

// A negative index, for a chosen device that is not in the list, becomes 0 and so the first
// device. The setting itself keeps its name.
const AudioDevice* PreferencesForm::ShownDevice(Direction direction) const {
  const std::vector<AudioDevice>& devices = Devices(direction);
  const DeviceChoice& choice = direction == Direction::Input ? settings_.input : settings_.output;
  return devices.empty() ? nullptr : &devices[std::max(IndexOfDevice(devices, choice.current), 0)];
}

ListContents PreferencesForm::DriverList() const {
  ListContents list{.selected = 0};
  for (const AudioDriverInfo& driver : host_.AudioDrivers()) {
    // The size before the entry is added is the index that the entry will get.
    if (driver.id == settings_.driver) list.selected = static_cast<int>(list.entries.size());
    list.entries.push_back(driver.name);
  }
  return list;
}

ListContents PreferencesForm::DeviceList(Direction direction) const {
  const AudioDevice* shown = ShownDevice(direction);
  if (!shown) return {};
  std::vector<std::string> names;
  for (const AudioDevice& device : Devices(direction)) names.push_back(device.name);
  return NameList(std::move(names), shown->name);
}

// The left list stops one short so that a right channel remains: with 8 channels, left offers 1 to
// 7 and right 1 to 8. A mono device offers 1 on both sides, and a stored right channel of 2 is
// shown there as 1.
ListContents PreferencesForm::ChannelList(Direction direction, int ChannelPair::*side) const {
  const AudioDevice* device = ShownDevice(direction);
  if (!device) return {};
  const ChannelPair& channels = direction == Direction::Input ? settings_.inputChannels : settings_.outputChannels;
  const int last = std::max(device->channels - (side == &ChannelPair::left ? 1 : 0), 1);
  return {OneTo(last), std::clamp(channels.*side, 1, last) - 1};
}

// Keeps the rates that both devices have, in the input's order: 44100, 48000 and 96000 against
// 48000 and 96000 leave the last two. If one side has no rates, the other's are taken whole; with
// no rate in common the list is empty.
std::vector<int> PreferencesForm::SampleRates() const {
  const auto ratesOf = [this](Direction direction) {
    const AudioDevice* device = ShownDevice(direction);
    return device ? device->sampleRates : std::vector<int>{};
  };
  std::vector<int> inputRates = ratesOf(Direction::Input);
  const std::vector<int> outputRates = ratesOf(Direction::Output);
  if (inputRates.empty()) return outputRates;
  if (!outputRates.empty()) std::erase_if(inputRates, [&](int rate) { return !std::ranges::count(outputRates, rate); });
  return inputRates;
}

// Choosing the same driver again returns early and so keeps the chosen devices.
void PreferencesForm::SelectDriver(int id) {
  if (std::exchange(settings_.driver, id) == id) return;
  host_.CreateAudioApi();
  // The names that the user chose belong to the other driver.
  const auto& [inputs, outputs] = host_.AudioDevices();
  // A driver without devices in one direction leaves that direction's old choice in place.
  if (!inputs.empty()) settings_.input = {inputs.front().name};
  if (!outputs.empty()) settings_.output = {outputs.front().name};
  settings_.outputChannels = {};
}

// The host is told only the direction, so the name must be in the settings before the call.
void PreferencesForm::SelectMidiPort(Direction direction, const std::string& name) {
  (direction == Direction::Input ? settings_.midiInput : settings_.midiOutput).Choose(name);
  host_.SelectMidiDevice(direction);
}

}  // namespace app
