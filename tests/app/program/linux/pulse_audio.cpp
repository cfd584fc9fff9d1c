#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/system_devices.h"
#include "pulse_server.h"
#include "support/temp_folder.h"

namespace {

/// A driver's stream from nothing to its first output, counting the blocks it plays.
class Stream {
 public:
  explicit Stream(const std::string& driverName) {
    app::SystemDevices devices;
    for (const app::AudioDriverInfo& info : devices.AudioDrivers())
      if (info.name == driverName) driver_ = devices.OpenAudioDriver(info.id);
  }

  /// False when the server offers no output or the stream does not play.
  bool Play() {
    app::AudioDeviceLists devices;
    if (!driver_ || !test::Eventually([&] { return !(devices = driver_->ListDevices()).outputs.empty(); }))
      return false;
    const app::StreamRequest request = {.output = {devices.outputs[0].id, 0}, .sampleRate = 48000, .bufferFrames = 256};
    if (!driver_->Open(request, [this](kvnode::StereoSpan, kvnode::StereoSpan output) {
          output.Clear();
          ++blocks_;
        }))
      return false;
    const int before = blocks_;
    return driver_->Start() && test::Eventually([&] { return blocks_ > before + 10; });
  }

  app::AudioDriver& Driver() { return *driver_; }
  int Blocks() const { return blocks_; }

 private:
  std::unique_ptr<app::AudioDriver> driver_;
  std::atomic<int> blocks_ = 0;
};

// A server that hangs leaves its stream behind when the stream is ended; the next stream plays through another server.
// When the first server dies at last, the stream left behind learns of it, and that is no failure of the one that
// plays; the death of its own server is.
TEST(PulseAudio, AStreamLeftBehindKeepsItsFailureToItself) {
  const test::TempFolder folder;
  Stream stream("PulseAudio");
  test::PulseServer hanging(folder, "hanging");
  ASSERT_TRUE(stream.Play());
  hanging.Pause();
  stream.Driver().Close();

  test::PulseServer next(folder, "next");
  ASSERT_TRUE(stream.Play());
  hanging.Kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(stream.Driver().Failure(), std::nullopt);
  const int blocks = stream.Blocks();
  EXPECT_TRUE(test::Eventually([&] { return stream.Blocks() > blocks + 10; }));

  next.Kill();
  EXPECT_TRUE(test::Eventually([&] { return stream.Driver().Failure().has_value(); }));
}

}  // namespace
