#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/app_host.h"
#include "app/kept_for_good.h"
#include "app/preferences_form.h"
#include "app/system_devices.h"
#include "jack_server.h"
#include "pulse_server.h"
#include "support/temp_folder.h"

namespace {

/// A client with a MIDI port each way, which strikes a key every tenth of a second and lets it go halfway, let go as it
/// is once its server stops.
class Keyboard {
 public:
  Keyboard() {
    jack_set_error_function([](const char*) {});
    test::Eventually(
        [this] { return (client_ = jack_client_open("keyboard", JackNoStartServer, nullptr)) != nullptr; });
    if (!client_) throw std::runtime_error("jackd did not start");
    state_->keys = jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_port_register(client_, "monitor", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, Strike, state_.get());
    jack_on_info_shutdown(
        client_, [](jack_status_t, const char*, void* state) { static_cast<State*>(state)->gone = true; },
        state_.get());
    jack_activate(client_);
  }
  ~Keyboard() {
    if (!state_->gone)
      jack_client_close(client_);
    else
      app::KeepForGood(state_.release());  // the client's threads may still hold it
  }

  bool ServerGone() const { return state_->gone; }

 private:
  static constexpr jack_nframes_t kStrikeFrames = 4800;

  struct State {
    jack_port_t* keys = nullptr;
    jack_nframes_t frames = 0;
    std::atomic<bool> gone = false;
  };

  static int Strike(jack_nframes_t frames, void* argument) {
    auto& state = *static_cast<State*>(argument);
    void* buffer = jack_port_get_buffer(state.keys, frames);
    jack_midi_clear_buffer(buffer);
    for (jack_nframes_t i = 0; i < frames; ++i, ++state.frames) {
      const jack_nframes_t phase = state.frames % kStrikeFrames;
      const jack_midi_data_t key[] = {0x90, 60, static_cast<jack_midi_data_t>(phase == 0 ? 100 : 0)};
      if (phase == 0 || phase == kStrikeFrames / 2) jack_midi_event_write(buffer, i, key, sizeof key);
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  std::unique_ptr<State> state_ = std::make_unique<State>();
};

/// The server stops while a MIDI port is open each way; the ports are listed, which makes the JACK library free the
/// clients of the stopped server, and then closed. Nothing waits and nothing crashes.
void OutliveTheServer(bool crash) {
  const test::TempFolder folder;
  test::JackServer server(folder / "jackd.log");
  Keyboard keyboard;
  app::SystemDevices devices;
  // On a loaded machine the MIDI library's first request to the server may time out: it is asked again.
  std::unique_ptr<app::MidiInPort> input;
  std::unique_ptr<app::MidiOutPort> output;
  if (!test::Eventually([&] {
        if (!input) input = devices.OpenMidiInput("keyboard:keys", [](std::span<const std::uint8_t>) {});
        if (!output) output = devices.OpenMidiOutput("keyboard:monitor");
        return input && output;
      }))
    std::exit(2);

  server.Stop(crash);
  if (!test::Eventually([&] { return keyboard.ServerGone(); })) std::exit(3);
  // More than the port's buffer holds, which nothing takes any more.
  const auto sent = std::make_shared<std::atomic<bool>>(false);
  std::thread([sent, port = output.get()] {
    const std::uint8_t noteOn[] = {0x90, 60, 100};
    for (int message = 0; message < 10000; ++message) port->Send(noteOn);
    *sent = true;
  }).detach();
  if (!test::Eventually([&] { return sent->load(); })) std::_Exit(4);
  EXPECT_TRUE(devices.MidiPorts(app::Direction::Input).empty());
  input.reset();
  output.reset();
}

TEST(JackMidi, PortsOutliveTheirServer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "killed" : "stopped");
    EXPECT_EXIT(
        {
          OutliveTheServer(crash);
          std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace

namespace {

/// Counts the keys that it is played and the ends of all notes.
class KeyCounter final : public Plugin {
 public:
  using Plugin::Plugin;
  static std::unique_ptr<Plugin> Make(Host& host) { return std::make_unique<KeyCounter>(host); }

  void OnParamChange(ParamId) override {}
  void OnReset(const ProcessSetup&) override {}
  std::optional<Bytes> SerializeState() override { return {}; }
  bool UnserializeState(ByteSpan) override { return false; }

  void ProcessBlock(const AudioBlock& block) override {
    block.output.Clear();
    for (const MidiMessage& message : block.midiIn) {
      if (message.IsKeyDown()) keys.Add(1);
      if (message.Kind() == MidiStatus::Controller && message.data1 == kAllNotesOff) notesEnded.Add(1);
    }
  }

  static constexpr int kAllNotesOff = 123;
  Relaxed<int> keys, notesEnded;
};

/// The sound plays through PulseAudio and the keys come and go through JACK, whose server is then restarted: the
/// preferences, opened as a user would once the keys fall silent, open both ports again, and the notes held on the port
/// that stopped end.
void GetTheKeysBackAfterTheServerRestarts() {
  const test::TempFolder folder;
  test::PulseServer sound(folder, "pulse");
  auto server = std::make_unique<test::JackServer>(folder / "jackd.log");
  auto keyboard = std::make_unique<Keyboard>();
  app::SystemDevices devices;
  app::AppHost host(devices, {KeyCounter::Make, folder.Write("settings.ini", "[audio]\ndriver=0\n")});
  std::vector<std::string> notices;
  host.onNotice = [&](const app::Notice& notice) { notices.push_back(notice.text); };
  ASSERT_TRUE(host.TryToChangeAudio());
  const auto& synth = static_cast<const KeyCounter&>(host.GetPlugin());
  // On a loaded machine the MIDI library's first request to the server may time out: it is asked again.
  const auto open = [&](app::Direction direction, const std::string& name) {
    app::DeviceChoice& choice =
        direction == app::Direction::Input ? host.Settings().midiInput : host.Settings().midiOutput;
    if (choice.current == name) return true;
    choice.Choose(name);
    host.SelectMidiDevice(direction);
    return false;
  };
  ASSERT_TRUE(test::Eventually([&] {
    const bool input = open(app::Direction::Input, "keyboard:keys");
    const bool output = open(app::Direction::Output, "keyboard:monitor");
    return input && output && synth.keys > 2;
  }));

  server->Stop(false);
  ASSERT_TRUE(test::Eventually([&] { return keyboard->ServerGone(); }));
  keyboard.reset();
  server.reset();
  server = std::make_unique<test::JackServer>(folder / "jackd.log");
  keyboard = std::make_unique<Keyboard>();
  EXPECT_TRUE(host.MidiPortLost(app::Direction::Input));
  EXPECT_TRUE(host.MidiPortLost(app::Direction::Output));
  const int notesEnded = synth.notesEnded;

  const app::PreferencesForm preferences(host);
  EXPECT_EQ(host.Settings().midiInput.current, "keyboard:keys");
  EXPECT_EQ(host.Settings().midiOutput.current, "keyboard:monitor");
  EXPECT_FALSE(host.MidiPortLost(app::Direction::Output));
  const int keys = synth.keys;
  EXPECT_TRUE(test::Eventually([&] { return synth.keys > keys + 2 || testing::Test::HasFailure(); }));
  EXPECT_GT(synth.notesEnded, notesEnded);
  host.Tick();
  EXPECT_TRUE(notices.empty()) << notices.front();
  keyboard.reset();
}

TEST(JackMidi, AKeyboardsPortComesBackWithThePreferencesAfterItsServerRestarts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        GetTheKeysBackAfterTheServerRestarts();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
