#pragma once

#include <memory>

namespace app {

/// Watches a JACK server, through a client of its own, for those who keep other clients open on it.
///
/// Once the server has stopped, a kept client must be let go without a call into the JACK library: closing it can
/// wait for ever, and the library deletes it by itself when the process next opens a client, so that a later close
/// touches freed memory. Linux only; elsewhere there is never a server to watch.
class JackServerWatch {
 public:
  /// Window thread. The watch of the server that runs now, shared by all who keep its clients; null without one.
  static std::shared_ptr<const JackServerWatch> OfRunningServer();

  JackServerWatch(const JackServerWatch&) = delete;
  JackServerWatch& operator=(const JackServerWatch&) = delete;
  ~JackServerWatch();

  /// Any thread.
  bool ServerStopped() const;

 private:
  struct State;
  explicit JackServerWatch(State* state) : state_(state) {}

  State* state_;  ///< Left to the library with the client when the server stops.
};

}  // namespace app
