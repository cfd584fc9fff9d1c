/*
 * Fills the registry it is given with one factory for each of four routing display kinds; the
 * factories capture nothing and ignore the index they receive.
 */
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/routing/chain_map.h"
#include "editor/routing/route_list.h"
#include "editor/routing/routing_overview.h"
#include "editor/routing/routing_rail.h"

namespace editor {

// No display is built here: a factory makes a new one for the context of each call and hands over
// its ownership.
void RegisterRoutingDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::RouteList,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<RouteList>(context); });
  registry.Register(DisplayKind::RoutingOverview,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<RoutingOverview>(context); });
  registry.Register(DisplayKind::RoutingRail,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<RoutingRail>(context); });
  registry.Register(DisplayKind::ChainMap,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<ChainMap>(context); });
}

}  // namespace editor
