/*
 * Edits the plug-in's modulation routes for the editor and reports each real change, so that an
 * undo step follows it. The two free edit functions change only the list and return whether they
 * did; `RouteCallbacksFor` turns that answer into a call of `RoutesEdited`. A caller that uses
 * them directly has to make that call itself.
 */
#include "editor/modulation/modulation_host.h"

#include "plugin/ostralune.h"

namespace kvmoddrag {
namespace {

bool Leads(const ModRoute& route, ModSourceId source, ModDestId destination) {
  return route.source == source && route.destination == destination;
}

/// The first route from the source to the destination, or -1.
int FindModRoute(const ModRouteList& routes, ModSourceId source, ModDestId destination) {
  for (int index = 0; index < routes.ModRouteCount(); ++index)
    if (Leads(routes.GetModRoute(index), source, destination)) return index;
  return -1;
}

}  // namespace

ModRouteList& PluginModulation::Routes() { return plugin_.Engine().Inputs().routes; }

void PluginModulation::RoutesEdited() { plugin_.History().PushMatrixUndoStep(); }

MidiLearn& PluginModulation::Learn() { return plugin_.GetPerformance().Learn(); }

editor::RouteCallbacks RouteCallbacksFor(ModulationHost& host) {
  // The callbacks capture the host by reference, so it must outlive every copy of them.
  return {
      .addRoute =
          [&host](int source, int destination, float amount) {
            if (AddOrEnableModRoute(host.Routes(), ModSourceFromIndex(source), ModDestFromIndex(destination), amount))
              host.RoutesEdited();
          },
      .removeRoutesTo =
          [&host](int destination) {
            const ModDestId dest = ModDestFromIndex(destination);
            // Off is refused before the list is touched, and a destination without routes leaves
            // no undo step.
            if (dest != ModDestId::Off && host.Routes().RemoveModRoutesTo(dest) > 0) host.RoutesEdited();
          }};
}

bool AddOrEnableModRoute(ModRouteList& routes, ModSourceId source, ModDestId destination, float amount) {
  if (source == ModSourceId::Off || destination == ModDestId::Off) return false;
  if (const int index = FindModRoute(routes, source, destination); index >= 0) {
    // An enabled duplicate counts as no change. A disabled one is switched on with its old amount,
    // and the `amount` passed in is ignored.
    if (!routes.GetModRoute(index).disabled) return false;
    routes.SetMatrixSlotDisabled(index, false);
    return true;
  }
  return routes.AddMatrixSlot(source, destination, amount) >= 0;
}

bool RemoveListedRoute(ModRouteList& routes, int index, ModSourceId source, ModDestId destination) {
  // The count is tested first so that a stale index is not read. With 5 routes left, a listed
  // index of 5 goes straight to the search by source and destination.
  if (index >= routes.ModRouteCount() || !Leads(routes.GetModRoute(index), source, destination))
    index = FindModRoute(routes, source, destination);
  if (index < 0) return false;
  routes.RemoveModRoute(index);
  return true;
}

}  // namespace kvmoddrag
