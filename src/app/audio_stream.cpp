#include "app/audio_stream.h"

#include <utility>

#include "app/app_settings.h"

namespace app {

void AudioStream::SetDriver(std::unique_ptr<AudioDriver> driver) {
  Close();
  driver_ = std::move(driver);
  Probe();
}

void AudioStream::Probe() { devices_ = driver_ ? driver_->ListDevices() : AudioDeviceLists{}; }

std::optional<int> AudioStream::Start(StreamRequest request) {
  if (!driver_) return std::nullopt;
  const std::optional<int> bufferFrames = Open(request);
  if (bufferFrames) {
    player_.Prepare(request.sampleRate, request.input.has_value());
    running_ = driver_->Start();
  }
  if (running_) return bufferFrames;
  driver_->Close();
  return std::nullopt;
}

std::optional<int> AudioStream::Open(StreamRequest& request) {
  const auto open = [&] {
    return driver_->Open(request, [this](auto input, auto output) { player_.Render(input, output); });
  };
  const auto reopen = [&] {
    driver_->Close();
    return open();
  };
  std::optional<int> agreed = open();
  if (!agreed && request.input) {
    request.input.reset();
    agreed = reopen();
  }
  if (agreed && *agreed != WholeSubBlocks(*agreed)) {
    request.bufferFrames = WholeSubBlocks(*agreed);
    agreed = reopen();
  }
  return agreed;
}

void AudioStream::Close() {
  if (!std::exchange(running_, false)) return;
  if (!driver_->Failure()) player_.FadeOut();
  driver_->Close();
}

std::optional<std::string> AudioStream::TakeFailure() {
  std::optional<std::string> failure = running_ ? driver_->Failure() : std::nullopt;
  if (failure) Close();
  return failure;
}

}  // namespace app
