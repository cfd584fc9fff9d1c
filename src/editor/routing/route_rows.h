#pragma once

#include <functional>
#include <vector>

#include "model/params/param_ids.h"
#include "model/routes/mod_route.h"
#include "ui/dialogs/menu.h"

class ParamValues;

namespace kvmoddrag {
class ModulationHost;
}

namespace editor {

class ParamEdits;

/// A switched-on bind of an oscillator to a filter, shown as a row before the routes.
struct FilterBind {
  int osc = 0;     ///< 0..2
  int filter = 1;  ///< 1..3
  ParamId param{};
};

/// One row of the route table and the routing rail: a bind or a route, as it stands now.
struct RouteRow {
  bool bind = false;
  int routeIndex = -1;  ///< -1 for a bind
  FilterBind filterBind;
  ModRoute route;  ///< for a bind: no ids and an amount of 1
};

/// The rows of the routing displays and the edits they make, written once for the table and the rail. Each edit reads
/// the route again and writes it back, so an index that went stale changes nothing and records no undo step; every
/// other edit records its step. With neither host nor parameters there are no rows and no edits. Main thread.
class RouteRows {
 public:
  RouteRows(kvmoddrag::ModulationHost* host, ParamEdits* params, const ParamValues* values)
      : host_(host), params_(params), values_(values) {}

  /// Binds by oscillator, then filter, then the routes in list order.
  std::vector<RouteRow> Rows() const;
  std::vector<FilterBind> Binds() const;
  bool HasRoutes() const { return host_ != nullptr; }

  /// When the list is full, a message over `owner` says so instead.
  void AddEmptyRoute(ui::Control& owner);
  void ClearRoutes();

  void SetAmount(int route, float amount, bool recordStep = true);
  /// Clears `bipolar` when the new source delivers -1..1 already.
  void SetSource(int route, ModSourceId source);
  void SetDestination(int route, ModDestId destination);
  void SetBipolar(int route, bool bipolar);
  void SetStereo(int route, bool stereo);
  void SetCurve(int route, float curve);
  /// -1 (none), 0, ..., 15, -1.
  void CycleRemap(int route);
  void SetRemap(int route, int remap);
  void ToggleDisabled(int route);
  void SetDepth(int route, ModSourceId source, float amount);
  /// A bind row switches its bind off; a route row removes the route.
  void Delete(const RouteRow& row);
  /// One undo step for the edits made without one (an amount drag).
  void RecordStep();

  bool IsSourceBipolar(ModSourceId source) const;
  /// True for the phase, feedback and spectral destinations of an oscillator that reads no wavetable now: one that
  /// plays a sample, or grains alone. Such a route is shown as one that does nothing.
  bool IgnoredBySource(ModDestId destination) const;
  /// Bit n is set while oscillator n reads no wavetable, so that a view redraws when its routes turn inert.
  int OscillatorsReadingNoTable() const;
  /// The menu that picks a route's source, or its destination, from the catalogue; `changed` follows a choice.
  ui::Menu EndpointMenu(int route, bool destinations, std::function<void()> changed);

 private:
  ModRoute Route(int route) const;
  bool Holds(int route) const;

  kvmoddrag::ModulationHost* host_;
  ParamEdits* params_;
  const ParamValues* values_;
};

}  // namespace editor
