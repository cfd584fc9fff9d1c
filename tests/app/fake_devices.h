/*
 * Drives the application host with a fake sound and MIDI system in place of real devices. The rig
 * writes a settings file into a temporary folder, builds the host on the fake devices and lets it
 * open its audio. Opening a stream or a MIDI input leaves the host's callback in the devices
 * object, and the test calls it there to deliver a block or a message. The plugin records what
 * arrives and echoes it, so one render shows the way in, through the plugin's records, and the way
 * out, through the signal and the sent bytes.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/app_host.h"
#include "platform/files.h"
#include "support/measure.h"
#include "support/temp_folder.h"

namespace test {

/// Plays a steady 1 plus its input, sends back the MIDI that it gets, and records how it was driven.
class EchoPlugin final : public Plugin {
 public:
  using Plugin::Plugin;
  static std::unique_ptr<Plugin> Make(Host& host) { return std::make_unique<EchoPlugin>(host); }

  void OnParamChange(ParamId) override {}
  void OnReset(const ProcessSetup& newSetup) override { setup = newSetup; }
  std::optional<Bytes> SerializeState() override { return {}; }
  bool UnserializeState(ByteSpan) override { return false; }

  void ProcessBlock(const AudioBlock& block) override {
    blockSizes.push_back(block.output.frames);
    for (int i = 0; i < block.output.frames; ++i) {
      block.output.left[i] = 1;
      block.output.right[i] = block.inputRight ? block.inputRight[i] : 0;
    }
    // Grows over all blocks until a test clears it.
    midi.insert(midi.end(), block.midiIn.begin(), block.midiIn.end());
    for (const MidiMessage& message : block.midiIn) block.midiOut->Add(message);
  }

  ProcessSetup setup;
  std::vector<int> blockSizes;
  std::vector<MidiMessage> midi;
};

/// Devices that do as the test says. Their stream calls back only when the test does.
class FakeDevices final : public app::DeviceSystem {
 public:
  // The keys are the ids that AudioDrivers() lists. The name " Desk" starts with a space, which
  // the stored settings keep.
  std::map<int, app::AudioDeviceLists> drivers = {
      {0,
       {.inputs = {{0, "Mic", 1, true, {48000, 44100}}, {2, " Desk", 8, false, {44100, 96000}}},
        .outputs = {{1, "Speakers", 2, true, {44100, 48000}}, {3, " Desk", 8, false, {44100, 96000}}}}},
      {2, {.outputs = {{7, "Server", 2, true, {48000}, true}}}}};
  /// The buffer size that a device agrees to.
  std::function<std::optional<int>(const app::StreamRequest&)> agree = [](auto& asked) { return asked.bufferFrames; };
  bool startWorks = true;
  // Failure() reports this until the next Open() clears it.
  std::optional<std::string> failure;

  // The request of the open stream; empty after Close() or when no stream was agreed to.
  std::optional<app::StreamRequest> stream;
  // Every Open() replaces it, even one that is refused, and Close() leaves it, so `stream` is what
  // tells whether a stream is open.
  app::AudioCallback render;
  int starts = 0;

  std::vector<std::string> ports = {"Keys", "Pads"};
  std::set<std::string> busyPorts;
  // Empty while no input port is open.
  app::MidiCallback receive;
  // Guards `sent`, since a port may send on a thread other than the test's.
  std::mutex sentMutex;
  std::vector<Bytes> sent;

  std::vector<app::AudioDriverInfo> AudioDrivers() override { return {{0, "First"}, {2, "Second"}}; }
  std::unique_ptr<app::AudioDriver> OpenAudioDriver(int id) override { return std::make_unique<Driver>(*this, id); }
  std::vector<std::string> MidiPorts(app::Direction) override { return ports; }

  std::unique_ptr<app::MidiInPort> OpenMidiInput(const std::string& name, app::MidiCallback callback) override {
    if (!IsFree(name)) return nullptr;
    receive = std::move(callback);
    return std::make_unique<InPort>(*this);
  }
  std::unique_ptr<app::MidiOutPort> OpenMidiOutput(const std::string& name) override {
    return IsFree(name) ? std::make_unique<OutPort>(*this) : nullptr;
  }

 private:
  struct Driver : app::AudioDriver {
    Driver(FakeDevices& owner, int id) : owner(owner), id(id) {}
    app::AudioDeviceLists ListDevices() override { return owner.drivers[id]; }
    std::optional<int> Open(const app::StreamRequest& request, app::AudioCallback callback) override {
      owner.failure.reset();
      owner.render = std::move(callback);
      const std::optional<int> frames = owner.agree(request);
      if (frames) owner.stream = request;
      return frames;
    }
    // Counts the start only if it works; the count is then above zero and so gives true.
    bool Start() override { return owner.startWorks && ++owner.starts; }
    void Close() override { owner.stream.reset(); }
    std::optional<std::string> Failure() override { return owner.failure; }

    FakeDevices& owner;
    int id;
  };
  struct InPort : app::MidiInPort {
    explicit InPort(FakeDevices& owner) : owner(owner) {}
    // An old port must be gone before the next one opens, or this would clear the new port's
    // callback.
    ~InPort() override { owner.receive = nullptr; }
    FakeDevices& owner;
  };
  struct OutPort : app::MidiOutPort {
    explicit OutPort(FakeDevices& owner) : owner(owner) {}
    void Send(ByteSpan message) override {
      const std::lock_guard lock(owner.sentMutex);
      owner.sent.emplace_back(message.begin(), message.end());
    }
    FakeDevices& owner;
  };

  bool IsFree(const std::string& name) const { return std::ranges::count(ports, name) && !busyPorts.contains(name); }
};

/// The program without its window, on fake devices.
struct AppRig {
  /// Starts it anew, with this text as its settings file unless that is empty.
  void Start(std::string_view settings = {}, bool noIo = false) {
    // The old host lets go of its devices and settings before the new file is written.
    host.reset();
    if (!settings.empty()) folder.Write("Ostralune/settings.ini", settings);
    host.emplace(devices, app::AppHost::Options{EchoPlugin::Make, folder / "Ostralune/settings.ini", noIo});
    // Set before the audio opens, so that notices from the opening are collected too.
    host->onNotice = [this](const app::Notice& notice) { notices.push_back(notice.text); };
    host->TryToChangeAudio();
  }
  ~AppRig() { devices.failure = ""; }  // spares the wait for a fade that nobody renders

  EchoPlugin& Synth() { return static_cast<EchoPlugin&>(host->GetPlugin()); }
  std::string File() const { return std::string(AsText(*platform::ReadFile(folder / "Ostralune/settings.ini"))); }
  // The added line end makes the last value match whole: "in2=5" is not found in "in2=50".
  bool FileHas(const std::string& lines) const { return File().find(lines + "\n") != std::string::npos; }

  /// One callback with an input of ones; the left channel followed by the right.
  Signal Render(int frames) {
    // The output starts at 7, a value the plugin does not produce here, so samples left unwritten
    // show up.
    Signal input(2 * frames, 1), output(2 * frames, 7);
    devices.render({input.data(), input.data() + frames, frames}, {output.data(), output.data() + frames, frames});
    return output;
  }

  TempFolder folder;
  FakeDevices devices;
  std::vector<std::string> notices;
  // Declared last and so destroyed first, while the devices it refers to still exist.
  std::optional<app::AppHost> host;
};

}  // namespace test
