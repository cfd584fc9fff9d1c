/*
 * Works out which parameters are greyed by running a table of rules, then passes only the
 * differences on to a tree of controls. Each kind of rule is wrapped into one common signature
 * when it is added, and flags note whether routes or zones have to be followed at all. `Apply`
 * brings its copies of those up to date first, because the rules read them, and then compares the
 * outcome with that of the previous call.
 */
#include "editor/pages/greying.h"

#include <algorithm>
#include <utility>

#include "model/routes/mod_route_list.h"
#include "model/sampler/sampler_content.h"

namespace editor {
namespace {

void GreyBelow(ui::Control& control, const std::unordered_map<int, bool>& changes) {
  for (int value = 0; value < control.ValueCount(); ++value) {
    const auto change = changes.find(control.Param(value));
    if (change != changes.end()) {
      control.SetInactive(change->second);
      // The first of a control's values found among the changes decides for the whole control; its
      // children are still visited.
      break;
    }
  }
  for (const auto& child : control.Children()) GreyBelow(*child, changes);
}

}  // namespace

void GreyingTable::Add(std::initializer_list<ParamId> params, Rule greyed) {
  Add(std::vector<ParamId>(params), std::move(greyed));
}

void GreyingTable::Add(std::vector<ParamId> params, Rule greyed) {
  if (greyed && !params.empty())
    rows_.push_back({std::move(params), [greyed = std::move(greyed)](const ParamEdits& p, std::span<const ModRoute>,
                                                                     const ZoneFacts&) { return greyed(p); }});
}

void GreyingTable::Add(std::initializer_list<ParamId> params, RouteRule greyed) {
  if (!greyed || params.size() == 0) return;
  rows_.push_back(
      {std::vector<ParamId>(params), [greyed = std::move(greyed)](const ParamEdits& p, std::span<const ModRoute> routes,
                                                                  const ZoneFacts&) { return greyed(p, routes); }});
  anyRouteRule_ = true;
}

void GreyingTable::Add(std::initializer_list<ParamId> params, ZoneRule greyed) {
  if (!greyed || params.size() == 0) return;
  rows_.push_back({std::vector<ParamId>(params),
                   [greyed = std::move(greyed)](const ParamEdits& p, std::span<const ModRoute>,
                                                const ZoneFacts& zones) { return greyed(p, zones); }});
  anyZoneRule_ = true;
}

void GreyingTable::FollowZones() {
  if (!anyZoneRule_ || !zones_) return;
  const std::shared_ptr<const kvnode::ZoneSet> zones = zones_->Published();
  // Stores the new generation and compares the old one in a single step, so the zones are scanned
  // once for each edit rather than at every call.
  if (std::exchange(zoneGeneration_, zones->editGeneration) == zones->editGeneration) return;
  zoneFacts_.anyOwnFilter =
      std::ranges::any_of(zones->zones, [](const kvnode::Zone& zone) { return zone.filterType > 0; });
}

void GreyingTable::Apply(ui::Control& root, const ParamEdits& params) {
  if (rows_.empty()) return;
  if (anyRouteRule_ && routes_ && (!routesCopied_ || routes_->Revision() != routeRevision_)) {
    // The revision is read before the copy: if the routes change in between, the older number is
    // kept and the next call copies again.
    routeRevision_ = routes_->Revision();
    routeCopy_ = routes_->CopyModRoutes();
    routesCopied_ = true;
  }
  const std::span<const ModRoute> routes =
      routes_ ? std::span<const ModRoute>(routeCopy_) : std::span<const ModRoute>{};
  FollowZones();
  std::unordered_map<int, bool> now;
  for (const Row& row : rows_) {
    const bool greyed = row.greyed(params, routes, zoneFacts_);
    // A parameter named by several rows is greyed as soon as one rule says so: false, then true,
    // then false leaves it true.
    for (const ParamId id : row.params) now[id] = now[id] || greyed;
  }
  std::unordered_map<int, bool> changes;
  for (const auto& [param, greyed] : now) {
    const auto last = greyed_.find(param);
    // A parameter with no earlier result counts as changed, so the first call also sets controls
    // that are not greyed.
    if (last == greyed_.end() || last->second != greyed) changes.emplace(param, greyed);
  }
  greyed_ = std::move(now);
  if (!changes.empty()) GreyBelow(root, changes);
}

void RegisterAllGreying(GreyingTable& table) {
  RegisterVoiceGreying(table);
  RegisterSamplerGreying(table);
  RegisterFxGreying(table);
  RegisterMatrixGreying(table);
}

}  // namespace editor
