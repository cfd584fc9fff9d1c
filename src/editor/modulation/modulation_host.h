#pragma once

#include "editor/widgets/knob_hooks.h"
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

/// The edits that every way of making a route shares (a drop, a menu entry, a tab strip) on the host's routes: adding
/// a route or switching on the one that exists, and removing all into a destination. Each records its undo step.
editor::RouteCallbacks RouteCallbacksFor(ModulationHost& host);

/// Adds a route, unless one from the source to the destination exists: that is switched on and otherwise left as it
/// is. Nothing for Off on either side. True when the routes changed.
bool AddOrEnableModRoute(ModRouteList& routes, ModSourceId source, ModDestId destination, float amount);

/// Removes a route that a menu listed as `index`, when it still leads from `source` to `destination`; else the first
/// that does, as the list may have changed since. True when one was removed.
bool RemoveListedRoute(ModRouteList& routes, int index, ModSourceId source, ModDestId destination);

}  // namespace kvmoddrag
