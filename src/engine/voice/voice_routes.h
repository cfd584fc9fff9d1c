#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/fixed_vector.h"
#include "model/routes/mod_route.h"

namespace kvnode {

/// How closely a modulator has to be followed.
enum class SourceUse : std::uint8_t { None, EachChunk, EachSample };

/// The routes of the matrix that a voice evaluates by itself, gathered by destination.
class VoiceRoutes {
 public:
  static constexpr int kMaxRoutes = 96;

  struct Destination {
    int slot = 0;
    int firstRoute = 0, routeCount = 0;
  };

  /// The volume, the cutoffs and the shaper amounts follow their routes sample by sample. Every other destination is
  /// read once per chunk, so that is how often its routes are evaluated.
  static bool IsAudioRate(int slot);

  /// Takes the first `kMaxRoutes` usable routes. Returns whether the matrix has changed since the last call.
  bool Update(const ModRouteSnapshot& matrix);

  std::span<const Destination> Destinations() const { return destinations_; }
  std::span<const ModRoute> RoutesTo(const Destination& destination) const {
    return std::span<const ModRoute>(routes_).subspan(destination.firstRoute, destination.routeCount);
  }
  SourceUse Use(ModSourceId source) const { return use_[Index(source)]; }

 private:
  void Append(const ModRoute& route, int slot);

  std::optional<std::uint32_t> revision_;
  FixedVector<ModRoute, kMaxRoutes> routes_;
  FixedVector<Destination, kMaxRoutes> destinations_;
  std::array<SourceUse, kNumModSources> use_{};
};

}  // namespace kvnode
