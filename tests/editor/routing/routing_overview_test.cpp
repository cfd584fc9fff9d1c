/*
 * Passes hand-written route lists to OverviewLayout::Of and checks which routes and nodes it keeps
 * and where the nodes sit, with no editor or audio involved.
 */
#include <gtest/gtest.h>

#include "editor/routing/routing_overview.h"

namespace {

using editor::OverviewLayout;

TEST(RoutingOverview, OneNodePerSourceAndDestinationAndOnlyActiveRoutesDrawn) {
  const OverviewLayout layout = OverviewLayout::Of({
      {.source = ModSourceId::Lfo1, .destination = ModDestId::Filter1Cutoff, .amount = 0.5f},
      {.source = ModSourceId::Lfo1, .destination = ModDestId::Pitch, .amount = -0.2f},
      {.source = ModSourceId::Lfo1, .destination = ModDestId::Filter1Cutoff, .amount = 0.3f, .disabled = true},
      {.source = ModSourceId::ModWheel,
       .destination = ModDestId::Pitch,
       .depthSource = ModSourceId::Lfo2,
       .depthAmount = 0.3f},
      {.source = ModSourceId::ModWheel, .destination = ModDestId::Off, .amount = 1},
  });
  // The third route is disabled and the last leads to Off, so neither counts, although both have
  // an amount.
  EXPECT_EQ(layout.active, 3);
  ASSERT_EQ(layout.routes.size(), 3u);
  // Index 2 is the fourth route given, since the disabled one before it takes no place.
  EXPECT_FLOAT_EQ(layout.routes[2].value, 0.3f) << "a route with only a depth is drawn with its depth";
  // Lfo2 serves only as a depth source and gets no node.
  EXPECT_EQ(layout.sources, (std::vector{ModSourceId::Lfo1, ModSourceId::ModWheel}));
  EXPECT_EQ(layout.destinations, (std::vector{ModDestId::Filter1Cutoff, ModDestId::Pitch}));
}

TEST(RoutingOverview, BothColumnsSpanTheSameHeightAndTheRestIsCounted) {
  std::vector<ModRoute> routes;
  for (int i = 0; i < 3; ++i)
    routes.push_back({.source = ModSourceId::Lfo1, .destination = ModDestId::Pitch + i, .amount = 0.5f});
  OverviewLayout layout = OverviewLayout::Of(routes);
  EXPECT_FLOAT_EQ(layout.NodeY(0, 0, 0, 1), 56) << "a single source sits at the top";
  EXPECT_FLOAT_EQ(layout.NodeY(0, 0, 2, 3) - layout.NodeY(0, 0, 1, 3), 34);

  // Of 70 active routes 64 are kept for drawing, while the count still tells of all 70.
  routes.assign(70, {.source = ModSourceId::Lfo1, .destination = ModDestId::Pitch, .amount = 0.5f});
  layout = OverviewLayout::Of(routes);
  EXPECT_EQ(layout.routes.size(), 64u);
  EXPECT_EQ(layout.active, 70);
}

}  // namespace
