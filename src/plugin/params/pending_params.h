#pragma once

#include "plugin/host/param_set.h"
#include "plugin/host/plugin.h"

/// Changes of parameters that arise inside the plug-in, on threads that may not call the host. They sound at once,
/// and the host hears of the latest value of each at the next idle tick.
/// They are kept as a set of parameters rather than a queue of moves: a run of moves of one controller between two
/// ticks reaches the host as one edit with its last value, which is where the host's recording ends up anyway, and no
/// move is ever dropped for want of room.
class PendingParams {
 public:
  explicit PendingParams(Plugin& plugin) : plugin_(plugin) {}

  // Any thread; nothing waits. Values are plain.
  /// As the user's edit, made with a MIDI controller.
  void Edit(ParamId id, double value) { Store(id, value, edited_); }
  /// As the consequence of another parameter's change, and so no edit of its own.
  void Follow(ParamId id, double value) { Store(id, value, followed_); }

  // Main thread.
  void ForwardChangedParams();

 private:
  void Store(ParamId id, double value, ParamSet& changes);

  Plugin& plugin_;
  ParamSet edited_, followed_;
};
