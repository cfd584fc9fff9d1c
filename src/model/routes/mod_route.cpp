/*
 * Limits a route's fields to usable values and judges whether a route shows as active or has no
 * effect.
 */
#include "model/routes/mod_route.h"

#include <algorithm>
#include <cmath>

#include "model/routes/mod_dests.h"

namespace {

constexpr float kMaxStoredAmount = 4;
constexpr float kSmallestShownAmount = 0.01f;

// The finite test comes first because std::clamp would pass NaN through. Infinity becomes 0 too,
// not the limit.
float FiniteWithin(float value, float limit) { return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0; }

}  // namespace

bool ModRoute::IsShownActive() const {
  return IsConnected() && (std::abs(amount) > kSmallestShownAmount || std::abs(depthAmount) > kSmallestShownAmount);
}

ModRoute Checked(ModRoute route) {
  route.source = ModSourceFromIndex(Index(route.source));
  route.destination = ModDestFromIndex(Index(route.destination));
  route.depthSource = ModSourceFromIndex(Index(route.depthSource));
  if (route.remap < 0 || route.remap >= kNumRouteRemaps) route.remap = kNoRemap;
  route.amount = FiniteWithin(route.amount, kMaxStoredAmount);
  route.curve = FiniteWithin(route.curve, kMaxStoredAmount);
  route.depthAmount = FiniteWithin(route.depthAmount, 1);
  return route;
}

// A filter envelope as depth source silences the route only when amount is 0; otherwise the fixed
// amount still works.
bool IsModRouteInert(const ModRoute& route) {
  if (ModDestTakesFilterEnvelope(route.destination)) return false;
  return IsFilterEnvelope(route.source) || (IsFilterEnvelope(route.depthSource) && route.amount == 0);
}
