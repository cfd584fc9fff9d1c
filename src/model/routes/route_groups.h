#pragma once

#include <vector>

#include "model/routes/mod_dest_id.h"
#include "model/routes/mod_sources.h"

/// The sources of routes in the groups that every list of them shows: the catalogue menus, the route table, the
/// routing overview.
struct ModSourceGroup {
  const char* title;
  std::vector<ModSourceId> sources;
};
const std::vector<ModSourceGroup>& ModSourceGroups();

/// The destinations of routes by the unit they move, in the order that lists show them. A group with a parent stands
/// under that parent's title ("FX", "Sampler", "Filters", "Envelopes", "LFO", "Arp"); a few destinations stand in none.
struct ModDestGroup {
  const char* title;
  const char* parent;  ///< null for a group of its own
  std::vector<ModDestId> destinations;
};
const std::vector<ModDestGroup>& ModDestGroups();
