#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "base/fixed_vector.h"
#include "model/routes/mod_route.h"

namespace kvnode {

/// What the active routes read and move, worked out once per change of the matrix. Audio thread.
class RouteUsage {
 public:
  /// True when the routes changed.
  bool Update(const ModRouteSnapshot& routes);

  bool Reads(ModSourceId source) const { return sources_[Index(source)]; }
  bool Moves(ModDestId destination) const { return moved_[Index(destination)]; }
  /// Each once.
  const FixedVector<ModDestId, kNumModDests>& Destinations() const { return destinations_; }
  int PolyRouteCount() const { return polyRouteCount_; }

 private:
  std::optional<uint32_t> revision_;
  std::bitset<kNumModSources> sources_;
  std::bitset<kNumModDests> moved_;
  FixedVector<ModDestId, kNumModDests> destinations_;
  int polyRouteCount_ = 0;
};

}  // namespace kvnode
