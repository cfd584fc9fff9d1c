#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/system_devices.h"
#include "jack_server.h"
#include "support/temp_folder.h"

namespace {

constexpr int kJackDriver = 2;

// The server stops as a user stops it, or as a crash ends it, while a stream plays from its input to its output: the
// stream tells that it has failed, and its end waits for nothing.
TEST(JackAudio, AStreamTellsThatItsServerStoppedAndEndsAtOnce) {
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "killed" : "stopped");
    const test::TempFolder folder;
    test::JackServer server(folder / "jackd.log");
    std::unique_ptr<app::AudioDriver> driver = app::SystemDevices().OpenAudioDriver(kJackDriver);
    ASSERT_TRUE(driver);
    app::AudioDeviceLists devices;
    ASSERT_TRUE(test::Eventually([&] { return !(devices = driver->ListDevices()).outputs.empty(); }));
    ASSERT_FALSE(devices.inputs.empty());
    const app::StreamRequest request = {.output = {devices.outputs[0].id, 0},
                                        .input = app::StreamRequest::End{devices.inputs[0].id, 0},
                                        .sampleRate = 48000,
                                        .bufferFrames = 256};
    std::atomic<int> blocks = 0;
    ASSERT_TRUE(driver->Open(request, [&](kvnode::StereoSpan, kvnode::StereoSpan output) {
      output.Clear();
      ++blocks;
    }));
    ASSERT_TRUE(driver->Start());
    ASSERT_TRUE(test::Eventually([&] { return blocks > 10; }));
    EXPECT_FALSE(driver->Failure());

    server.Stop(crash);
    EXPECT_TRUE(test::Eventually([&] { return driver->Failure().has_value(); }));
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread([ended, stream = driver.get()] {
      stream->Close();
      *ended = true;
    }).detach();
    if (!test::Eventually([&] { return ended->load(); })) {
      ADD_FAILURE() << "the stream's end waits";
      (void)driver.release();  // left to the thread that waits in it
      return;
    }
    const int blocksAtTheEnd = blocks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(blocks, blocksAtTheEnd);
  }
}

}  // namespace
