#pragma once

#include <optional>
#include <span>

#include "model/params/param_values.h"
#include "model/routes/mod_route.h"

// What the routing displays and the mapping ask of a list of routes. Any thread.

/// Whether the source delivers -1..1, by nature or by its polarity parameter.
bool IsModSourceBipolar(const ParamValues& values, ModSourceId source);

/// The place of a source among the meters: the eight LFOs, then the six envelopes; -1 for any other source.
int ModSourceMeterIndex(ModSourceId source);

/// The source of the first route that leads from a metered source to one of the parameters and has an amount. A
/// negative entry of `params` stands for none.
std::optional<ModSourceId> FirstModRouteTargeting(std::span<const ModRoute> routes, std::span<const int> params);

/// Whether a route that is switched on reads the source, as its own or to modulate its depth.
bool IsModSourceInUse(std::span<const ModRoute> routes, ModSourceId source);

/// Whether an active route leads to the destination.
bool IsModDestInUse(std::span<const ModRoute> routes, ModDestId dest);
