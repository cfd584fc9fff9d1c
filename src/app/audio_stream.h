#pragma once

#include "app/audio_player.h"

namespace app {

/// The audio driver in use, its devices and its stream. Window thread.
class AudioStream {
 public:
  explicit AudioStream(AudioPlayer& player) : player_(player) {}
  ~AudioStream() { Close(); }

  /// Ends the stream and lists the new driver's devices. Null leaves none.
  void SetDriver(std::unique_ptr<AudioDriver> driver);
  void Probe();
  const AudioDeviceLists& Devices() const { return devices_; }

  /// With no stream running. Goes without the input if it must. The buffer size in use, or nothing on failure.
  std::optional<int> Start(StreamRequest request);
  /// Fades out first.
  void Close();
  bool IsRunning() const { return running_; }
  /// Why the stream has died, if it has; it is then closed.
  std::optional<std::string> TakeFailure();

 private:
  std::optional<int> Open(StreamRequest& request);

  AudioPlayer& player_;
  std::unique_ptr<AudioDriver> driver_;
  AudioDeviceLists devices_;
  bool running_ = false;
};

}  // namespace app
