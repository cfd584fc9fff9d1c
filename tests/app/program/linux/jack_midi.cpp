#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/kept_for_good.h"
#include "app/system_devices.h"
#include "jack_server.h"
#include "support/temp_folder.h"

namespace {

/// A client with a MIDI port each way, let go as it is once its server stops.
class Keyboard {
 public:
  Keyboard() {
    jack_set_error_function([](const char*) {});
    test::Eventually(
        [this] { return (client_ = jack_client_open("keyboard", JackNoStartServer, nullptr)) != nullptr; });
    if (!client_) throw std::runtime_error("jackd did not start");
    jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_port_register(client_, "monitor", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_on_info_shutdown(
        client_, [](jack_status_t, const char*, void* gone) { *static_cast<bool*>(gone) = true; }, gone_.get());
    jack_activate(client_);
  }
  ~Keyboard() {
    if (!*gone_)
      jack_client_close(client_);
    else
      app::KeepForGood(gone_.release());  // the client's thread may still hold it
  }

  bool ServerGone() const { return *gone_; }

 private:
  jack_client_t* client_ = nullptr;
  std::unique_ptr<bool> gone_ = std::make_unique<bool>(false);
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
