#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/routes/mod_dest_id.h"
#include "model/routes/mod_sources.h"

inline constexpr int kMaxModRoutes = 1024;
inline constexpr int kNumRouteRemaps = 16;
inline constexpr int8_t kNoRemap = -1;

/// One connection of the modulation matrix. The default is the empty route.
struct ModRoute {
  ModSourceId source = ModSourceId::Off;
  ModDestId destination = ModDestId::Off;
  float amount = 0;                            ///< -1..1 when edited; stored sounds may hold -4..4.
  bool bipolar = false;                        ///< Spreads a unipolar source over -1..1.
  float curve = 0;                             ///< 0 is linear, above 0 a slow start; used within -1..1.
  bool stereo = false;                         ///< Counts only where IsStereoModDest holds.
  int8_t remap = kNoRemap;                     ///< Remap curve 0..15, or none.
  ModSourceId depthSource = ModSourceId::Off;  ///< Modulates the amount.
  float depthAmount = 0;                       ///< -1..1.
  bool disabled = false;                       ///< Kept in the list, without effect.

  bool operator==(const ModRoute&) const = default;

  bool IsConnected() const { return source != ModSourceId::Off && destination != ModDestId::Off && !disabled; }
  bool IsActive() const { return IsConnected() && (amount != 0 || depthAmount != 0); }
  /// As IsActive, but the displays also pass over amounts too small to see.
  bool IsShownActive() const;
};

/// The route made safe to index tables with and to compute with: ids and remap out of range become none, amounts are
/// limited to their ranges and amounts that are not finite become 0.
ModRoute Checked(ModRoute route);

/// Whether the route does nothing because it leads a filter envelope to a destination outside the voice.
bool IsModRouteInert(const ModRoute& route);

/// The audio thread's copy of the matrix. Every route in it has passed Checked.
struct ModRouteSnapshot {
  std::array<ModRoute, kMaxModRoutes> routes{};
  int count = 0;
  uint32_t revision = 0;  ///< Changes whenever the routes do, so readers can keep what they derived from them.

  std::span<const ModRoute> View() const { return {routes.data(), static_cast<size_t>(count)}; }
};
