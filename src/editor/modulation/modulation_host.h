#pragma once

#include <functional>

#include "model/routes/mod_route_list.h"
#include "plugin/midi/midi_learn.h"

class Ostralune;

namespace kvmoddrag {

/// What the modulation controls of a window change in the plug-in. Main thread.
class ModulationHost {
 public:
  virtual ~ModulationHost() = default;

  virtual ModRouteList& Routes() = 0;
  /// After each edit of the routes: the undo step, merged with those just before it.
  virtual void RoutesEdited() = 0;
  virtual MidiLearn& Learn() = 0;
};

/// The plug-in's own routes, undo history and learned controllers.
class PluginModulation final : public ModulationHost {
 public:
  explicit PluginModulation(Ostralune& plugin) : plugin_(plugin) {}

  ModRouteList& Routes() override;
  void RoutesEdited() override;
  MidiLearn& Learn() override;

 private:
  Ostralune& plugin_;
};

/// The route edits that every way of making a route shares: a drop, a menu entry, a tab strip.
struct RouteCallbacks {
  /// Adds a route, or switches on one that exists already; may be empty.
  std::function<void(ModSourceId, ModDestId, float amount)> addRoute;
  /// Removes every route into the destination; may be empty.
  std::function<void(ModDestId)> removeRoutesTo;
};

/// Both edits on the host's routes, each followed by its undo step.
RouteCallbacks RouteCallbacksFor(ModulationHost& host);

/// Adds a route, unless one from the source to the destination exists: that is switched on and otherwise left as it
/// is. Nothing for Off on either side. True when the routes changed.
bool AddOrEnableModRoute(ModRouteList& routes, ModSourceId source, ModDestId destination, float amount);

/// Removes a route that a menu listed as `index`, when it still leads from `source` to `destination`; else the first
/// that does, as the list may have changed since. True when one was removed.
bool RemoveListedRoute(ModRouteList& routes, int index, ModSourceId source, ModDestId destination);

}  // namespace kvmoddrag
