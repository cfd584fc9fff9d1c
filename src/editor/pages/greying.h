#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/params/param_ids.h"
#include "model/routes/mod_route.h"
#include "ui/control.h"

class ModRouteList;
namespace kvnode {
class SamplerContent;
}

namespace editor {

class ParamEdits;

/// What the rules may ask of the sampler's zones.
struct ZoneFacts {
  bool anyOwnFilter = false;  ///< A zone chooses a filter of its own.
  /// The zone that the sample view shows loops on points of its own, which the sampler's loop points do not move.
  bool shownOwnLoop = false;
};

/// Which controls are greyed, as rules over the parameters: each row names the parameters whose controls it greys and
/// the rule that says when. A control is greyed while any row that names its parameter says so; greyed controls still
/// work (`ui::Control::SetInactive`). Each page registers its rows from its own folder. Editor thread.
class GreyingTable {
 public:
  using Rule = std::function<bool(const ParamEdits& params)>;
  /// A rule that also asks what the modulation routes do.
  using RouteRule = std::function<bool(const ParamEdits& params, std::span<const ModRoute> routes)>;
  /// A rule that also asks what the sampler's zones hold.
  using ZoneRule = std::function<bool(const ParamEdits& params, const ZoneFacts& zones)>;

  void Add(std::initializer_list<ParamId> params, Rule greyed);
  void Add(std::vector<ParamId> params, Rule greyed);
  void Add(std::initializer_list<ParamId> params, RouteRule greyed);
  void Add(std::initializer_list<ParamId> params, ZoneRule greyed);
  bool Empty() const { return rows_.empty(); }
  /// The routes that the route rules read; without them a route rule sees none.
  void SetRoutes(const ModRouteList* routes) { routes_ = routes; }
  /// The zones that the zone rules read; without them a zone rule sees none.
  void SetZones(const kvnode::SamplerContent* zones) { zones_ = zones; }
  /// What the sample view tells whenever it shows another zone, or its zone changed.
  void SetShownZoneLoops(bool ownLoop) { zoneFacts_.shownOwnLoop = ownLoop; }

  /// Runs every rule, and greys or ungreys the controls below `root` whose state changed since the last run. After
  /// `Forget`, as for controls built anew, every named control takes its state.
  void Apply(ui::Control& root, const ParamEdits& params);
  void Forget() { greyed_.clear(); }
  /// Whether the last run greyed the controls of parameter `param`, for a window outside the editor's tree.
  bool Greyed(int param) const {
    const auto found = greyed_.find(param);
    return found != greyed_.end() && found->second;
  }

 private:
  using AnyRule =
      std::function<bool(const ParamEdits& params, std::span<const ModRoute> routes, const ZoneFacts& zones)>;
  struct Row {
    std::vector<ParamId> params;
    AnyRule greyed;
  };
  /// Brings `zoneFacts_` up to date after an edit of the zones; never waits for one under way.
  void FollowZones();

  std::vector<Row> rows_;
  const ModRouteList* routes_ = nullptr;
  const kvnode::SamplerContent* zones_ = nullptr;
  ZoneFacts zoneFacts_;
  int zoneGeneration_ = -1;
  bool anyZoneRule_ = false;
  /// The routes as last copied, and the list's revision then: a copy is taken only after an edit.
  std::vector<ModRoute> routeCopy_;
  uint32_t routeRevision_ = 0;
  bool anyRouteRule_ = false, routesCopied_ = false;
  std::unordered_map<int, bool> greyed_;
};

/// Every page's rows; each function lives in its page's folder.
void RegisterAllGreying(GreyingTable& table);
void RegisterVoiceGreying(GreyingTable& table);    // voice/
void RegisterSamplerGreying(GreyingTable& table);  // sampler/
void RegisterFxGreying(GreyingTable& table);       // fx/
void RegisterMatrixGreying(GreyingTable& table);   // matrix/

}  // namespace editor
