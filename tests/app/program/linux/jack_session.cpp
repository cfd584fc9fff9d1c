/*
 * Plays a note through the running program over a private JACK server, with a client in the test
 * process at both ends. The test thread raises a flag and polls, while JACK's process callback
 * sends the key and fills the tape; atomics join the two. Server, client and program start in that
 * order, so that the MIDI port named in the settings exists before the program looks for it. The
 * client closes before the server stops, and the program alone lives through the stop.
 */
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>

#include "../child_process.h"
#include "app/system_devices.h"
#include "base/text.h"
#include "jack_server.h"
#include "platform/files.h"
#include "support/measure.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"

namespace {

/// A JACK client with a keyboard, a MIDI monitor and a recorder.
class Studio {
 public:
  Studio() {
    jack_set_error_function([](const char*) {});
    test::Eventually([this] { return (client_ = jack_client_open("studio", JackNoStartServer, nullptr)) != nullptr; });
    if (!client_) throw std::runtime_error("jackd did not start");
    keys_ = jack_port_register(client_, "keys", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    monitor_ = jack_port_register(client_, "monitor", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    recorder_ = jack_port_register(client_, "recorder", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    const auto process = [](jack_nframes_t frames, void* self) { return static_cast<Studio*>(self)->Process(frames); };
    jack_set_process_callback(client_, process, this);
    jack_activate(client_);
  }
  ~Studio() { jack_client_close(client_); }

  /// Listens to a port once that is playing through the speakers.
  bool Listen(const char* name) {
    // False until the program's port exists and is connected to the speakers, so the caller asks
    // again; only then is the recorder connected as well.
    jack_port_t* port = jack_port_by_name(client_, name);
    return port && jack_port_connected_to(port, "system:playback_1") &&
           jack_connect(client_, name, "studio:recorder") == 0;
  }
  /// Strikes the A of 440 Hz, and records from the first sound on.
  void Play() { strike_ = true; }
  bool TapeIsFull() const { return recorded_ == tape.size(); }

  test::Signal tape = test::Signal(24000);
  std::atomic<int> monitoredNote = -1;

 private:
  int Process(jack_nframes_t frames) {
    void* keys = jack_port_get_buffer(keys_, frames);
    jack_midi_clear_buffer(keys);
    const jack_midi_data_t noteOn[] = {0x90, 69, 100};
    // The exchange takes the request back, so one call of Play sends one note however many blocks
    // follow.
    if (strike_.exchange(false)) jack_midi_event_write(keys, 0, noteOn, sizeof noteOn);
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, jack_port_get_buffer(monitor_, frames), 0) == 0) monitoredNote = event.buffer[1];
    const auto* sound = static_cast<const float*>(jack_port_get_buffer(recorder_, frames));
    // Silence before the first sample above 0.001 is skipped; after it quiet samples count too. At
    // 48 kHz the 24000 samples last half a second.
    for (jack_nframes_t i = 0; i < frames && !TapeIsFull(); ++i)
      if (recorded_ > 0 || std::abs(sound[i]) > 1e-3f) tape[recorded_] = sound[i], ++recorded_;
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t *keys_, *monitor_, *recorder_;
  std::atomic<bool> strike_ = false;
  // Raised only after its sample is written, so a reader that sees the tape full may read all of
  // it.
  std::atomic<size_t> recorded_ = 0;
};

TEST(Program, FindsJackPlaysANoteFromItAndOutlivesItsServer) {
  test::HoldDisplay();
  const test::TempFolder folder;
  const auto text = [&](const char* name) { return std::string(AsText(*platform::ReadFile(folder / name))); };
  // The log must exist before the first failure message reads it, since `text` dereferences the
  // result unchecked.
  folder.Write("log", "");
  folder.Write("Ostralune/settings.ini", "[audio]\noutdev=Default Device\n[midi]\nindev=studio:keys\noutdev=off\n");
  test::JackServer server(folder / "jackd.log");
  auto studio = std::make_unique<Studio>();
  test::ChildProcess program({"env", "XDG_CONFIG_HOME=" + folder.Path(), "PULSE_SERVER=unix:/none", OSTRALUNE_PROGRAM},
                             folder / "log");

  ASSERT_TRUE(test::Eventually([&] { return studio->Listen("Ostralune:outport 0"); })) << text("log");
  studio->Play();
  ASSERT_TRUE(test::Eventually([&] { return studio->TapeIsFull(); })) << text("log");
  EXPECT_NEAR(test::PitchHz(test::Between(studio->tape, 0.1, 0.5)), 440, 3);
  EXPECT_NE(text("Ostralune/settings.ini").find("driver=2\nindev=Built-in Input\noutdev=Default Device"),
            std::string::npos);
  {
    const auto port = app::SystemDevices().OpenMidiOutput("studio:monitor");
    ASSERT_TRUE(port);
    // Sends the note again at each try, until the callback has seen it.
    EXPECT_TRUE(test::Eventually([&] { return port->Send(Bytes{0x90, 60, 1}), studio->monitoredNote == 60; }));
  }

  studio.reset();
  server.Stop(false);
  EXPECT_TRUE(test::Eventually([&] { return ContainsIgnoreCase(text("log"), "The audio device stopped working."); }));
  EXPECT_EQ(program.Stop(), 0) << text("log");
}

}  // namespace
