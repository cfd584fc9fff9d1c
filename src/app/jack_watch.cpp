/*
 * Opens one JACK client for as long as anyone holds the watch, and turns the server's shutdown
 * notice into a flag that can be polled. OfRunningServer hands out the shared watch, or makes a
 * new one once the old is gone or its server has stopped. The destructor reads the same flag to
 * choose between closing the client and abandoning it.
 */
#include "app/jack_watch.h"
#include "app/kept_for_good.h"

#ifndef _WIN32

#include <jack/jack.h>

#include <atomic>
#include <string>

#include "base/product.h"

namespace app {
namespace {

/// Added to the program's name for the watch's client, which has no ports.
constexpr char kWatchSuffix[] = " watch";

}  // namespace

struct JackServerWatch::State {
  jack_client_t* client = nullptr;
  std::atomic<bool> stopped = false;
};

std::shared_ptr<const JackServerWatch> JackServerWatch::OfRunningServer() {
  // Weak, so that this cache does not itself keep the client open.
  static std::weak_ptr<const JackServerWatch> running;
  if (auto watch = running.lock(); watch && !watch->ServerStopped()) return watch;
  const std::string name = std::string(product::kName) + kWatchSuffix;
  jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
  if (!client) return nullptr;
  auto* state = new State{client};
  // The client's notification thread, which runs from the opening on.
  jack_on_info_shutdown(
      client, [](jack_status_t, const char*, void* argument) { static_cast<State*>(argument)->stopped = true; }, state);
  std::shared_ptr<const JackServerWatch> watch(new JackServerWatch(state));
  running = watch;
  return watch;
}

JackServerWatch::~JackServerWatch() {
  if (ServerStopped()) {
    // The state stays too, as the shutdown callback was given its address.
    KeepForGood(state_);
    return;
  }
  jack_client_close(state_->client);
  delete state_;
}

bool JackServerWatch::ServerStopped() const { return state_->stopped; }

}  // namespace app

#else

namespace app {

struct JackServerWatch::State {};

std::shared_ptr<const JackServerWatch> JackServerWatch::OfRunningServer() { return nullptr; }
JackServerWatch::~JackServerWatch() = default;
bool JackServerWatch::ServerStopped() const { return false; }

}  // namespace app

#endif
