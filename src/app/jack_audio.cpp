// A stream of our own on the JACK server, through its library.
//
// When the server stops, the library learns of it on either of a client's two threads, and a client whose server has
// gone must then be left as it is. Closing it cancels its notification thread wherever that thread is, and while it
// takes in a client coming or going (as a stopping server makes every client do) it holds a lock of the library's
// own: cancelled there, it leaves that lock held, and the close, and every later call into the library, waits for
// ever. So the shutdown callback only raises a flag; the window thread reads it as the stream's failure and lets the
// client go without closing it. The library frees it with the next client it opens.

#ifndef _WIN32

#include "app/jack_audio.h"
#include "app/kept_for_good.h"

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/product.h"

namespace app {
namespace {

constexpr int kChannels = 2;
/// How long the end of a stream whose server has gone waits for a block that is being rendered.
constexpr std::chrono::seconds kBlockInFlightPatience{2};
constexpr char kBufferSizeChanged[] = "The JACK buffer size has changed.";
/// Added to the program's name for a listing's client, whose name the stream's client then never has to give way to.
constexpr char kListingSuffix[] = " devices";
constexpr const char* kOutputPortNames[kChannels] = {"outport 0", "outport 1"};
constexpr const char* kInputPortNames[kChannels] = {"inport 0", "inport 1"};

/// What the server's threads share with the window thread. It outlives a client that is let go.
struct StreamState {
  AudioCallback callback;
  jack_nframes_t frames = 0;
  jack_port_t* outputs[kChannels] = {};
  jack_port_t* inputs[kChannels] = {};
  /// The callback may overwrite its input, and an input port's buffer may be another client's output.
  std::vector<float> input;
  std::atomic<bool> serverGone = false, sizeChanged = false, closed = false, inBlock = false;
};

float* Buffer(jack_port_t* port, jack_nframes_t frames) {
  return static_cast<float*>(jack_port_get_buffer(port, frames));
}

// The server's process thread.
int Process(jack_nframes_t frames, void* argument) {
  auto& state = *static_cast<StreamState*>(argument);
  state.inBlock = true;
  const kvnode::StereoSpan output = {Buffer(state.outputs[0], frames), Buffer(state.outputs[1], frames),
                                     static_cast<int>(frames)};
  if (frames != state.frames) state.sizeChanged = true;
  if (state.closed || state.sizeChanged) {
    output.Clear();
  } else {
    kvnode::StereoSpan input = {nullptr, nullptr, output.frames};
    if (state.inputs[0]) {
      input.left = state.input.data();
      input.right = input.left + frames;
      input.CopyFrom({Buffer(state.inputs[0], frames), Buffer(state.inputs[1], frames), output.frames});
    }
    state.callback(input, output);
  }
  state.inBlock = false;
  return 0;
}

// Either of the client's threads.
void ServerGone(jack_status_t, const char*, void* argument) { static_cast<StreamState*>(argument)->serverGone = true; }

/// The names of the audio ports, in the server's order, with the given flags.
std::vector<std::string> AudioPorts(jack_client_t* client, unsigned long flags) {
  std::vector<std::string> names;
  if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags)) {
    for (const char** port = ports; *port; ++port) names.emplace_back(*port);
    jack_free(ports);
  }
  return names;
}

std::string ClientOf(const std::string& port) { return port.substr(0, port.find(':')); }

/// The ports of one client: to it (JackPortIsInput) or from it (JackPortIsOutput).
std::vector<std::string> PortsOf(jack_client_t* client, const std::string& device, unsigned long flags) {
  std::vector<std::string> ports = AudioPorts(client, flags);
  std::erase_if(ports, [&](const std::string& port) { return ClientOf(port) != device; });
  return ports;
}

bool Connect(jack_client_t* client, const std::string& from, const std::string& to) {
  const int result = jack_connect(client, from.c_str(), to.c_str());
  return result == 0 || result == EEXIST;
}

class JackAudioDriver final : public AudioDriver {
 public:
  JackAudioDriver() {
    // Without a server the library would print why each attempt failed.
    jack_set_error_function([](const char*) {});
  }
  ~JackAudioDriver() override { Close(); }

  AudioDeviceLists ListDevices() override {
    AudioDeviceLists lists;
    devices_.clear();
    const std::string name = std::string(product::kName) + kListingSuffix;
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
    if (!client) return lists;
    for (const std::string& port : AudioPorts(client, 0))
      if (const std::string device = ClientOf(port); device != product::kName && !std::ranges::count(devices_, device))
        devices_.push_back(device);
    const std::vector<int> rates = {static_cast<int>(jack_get_sample_rate(client))};
    // The server names no default: the first device is taken for one.
    for (unsigned id = 0; id < devices_.size(); ++id) {
      const auto add = [&](std::vector<AudioDevice>& list, unsigned long flags) {
        if (const auto channels = static_cast<int>(PortsOf(client, devices_[id], flags).size()))
          list.push_back({id, devices_[id], channels, id == 0, rates, true});
      };
      add(lists.outputs, JackPortIsInput);
      add(lists.inputs, JackPortIsOutput);
    }
    jack_client_close(client);
    return lists;
  }

  std::optional<int> Open(const StreamRequest& request, AudioCallback callback) override {
    if (client_ || !Listed(request.output) || (request.input && !Listed(*request.input))) return std::nullopt;
    client_ = jack_client_open(product::kName, JackNoStartServer, nullptr);
    if (!client_) return std::nullopt;
    state_ = std::make_unique<StreamState>();
    state_->callback = std::move(callback);
    state_->frames = jack_get_buffer_size(client_);
    if (!Prepare(request)) {
      Close();
      return std::nullopt;
    }
    return static_cast<int>(state_->frames);
  }

  bool Start() override {
    if (!client_ || jack_activate(client_) != 0) return false;
    active_ = true;
    for (int channel = 0; channel < kChannels; ++channel) {
      if (!Connect(client_, jack_port_name(state_->outputs[channel]), speakers_[channel])) return false;
      if (state_->inputs[0] && !Connect(client_, sources_[channel], jack_port_name(state_->inputs[channel])))
        return false;
    }
    return !Failure();
  }

  void Close() override {
    if (!client_) return;
    if (state_->serverGone) {
      LetGo();
    } else {
      if (active_) jack_deactivate(client_);
      jack_client_close(client_);
      state_.reset();
    }
    client_ = nullptr;
    active_ = false;
  }

  std::optional<std::string> Failure() override {
    if (!state_) return std::nullopt;
    if (state_->serverGone) return std::string();
    if (state_->sizeChanged) return std::string(kBufferSizeChanged);
    return std::nullopt;
  }

 private:
  bool Listed(const StreamRequest::End& end) const { return end.device < devices_.size(); }

  /// Registers the ports and finds those they will be connected to.
  bool Prepare(const StreamRequest& request) {
    const auto pick = [&](const StreamRequest::End& end, unsigned long flags, std::string(&ports)[kChannels]) {
      const std::vector<std::string> found = PortsOf(client_, devices_[end.device], flags);
      const auto first = static_cast<size_t>(end.firstChannel);
      if (found.size() < first + kChannels) return false;
      std::copy_n(found.begin() + static_cast<std::ptrdiff_t>(first), kChannels, ports);
      return true;
    };
    if (jack_get_sample_rate(client_) != static_cast<jack_nframes_t>(request.sampleRate)) return false;
    if (!pick(request.output, JackPortIsInput, speakers_)) return false;
    if (request.input && !pick(*request.input, JackPortIsOutput, sources_)) return false;
    for (int channel = 0; channel < kChannels; ++channel) {
      state_->outputs[channel] =
          jack_port_register(client_, kOutputPortNames[channel], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
      if (request.input)
        state_->inputs[channel] =
            jack_port_register(client_, kInputPortNames[channel], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
      if (!state_->outputs[channel] || (request.input && !state_->inputs[channel])) return false;
    }
    if (request.input) state_->input.resize(kChannels * state_->frames);
    jack_on_info_shutdown(client_, ServerGone, state_.get());
    return jack_set_process_callback(client_, Process, state_.get()) == 0;
  }

  /// Leaves the client of a server that has gone to the library, and its state to the threads that may still run.
  void LetGo() {
    state_->closed = true;
    const auto deadline = std::chrono::steady_clock::now() + kBlockInFlightPatience;
    while (state_->inBlock && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    KeepForGood(state_.release());
  }

  std::vector<std::string> devices_;  ///< By id, as last listed.
  jack_client_t* client_ = nullptr;
  std::unique_ptr<StreamState> state_;
  bool active_ = false;
  std::string speakers_[kChannels], sources_[kChannels];
};

}  // namespace

std::unique_ptr<AudioDriver> MakeJackAudioDriver() { return std::make_unique<JackAudioDriver>(); }

}  // namespace app

#endif
