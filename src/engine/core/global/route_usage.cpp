/*
 * Condenses the route matrix into sets and counts that can be queried without walking the routes,
 * rebuilt only when the snapshot's revision differs from the last one seen.
 */
#include "engine/core/global/route_usage.h"

#include "engine/voice/route_slots.h"

namespace kvnode {

bool RouteUsage::Update(const ModRouteSnapshot& routes) {
  if (revision_ == routes.revision) return false;
  revision_ = routes.revision;
  sources_.reset();
  moved_.reset();
  destinations_.Clear();
  polyRouteCount_ = 0;

  for (const ModRoute& route : routes.View()) {
    if (!route.IsActive()) continue;
    sources_.set(Index(route.source));
    if (route.depthAmount != 0) sources_.set(Index(route.depthSource));
    // Must come before the bit is set below, since that bit marks the destination as already
    // listed.
    if (!Moves(route.destination)) destinations_.Add(route.destination);
    moved_.set(Index(route.destination));
    if (ModDestToEngineSlot(route.destination) >= 0) ++polyRouteCount_;
  }
  return true;
}

}  // namespace kvnode
