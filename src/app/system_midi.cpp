// Linux has two MIDI systems side by side, ALSA's and JACK's, and the ports of both are offered. Every port and every
// listing has a client of its own, so that a server that was restarted meanwhile is found again. The JACK server of an
// open port is watched, and when it stops the port's client is let go as it is (see jack_watch.h).

#include <RtMidi.h>

#include <cstdio>

#include "app/jack_watch.h"
#include "app/kept_for_good.h"
#include "app/system_devices.h"

namespace app {
namespace {

template <class Client>
constexpr const char* kClientName = std::is_same_v<Client, RtMidiIn> ? "RtMidi Input Client" : "RtMidi Output Client";

void PrintError(const RtMidiError& error) { std::fprintf(stderr, "\n%s\n\n", error.what()); }

/// The library's client, with the watch of its JACK server when it is one to keep.
template <class Client>
class PortClient {
 public:
  PortClient(std::unique_ptr<Client> client, std::shared_ptr<const JackServerWatch> watch)
      : watch_(std::move(watch)), client_(std::move(client)) {}
  PortClient(PortClient&&) = default;
  PortClient& operator=(PortClient&&) = delete;
  ~PortClient() {
    if (ServerStopped()) KeepForGood(client_.release());
  }

  /// Any thread.
  bool ServerStopped() const { return watch_ && watch_->ServerStopped(); }
  Client* operator->() const { return client_.get(); }

 private:
  std::shared_ptr<const JackServerWatch> watch_;  ///< Outlives the client it watches for.
  std::unique_ptr<Client> client_;
};

/// Offers every port to `visit` as a client and its number there, until that returns true. A client `toKeep` of a
/// JACK server is watched from before its opening, and none is opened when there is no server.
template <class Client, class Visitor>
void VisitPorts(Visitor visit, bool toKeep = false) {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  for (const RtMidi::Api api : apis) {
    try {
      std::shared_ptr<const JackServerWatch> watch;
      if (toKeep && api == RtMidi::UNIX_JACK && !(watch = JackServerWatch::OfRunningServer())) continue;
      PortClient<Client> client(std::make_unique<Client>(api, kClientName<Client>), std::move(watch));
      const unsigned count = client->getPortCount();
      for (unsigned port = 0; port < count; ++port)
        if (visit(client, port)) return;
    } catch (const RtMidiError& error) {
      PrintError(error);
    }
  }
}

template <class Client>
std::vector<std::string> PortNames() {
  std::vector<std::string> names;
  VisitPorts<Client>([&](const auto& client, unsigned port) {
    names.push_back(client->getPortName(port));
    return false;
  });
  return names;
}

/// Makes a `Port` from the client that has a port of that name, its number and `arguments`.
template <class Port, class Client, class... Arguments>
std::unique_ptr<Port> OpenPort(const std::string& name, const Arguments&... arguments) {
  std::unique_ptr<Port> opened;
  VisitPorts<Client>(
      [&](auto& client, unsigned port) {
        if (client->getPortName(port) == name) opened = std::make_unique<Port>(std::move(client), port, arguments...);
        return opened != nullptr;
      },
      true);
  return opened;
}

class RtInPort final : public MidiInPort {
 public:
  RtInPort(PortClient<RtMidiIn> client, unsigned port, MidiCallback callback)
      : callback_(std::move(callback)), client_(std::move(client)) {
    client_->setCallback(Receive, this);
    client_->openPort(port, "RtMidi Input");
  }

  bool Lost() const override { return client_.ServerStopped(); }

 private:
  static void Receive(double, std::vector<unsigned char>* message, void* self) {
    static_cast<RtInPort*>(self)->callback_(*message);
  }

  MidiCallback callback_;
  PortClient<RtMidiIn> client_;
};

class RtOutPort final : public MidiOutPort {
 public:
  RtOutPort(PortClient<RtMidiOut> client, unsigned port) : client_(std::move(client)) {
    client_->openPort(port, "RtMidi Output");
  }

  void Send(std::span<const std::uint8_t> message) override {
    // The library would wait for ever for room in what a stopped server no longer takes.
    if (client_.ServerStopped()) return;
    try {
      client_->sendMessage(message.data(), message.size());
    } catch (const RtMidiError& error) {
      PrintError(error);
    }
  }

  bool Lost() const override { return client_.ServerStopped(); }

 private:
  PortClient<RtMidiOut> client_;
};

}  // namespace

std::vector<std::string> SystemDevices::MidiPorts(Direction direction) {
  return direction == Direction::Input ? PortNames<RtMidiIn>() : PortNames<RtMidiOut>();
}

std::unique_ptr<MidiInPort> SystemDevices::OpenMidiInput(const std::string& name, MidiCallback callback) {
  return OpenPort<RtInPort, RtMidiIn>(name, callback);
}

std::unique_ptr<MidiOutPort> SystemDevices::OpenMidiOutput(const std::string& name) {
  return OpenPort<RtOutPort, RtMidiOut>(name);
}

}  // namespace app
