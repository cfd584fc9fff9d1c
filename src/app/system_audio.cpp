// All that knows RtAudio 5, which numbers devices by their place in its list and reports errors in three ways: by an
// exception, to a stream's error callback, or by quietly closing the stream. JACK has a driver of its own.

#include <RtAudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "app/system_devices.h"
#include "base/product.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "app/jack_audio.h"
#endif

namespace app {
namespace {

struct Backend {
  AudioDriverInfo info;
  RtAudio::Api api;
};

#ifdef _WIN32
/// WASAPI resamples through it, and the N editions of Windows come without.
bool IsMediaFoundationAvailable() {
  static const bool available = [] {
    const HMODULE library = LoadLibraryExW(L"mfplat.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) return false;
    const bool complete = GetProcAddress(library, "MFStartup") != nullptr;
    FreeLibrary(library);
    return complete;
  }();
  return available;
}

std::vector<Backend> Backends() {
  std::vector<Backend> backends = {{{0, "DirectSound"}, RtAudio::WINDOWS_DS}};
  if (IsMediaFoundationAvailable()) backends.push_back({{2, "WASAPI"}, RtAudio::WINDOWS_WASAPI});
  return backends;
}

RtAudio::StreamOptions OptionsFor(RtAudio::Api) {
  RtAudio::StreamOptions options;
  options.flags = RTAUDIO_NONINTERLEAVED;
  return options;
}
#else
std::vector<Backend> Backends() {
  return {
      {{0, "PulseAudio"}, RtAudio::LINUX_PULSE}, {{2, "JACK"}, RtAudio::UNIX_JACK}, {{3, "ALSA"}, RtAudio::LINUX_ALSA}};
}

RtAudio::StreamOptions OptionsFor(RtAudio::Api api) {
  constexpr unsigned kPulseBuffers = 4;  // left to itself, PulseAudio buffers two seconds
  RtAudio::StreamOptions options;
  options.flags = RTAUDIO_NONINTERLEAVED | RTAUDIO_SCHEDULE_REALTIME;
  options.numberOfBuffers = api == RtAudio::LINUX_PULSE ? kPulseBuffers : 0;
  options.streamName = product::kName;
  return options;
}
#endif

void PrintError(const std::string& text) { std::fprintf(stderr, "\nerrorCallback: %s\n\n", text.c_str()); }

/// A lost device or server counts as a mere warning, which the stream's thread then repeats without a pause. Of ALSA's
/// broken pipes only an underrun or overrun that the library prepared the device after is one the stream lives on; a
/// device that cannot be prepared again, or whose pipe broke while it was not running dry, is left as it is and fails
/// again at every block.
bool EndsTheStream(RtAudioError::Type type, const std::string& text) {
  if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING) return true;
  const auto has = [&](const char* part) { return text.find(part) != text.npos; };
  return ((has("audio write error") || has("audio read error")) && !has("underrun") && !has("overrun")) ||
         has("error preparing device after") || has("error, current state is") || has("cannot process");
}

/// Runs a call into the library. False when it threw.
template <class Action>
bool Attempt(Action action) {
  try {
    action();
    return true;
  } catch (const RtAudioError& error) {
    PrintError(error.getMessage());
    return false;
  }
}

std::string DisplayName(const std::string& name) {
  const size_t colon = name.find(':');
  return colon == name.npos ? name : name.substr(colon + 1);
}

kvnode::StereoSpan AsStereo(void* buffer, unsigned frames) {
  auto* samples = static_cast<float*>(buffer);
  return {samples, samples ? samples + frames : nullptr, static_cast<int>(frames)};
}

RtAudio::StreamParameters ToParameters(const StreamRequest::End& end) {
  RtAudio::StreamParameters parameters;
  parameters.deviceId = end.device;
  parameters.nChannels = 2;
  parameters.firstChannel = static_cast<unsigned>(end.firstChannel);
  return parameters;
}

/// How long the end of a stream may take before the window thread goes on without it.
constexpr std::chrono::seconds kEndPatience{2};

/// What the stream's thread calls, and the first error that ends the stream. It lives as long as the library's object
/// that calls it.
class StreamCallback {
 public:
  StreamCallback(AudioCallback render, int sampleRate)
      : render_(std::move(render)), sampleRate_(std::max(sampleRate, 1)) {
    const std::lock_guard lock(latestMutex_);
    latest_ = this;
  }
  ~StreamCallback() {
    const std::lock_guard lock(latestMutex_);
    if (latest_ == this) latest_ = nullptr;
  }
  StreamCallback(const StreamCallback&) = delete;
  StreamCallback& operator=(const StreamCallback&) = delete;

  // The stream's thread.
  void Render(kvnode::StereoSpan input, kvnode::StereoSpan output) {
    threadsStream_ = this;
    if (ended_ || failed_) {
      output.Clear();
      // After a failure the library's thread calls again at once, and would spin until the stream is closed.
      if (failed_)
        std::this_thread::sleep_for(std::chrono::duration<double>(output.frames / static_cast<double>(sampleRate_)));
    } else {
      render_(input, output);
    }
  }

  // Any thread.
  /// No sound is made from then on.
  void End() { ended_ = true; }
  std::optional<std::string> Failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
  }

  /// The library's error callback, which carries no context: an error belongs to the stream that the thread which met
  /// it renders, opens, starts or ends (`ScopedErrors`), so that a stream left behind, whose threads may still wake,
  /// never fails the one that plays. One from a thread that has done none of these yet belongs to the stream opened
  /// last.
  static void Report(RtAudioError::Type type, const std::string& text) {
    const std::lock_guard latest(latestMutex_);
    if (StreamCallback* stream = threadsStream_ ? threadsStream_ : latest_) {
      const std::lock_guard lock(stream->mutex_);
      if (stream->failure_) return;  // what follows the end of a stream only repeats it
      if (EndsTheStream(type, text)) {
        stream->failure_ = text;
        stream->failed_ = true;
      }
    }
    PrintError(text);
  }

  /// The errors of the calls into the library on this thread go to this stream.
  class ScopedErrors {
   public:
    explicit ScopedErrors(StreamCallback& stream) { threadsStream_ = &stream; }
    ~ScopedErrors() { threadsStream_ = nullptr; }
    ScopedErrors(const ScopedErrors&) = delete;
    ScopedErrors& operator=(const ScopedErrors&) = delete;
  };

 private:
  static inline thread_local StreamCallback* threadsStream_ = nullptr;
  static inline std::mutex latestMutex_;
  static inline StreamCallback* latest_ = nullptr;

  AudioCallback render_;
  const int sampleRate_;
  std::atomic<bool> ended_ = false, failed_ = false;
  mutable std::mutex mutex_;
  std::optional<std::string> failure_;
};

void CloseStreamOf(RtAudio& audio) {
  if (audio.isStreamRunning()) Attempt([&] { audio.abortStream(); });
  if (audio.isStreamOpen()) Attempt([&] { audio.closeStream(); });
}

/// A stream to close, and the library's object to free.
struct Ending {
  std::unique_ptr<RtAudio> audio;
  std::unique_ptr<StreamCallback> callback;

  void operator()() {
    {
      std::optional<StreamCallback::ScopedErrors> errors;
      if (callback) errors.emplace(*callback);
      if (audio) CloseStreamOf(*audio);
      audio.reset();
    }
    callback.reset();  // last, for a stream's thread may call it until the library's object is gone
  }
};

/// Ends the stream on a thread of its own. PulseAudio's library can leave the stream's thread waiting for ever on a
/// server that was killed, holding the lock that the end of the stream takes: so once `kEndPatience` has passed, the
/// thread is left to wait with all it holds, and the caller goes on.
void EndInTime(std::unique_ptr<RtAudio> audio, std::unique_ptr<StreamCallback> callback) {
  if (callback) callback->End();
  const auto ending = std::make_shared<Ending>(std::move(audio), std::move(callback));
  const auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  try {
    std::thread ender([ending, done] {
      (*ending)();
      done->set_value();
    });
    if (ended.wait_for(kEndPatience) == std::future_status::ready) {
      ender.join();
    } else {
      ender.detach();
      std::fprintf(stderr, "\nThe audio stream did not end in time, and is left behind.\n\n");
    }
  } catch (const std::system_error&) {
    (*ending)();  // without a thread, on this one
  }
}

class RtAudioDriver final : public AudioDriver {
 public:
  explicit RtAudioDriver(RtAudio::Api api) : api_(api), audio_(std::make_unique<RtAudio>(api)) {}
  ~RtAudioDriver() override { EndInTime(std::move(audio_), std::move(callback_)); }

  AudioDeviceLists ListDevices() override {
    AudioDeviceLists lists;
    Attempt([&] {
      const unsigned count = audio_->getDeviceCount();
      for (unsigned index = 0; index < count; ++index) Attempt([&] { AddDevice(index, lists); });
    });
    return lists;
  }

  std::optional<int> Open(const StreamRequest& request, AudioCallback callback) override {
    callback_ = std::make_unique<StreamCallback>(std::move(callback), request.sampleRate);
    RtAudio::StreamParameters output = ToParameters(request.output);
    RtAudio::StreamParameters input = ToParameters(request.input.value_or(request.output));
    RtAudio::StreamOptions options = OptionsFor(api_);
    auto frames = static_cast<unsigned>(request.bufferFrames);
    const StreamCallback::ScopedErrors errors(*callback_);
    const bool opened = Attempt([&] {
      audio_->openStream(&output, request.input ? &input : nullptr, RTAUDIO_FLOAT32,
                         static_cast<unsigned>(request.sampleRate), &frames, Render, callback_.get(), &options,
                         StreamCallback::Report);
    });
    return opened && audio_->isStreamOpen() ? std::optional(static_cast<int>(frames)) : std::nullopt;
  }

  bool Start() override {
    if (!callback_) return false;
    const StreamCallback::ScopedErrors errors(*callback_);
    return Attempt([&] { audio_->startStream(); }) && !Failure();
  }

  void Close() override {
    // The library would keep sending its errors to the callback of the closed stream.
    std::unique_ptr<RtAudio> fresh;
    Attempt([&] { fresh = std::make_unique<RtAudio>(api_); });
    if (fresh) return EndInTime(std::exchange(audio_, std::move(fresh)), std::move(callback_));
    CloseStreamOf(*audio_);
  }

  std::optional<std::string> Failure() override {
    if (auto text = callback_ ? callback_->Failure() : std::nullopt) return text;
    return audio_->isStreamRunning() ? std::nullopt : std::optional<std::string>("");
  }

 private:
  static int Render(void* output, void* input, unsigned frames, double, RtAudioStreamStatus, void* context) {
    static_cast<StreamCallback*>(context)->Render(AsStereo(input, frames), AsStereo(output, frames));
    return 0;
  }

  void AddDevice(unsigned index, AudioDeviceLists& lists) {
    const RtAudio::DeviceInfo info = audio_->getDeviceInfo(index);
    const auto add = [&](std::vector<AudioDevice>& list, unsigned channels, bool isDefault) {
      if (channels == 0) return;
      const std::vector<int> rates(info.sampleRates.begin(), info.sampleRates.end());
      list.push_back({index, DisplayName(info.name), static_cast<int>(channels), isDefault, rates});
    };
    add(lists.inputs, info.inputChannels, info.isDefaultInput);
    add(lists.outputs, info.outputChannels, info.isDefaultOutput);
  }

  RtAudio::Api api_;
  std::unique_ptr<RtAudio> audio_;
  std::unique_ptr<StreamCallback> callback_;
};

}  // namespace

std::vector<AudioDriverInfo> SystemDevices::AudioDrivers() {
  std::vector<AudioDriverInfo> drivers;
  for (const Backend& backend : Backends()) drivers.push_back(backend.info);
  return drivers;
}

std::unique_ptr<AudioDriver> SystemDevices::OpenAudioDriver(int id) {
  std::unique_ptr<AudioDriver> driver;
  for (const Backend& backend : Backends()) {
    if (backend.info.id != id) continue;
#ifndef _WIN32
    // The library's own JACK stream closes its client when the server stops, which can wait for ever.
    if (backend.api == RtAudio::UNIX_JACK) return MakeJackAudioDriver();
#endif
    Attempt([&] { driver = std::make_unique<RtAudioDriver>(backend.api); });
  }
  return driver;
}

}  // namespace app
