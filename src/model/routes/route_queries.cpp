/*
 * Scans a list of routes front to back and keeps no state of its own. The family index functions
 * turn a source into its number within the LFOs, random sources or envelopes, and that number
 * picks the polarity parameter or the place among the meters. Destinations are compared with what
 * `ModDestForParam` gives for a parameter.
 */
#include "model/routes/route_queries.h"

#include <algorithm>

#include "model/params/param_families.h"
#include "model/routes/param_dests.h"

bool IsModSourceBipolar(const ParamValues& values, ModSourceId source) {
  // The LFOs and random sources list "Bi" first, the envelopes "Unipolar".
  if (const int lfo = LfoIndexOf(source); lfo >= 0) return !values.GetBool(kLfoIds.polarity[lfo]);
  if (const int random = RandomIndexOf(source); random >= 0) return !values.GetBool(kRandomIds.polarity[random]);
  if (const int env = EnvelopeIndexOf(source); env >= 0) return values.GetBool(kEnvIds.polarity[env]);
  // A macro whose bipolar switch is on gives -1..1 itself, and the engine centres no route from it again.
  if (source >= ModSourceId::Macro1 && source <= ModSourceId::Macro4)
    return values.GetBool(kMacro1Bipolar + (Index(source) - Index(ModSourceId::Macro1)));
  return IsAlwaysBipolar(source);
}

int ModSourceMeterIndex(ModSourceId source) {
  const int env = EnvelopeIndexOf(source);
  // Envelopes follow the eight LFOs: Env1 gives 8 + 0 = 8, Lfo3 gives 2, and Velocity gives the -1
  // of `LfoIndexOf`.
  return env >= 0 ? static_cast<int>(kLfoSources.size()) + env : LfoIndexOf(source);
}

std::optional<ModSourceId> FirstModRouteTargeting(std::span<const ModRoute> routes, std::span<const int> params) {
  for (const ModRoute& route : routes) {
    // Off must go first: `ModDestForParam` gives Off for a negative entry of `params`, so a route
    // to Off would match it.
    if (route.destination == ModDestId::Off || route.amount == 0 || ModSourceMeterIndex(route.source) < 0) continue;
    if (std::ranges::find(params, route.destination, ModDestForParam) != params.end()) return route.source;
  }
  return std::nullopt;
}

bool IsModSourceInUse(std::span<const ModRoute> routes, ModSourceId source) {
  return std::ranges::any_of(routes, [source](const ModRoute& route) {
    if (route.disabled || route.destination == ModDestId::Off) return false;
    // With depth modulation a route counts even at an amount of 0.
    if (route.depthAmount != 0) return route.source == source || route.depthSource == source;
    return route.amount != 0 && route.source == source;
  });
}

bool IsModDestInUse(std::span<const ModRoute> routes, ModDestId dest) {
  return std::ranges::any_of(routes,
                             [dest](const ModRoute& route) { return route.destination == dest && route.IsActive(); });
}
