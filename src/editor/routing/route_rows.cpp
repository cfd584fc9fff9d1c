/*
 * Turns the filter binds and the modulation routes into one list of rows, and carries edits of
 * those rows back to where each kind is kept. Binds are on/off parameters reached through params_,
 * while routes live in the host's route list and are addressed by index. Either pointer may be
 * null, in which case its rows are left out and its edits do nothing. A route edit checks the
 * index with Holds, reads the present route, writes it back with one part changed and then calls
 * RoutesEdited to record the undo step.
 */
#include "editor/routing/route_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editor/links/param_edits.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/modulation/modulation_host.h"
#include "editor/oscillator/table_reading.h"
#include "model/params/param_families.h"
#include "model/routes/route_queries.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

/// Of each oscillator, the destinations that only its wavetable hears: phase, feedback, spectral morph and warps.
constexpr std::array<std::array<ModDestId, 6>, 3> kTableOnlyDests{{
    {ModDestId::Osc1Phase, ModDestId::Osc1Feedback, ModDestId::Osc1SpectralMorph, ModDestId::Osc1SpectralWarp1,
     ModDestId::Osc1SpectralWarp2, ModDestId::Osc1SpectralWarp3},
    {ModDestId::Osc2Phase, ModDestId::Osc2Feedback, ModDestId::Osc2SpectralMorph, ModDestId::Osc2SpectralWarp1,
     ModDestId::Osc2SpectralWarp2, ModDestId::Osc2SpectralWarp3},
    {ModDestId::Osc3Phase, ModDestId::Osc3Feedback, ModDestId::Osc3SpectralMorph, ModDestId::Osc3SpectralWarp1,
     ModDestId::Osc3SpectralWarp2, ModDestId::Osc3SpectralWarp3},
}};
// By oscillator, then filter.
constexpr std::array<std::array<ParamId, 3>, 3> kBindParams{{
    {kOsc1FiltBind, kOsc1F2Bind, kOsc1F3Bind},
    {kOsc2FiltBind, kOsc2F2Bind, kOsc2F3Bind},
    {kOsc3FiltBind, kOsc3F2Bind, kOsc3F3Bind},
}};

}  // namespace

// The oscillator is counted from 0 but the filter from 1, so kOsc2F3Bind switched on gives {1, 3,
// kOsc2F3Bind}.
std::vector<FilterBind> RouteRows::Binds() const {
  std::vector<FilterBind> binds;
  if (!params_) return binds;
  for (int osc = 0; osc < 3; ++osc)
    for (int filter = 0; filter < 3; ++filter)
      if (params_->IsOn(kBindParams[osc][filter])) binds.push_back({osc, filter + 1, kBindParams[osc][filter]});
  return binds;
}

// Binds come first, so a row's position is not its route index: with two binds, route 0 is the
// third row. Edits must use routeIndex, which a bind row leaves unset.
std::vector<RouteRow> RouteRows::Rows() const {
  std::vector<RouteRow> rows;
  for (const FilterBind& bind : Binds()) rows.push_back({.bind = true, .filterBind = bind, .route = {.amount = 1}});
  if (!host_) return rows;
  const std::vector<ModRoute> routes = host_->Routes().CopyModRoutes();
  for (int index = 0; index < static_cast<int>(routes.size()); ++index)
    rows.push_back({.routeIndex = index, .route = Checked(routes[index])});
  return rows;
}

ModRoute RouteRows::Route(int route) const { return host_ ? host_->Routes().GetModRoute(route) : ModRoute{}; }

// An index kept from an earlier list may have gone stale, so the count is asked afresh: with 3
// routes, 0 to 2 pass.
bool RouteRows::Holds(int route) const { return host_ && route >= 0 && route < host_->Routes().ModRouteCount(); }

void RouteRows::AddEmptyRoute(ui::Control& owner) {
  if (!host_) return;
  // A negative result means that no slot was free; the message then replaces the undo step.
  if (host_->Routes().AddMatrixSlot(ModSourceId::Off, ModDestId::Off, 0) < 0) {
    char text[96];
    std::snprintf(text, sizeof text, "The matrix already holds %d routes, as many as a sound can keep.", kMaxModRoutes);
    return ui::ShowMessage(owner, "Ostralune", text);
  }
  host_->RoutesEdited();
}

// An edit that can change nothing (of a route that went stale, or a clear of an empty matrix) records no undo step,
// because a step that holds the same sound as the one before would make the next undo seem to do nothing.
void RouteRows::ClearRoutes() {
  if (!host_ || host_->Routes().ModRouteCount() == 0) return;
  host_->Routes().ClearMatrix();
  host_->RoutesEdited();
}

void RouteRows::RecordStep() {
  if (host_) host_->RoutesEdited();
}

// With recordStep false, a caller can write several amounts in a row and close them with a single
// RecordStep, so that one undo takes them all back. An amount of 1.3 is stored as 1.
void RouteRows::SetAmount(int route, float amount, bool recordStep) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotRouting(route, r.source, r.destination, std::clamp(amount, -1.0f, 1.0f));
  if (recordStep) RecordStep();
}

void RouteRows::SetSource(int route, ModSourceId source) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotRouting(route, source, r.destination, r.amount);
  // A source that already swings both ways doesn't keep the route's own bipolar flag. This write
  // comes before RecordStep, so one undo restores both source and polarity.
  if (r.bipolar && IsSourceBipolar(source)) host_->Routes().SetMatrixSlotShape(route, false, r.curve, r.stereo);
  RecordStep();
}

void RouteRows::SetDestination(int route, ModDestId destination) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotRouting(route, r.source, destination, r.amount);
  RecordStep();
}

void RouteRows::SetBipolar(int route, bool bipolar) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotShape(route, bipolar, r.curve, r.stereo);
  RecordStep();
}

void RouteRows::SetStereo(int route, bool stereo) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotShape(route, r.bipolar, r.curve, stereo);
  RecordStep();
}

void RouteRows::SetCurve(int route, float curve) {
  if (!Holds(route)) return;
  const ModRoute r = Route(route);
  host_->Routes().SetMatrixSlotShape(route, r.bipolar, curve, r.stereo);
  RecordStep();
}

// Steps up by one and wraps from the last remap, kNumRouteRemaps - 1, to kNoRemap.
void RouteRows::CycleRemap(int route) {
  const int remap = Checked(Route(route)).remap;
  SetRemap(route, remap < kNumRouteRemaps - 1 ? remap + 1 : kNoRemap);
}

void RouteRows::SetRemap(int route, int remap) {
  if (!Holds(route)) return;
  host_->Routes().SetMatrixSlotRemap(route, remap);
  RecordStep();
}

void RouteRows::ToggleDisabled(int route) {
  if (!Holds(route)) return;
  host_->Routes().SetMatrixSlotDisabled(route, !Route(route).disabled);
  RecordStep();
}

void RouteRows::SetDepth(int route, ModSourceId source, float amount) {
  if (!Holds(route)) return;
  host_->Routes().SetMatrixSlotDepth(route, source, amount);
  RecordStep();
}

void RouteRows::Delete(const RouteRow& row) {
  // A bind has no route to remove: setting its parameter to 0 makes Binds skip it next time.
  if (row.bind) {
    if (params_) params_->SetPlain(row.filterBind.param, 0);
    return;
  }
  if (!Holds(row.routeIndex)) return;
  host_->Routes().RemoveModRoute(row.routeIndex);
  RecordStep();
}

// Without values_ to consult, only the sources that are bipolar whatever their settings count.
bool RouteRows::IsSourceBipolar(ModSourceId source) const {
  return values_ ? IsModSourceBipolar(*values_, source) : IsAlwaysBipolar(source);
}

// Each destination stands under one oscillator at most, so the first match settles the answer.
// Destinations outside the table are never reported as ignored.
bool RouteRows::IgnoredBySource(ModDestId destination) const {
  if (!params_) return false;
  for (size_t osc = 0; osc < kTableOnlyDests.size(); ++osc)
    if (std::ranges::find(kTableOnlyDests[osc], destination) != kTableOnlyDests[osc].end())
      return OscReadsNoTable(*params_, osc);
  return false;
}

// Bit n stands for oscillator n, counted from 0: if the first and third read no table, the mask is
// 1 + 4 = 5.
int RouteRows::OscillatorsReadingNoTable() const {
  int mask = 0;
  if (params_)
    for (size_t osc = 0; osc < kTableOnlyDests.size(); ++osc) mask |= OscReadsNoTable(*params_, osc) << osc;
  return mask;
}

// The callback holds this object's pointer and the route index, so the object must outlive the
// menu. The index is checked only when an entry is picked, by the setter; changed runs afterwards
// even if the route has gone by then.
ui::Menu RouteRows::EndpointMenu(int route, bool destinations, std::function<void()> changed) {
  ui::Menu menu;
  menu.AddTitle(destinations ? "Destination" : "Source");
  kvmoddrag::ModSourceCatalogueMenu(menu, destinations, [this, route, destinations, changed](int id) {
    if (id < 0) return;
    if (destinations)
      SetDestination(route, ModDestFromIndex(id));
    else
      SetSource(route, ModSourceFromIndex(id));
    changed();
  });
  return menu;
}

}  // namespace editor
