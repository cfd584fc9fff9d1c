#pragma once

#include "plugin/host/param_set.h"
#include "plugin/host/plugin.h"

/// Changes of parameters that arise inside the plug-in, on threads that may not call the host. They sound at once,
/// and the host hears of the latest value of each at the next idle tick.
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
