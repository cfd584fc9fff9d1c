#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "../child_process.h"
#include "app/system_devices.h"

namespace test {

/// A driver's stream from nothing to its first output, counting the blocks it plays.
class PlayingStream {
 public:
  explicit PlayingStream(const std::string& driverName) {
    app::SystemDevices devices;
    for (const app::AudioDriverInfo& info : devices.AudioDrivers())
      if (info.name == driverName) driver_ = devices.OpenAudioDriver(info.id);
  }

  /// False when the server offers no output or the stream does not play.
  bool Play() {
    app::AudioDeviceLists devices;
    if (!driver_ || !Eventually([&] { return !(devices = driver_->ListDevices()).outputs.empty(); })) return false;
    const app::StreamRequest request = {.output = {devices.outputs[0].id, 0}, .sampleRate = 48000, .bufferFrames = 256};
    if (!driver_->Open(request, [this](kvnode::StereoSpan, kvnode::StereoSpan output) {
          output.Clear();
          ++blocks_;
        }))
      return false;
    const int before = blocks_;
    return driver_->Start() && Eventually([&] { return blocks_ > before + 10; });
  }

  app::AudioDriver& Driver() { return *driver_; }
  int Blocks() const { return blocks_; }

 private:
  std::unique_ptr<app::AudioDriver> driver_;
  std::atomic<int> blocks_ = 0;
};

}  // namespace test
