/*
 * Guards the route list with one mutex and counts edits in an atomic revision. Changes run through
 * Edit, which takes the lock and raises the revision, and changes to a single route also pass
 * through EditRoute. The audio thread calls Refresh, which compares revisions first and copies the
 * routes only when they differ and the lock is free.
 */
#include "model/routes/mod_route_list.h"

#include <algorithm>

#include "base/realtime_checks.h"

// The revision rises even if the change then does nothing, such as an edit at a bad index; the
// cost is one needless copy. The mutex is not recursive, so a change must not call a public method
// that locks.
template <typename Change>
auto ModRouteList::Edit(Change change) {
  const std::lock_guard lock(mutex_);
  revision_.fetch_add(1, std::memory_order_release);
  return change();
}

// The index is tested under the lock, since another thread may have shortened the list. Checking
// afterwards lets setters pass raw values: an amount of 9 is stored as 4.
template <typename Change>
void ModRouteList::EditRoute(int index, Change change) {
  Edit([&] {
    if (!Holds(index)) return;
    change(routes_[index]);
    routes_[index] = Checked(routes_[index]);
  });
}

int ModRouteList::ModRouteCount() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(routes_.size());
}

ModRoute ModRouteList::GetModRoute(int index) const {
  const std::lock_guard lock(mutex_);
  return Holds(index) ? routes_[index] : ModRoute{};
}

std::vector<ModRoute> ModRouteList::CopyModRoutes() const {
  const std::lock_guard lock(mutex_);
  return routes_;
}

int ModRouteList::AddMatrixSlot(ModSourceId source, ModDestId destination, float amount) {
  return Edit([&] {
    const int index = static_cast<int>(routes_.size());
    if (index == kMaxModRoutes) return -1;
    routes_.push_back(Checked({.source = source, .destination = destination, .amount = amount}));
    return index;
  });
}

void ModRouteList::SetMatrixSlotRouting(int index, ModSourceId source, ModDestId destination, float amount) {
  EditRoute(index, [&](ModRoute& route) {
    route.source = source;
    route.destination = destination;
    route.amount = amount;
  });
}

void ModRouteList::SetMatrixSlotShape(int index, bool bipolar, float curve, bool stereo) {
  EditRoute(index, [&](ModRoute& route) {
    route.bipolar = bipolar;
    route.curve = curve;
    route.stereo = stereo;
  });
}

void ModRouteList::SetMatrixSlotDepth(int index, ModSourceId depthSource, float depthAmount) {
  EditRoute(index, [&](ModRoute& route) {
    route.depthSource = depthSource;
    route.depthAmount = depthAmount;
  });
}

// The range is tested before narrowing, because 256 cast to int8_t would become 0, a valid remap
// that Checked could not catch.
void ModRouteList::SetMatrixSlotRemap(int index, int remap) {
  const bool valid = remap >= 0 && remap < kNumRouteRemaps;
  EditRoute(index, [&](ModRoute& route) { route.remap = valid ? static_cast<int8_t>(remap) : kNoRemap; });
}

void ModRouteList::SetMatrixSlotDisabled(int index, bool disabled) {
  EditRoute(index, [&](ModRoute& route) { route.disabled = disabled; });
}

// Later routes move down by one, so indices that callers hold beyond this one must be adjusted.
void ModRouteList::RemoveModRoute(int index) {
  Edit([&] {
    if (Holds(index)) routes_.erase(routes_.begin() + index);
  });
}

int ModRouteList::RemoveModRoutesTo(ModDestId destination) {
  const auto matches = [destination](const ModRoute& route) { return route.destination == destination; };
  return Edit([&] { return static_cast<int>(std::erase_if(routes_, matches)); });
}

int ModRouteList::RemoveRoutesFromSource(ModSourceId source) {
  const auto matches = [source](const ModRoute& route) { return route.source == source; };
  return Edit([&] { return static_cast<int>(std::erase_if(routes_, matches)); });
}

void ModRouteList::ClearMatrix() { Assign({}); }

void ModRouteList::Assign(std::span<const ModRoute> routes) {
  // Allocation and checking happen before the lock is taken. After the swap this vector holds the
  // old routes, which are freed once the lock is released.
  std::vector<ModRoute> checked(std::min<size_t>(routes.size(), kMaxModRoutes));
  std::ranges::transform(routes.first(checked.size()), checked.begin(), Checked);
  Edit([&] { routes_.swap(checked); });
}

bool ModRouteList::Refresh(ModRouteSnapshot& snapshot) const {
  if (snapshot.revision == Revision()) return false;
  const AudioTryLock lock(mutex_);
  if (!lock) return false;
  std::ranges::copy(routes_, snapshot.routes.begin());
  snapshot.count = static_cast<int>(routes_.size());
  // Read again under the lock, as an edit may have come in since the first comparison; while the
  // lock is held none can.
  snapshot.revision = Revision();
  return true;
}
