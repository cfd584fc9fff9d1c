/*
 * Flattens the modulation matrix into runs of routes that go to the same slot. `Update` does this
 * only when the snapshot's revision has changed, sorting the usable routes before it hands them to
 * `Append`. `Append` then only has to look at the last destination to see whether a new run
 * begins.
 */
#include "engine/voice/voice_routes.h"

#include <algorithm>
#include <utility>

#include "engine/voice/lanes.h"
#include "engine/voice/mod_slots.h"
#include "engine/voice/route_slots.h"

namespace kvnode {

bool VoiceRoutes::IsAudioRate(int slot) {
  const bool isShapeAmount = slot >= slot::kOscShapeAmount && slot < slot::kOscShapeAmount + kVoiceOscillators;
  return slot == slot::kVolume || isShapeAmount || std::ranges::count(slot::kFilterCutoff, slot) > 0;
}

bool VoiceRoutes::Update(const ModRouteSnapshot& matrix) {
  if (revision_ == matrix.revision) return false;
  revision_ = matrix.revision;

  FixedVector<std::pair<int, int>, kMaxRoutes> slotAndIndex;
  for (int index = 0; index < matrix.count; ++index) {
    const int slot = ModDestToEngineSlot(matrix.routes[index].destination);
    if (slot > 0 && matrix.routes[index].IsActive()) slotAndIndex.Add({slot, index});
  }
  // Sorts by slot, then by matrix index, so a destination's routes lie side by side and keep their
  // matrix order.
  std::ranges::sort(slotAndIndex);

  routes_.Clear();
  destinations_.Clear();
  use_.fill(SourceUse::None);
  for (const auto& [slot, index] : slotAndIndex) Append(matrix.routes[index], slot);
  return true;
}

void VoiceRoutes::Append(const ModRoute& route, int slot) {
  if (destinations_.empty() || destinations_.back().slot != slot) destinations_.Add({slot, routes_.size(), 0});
  ++destinations_.back().routeCount;
  routes_.Add(route);
  // With a depth amount of 0 the depth source has no effect, so it must not raise that source's
  // use below.
  if (route.depthAmount == 0) routes_.back().depthSource = ModSourceId::Off;

  const SourceUse use = IsAudioRate(slot) ? SourceUse::EachSample : SourceUse::EachChunk;
  for (ModSourceId source : {route.source, routes_.back().depthSource})
    use_[Index(source)] = std::max(use_[Index(source)], use);
}

}  // namespace kvnode
