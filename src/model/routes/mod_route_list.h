#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <vector>

#include "model/routes/mod_route.h"

/// The modulation matrix of one instance: its routes in creation order. Whatever enters it passes through Checked.
/// An index outside the list reads as the empty route and writes nothing. Undo steps are the caller's to record.
class ModRouteList {
 public:
  // Any thread but the audio thread.
  int ModRouteCount() const;
  ModRoute GetModRoute(int index) const;
  std::vector<ModRoute> CopyModRoutes() const;

  /// Returns the new route's index, or -1 when the list already holds as many routes as a sound can save: a route
  /// beyond those would be shown, but neither heard nor saved.
  int AddMatrixSlot(ModSourceId source, ModDestId destination, float amount);
  void SetMatrixSlotRouting(int index, ModSourceId source, ModDestId destination, float amount);
  void SetMatrixSlotShape(int index, bool bipolar, float curve, bool stereo);
  void SetMatrixSlotDepth(int index, ModSourceId depthSource, float depthAmount);
  void SetMatrixSlotRemap(int index, int remap);
  void SetMatrixSlotDisabled(int index, bool disabled);

  void RemoveModRoute(int index);
  /// Both return how many routes they removed.
  int RemoveModRoutesTo(ModDestId destination);
  int RemoveRoutesFromSource(ModSourceId source);
  void ClearMatrix();
  /// Replaces the whole list in one step, so that the engine never plays half a restored matrix.
  void Assign(std::span<const ModRoute> routes);

  // Any thread.
  /// Changes with every edit.
  uint32_t Revision() const { return revision_.load(std::memory_order_acquire); }

  // Audio thread.
  /// Brings the snapshot up to date and says whether it changed. Never waits: while another thread holds the list
  /// the snapshot stays as it is, until a later call.
  bool Refresh(ModRouteSnapshot& snapshot) const;

 private:
  template <typename Change>
  auto Edit(Change change);
  template <typename Change>
  void EditRoute(int index, Change change);
  bool Holds(int index) const { return index >= 0 && index < static_cast<int>(routes_.size()); }

  mutable std::mutex mutex_;
  std::vector<ModRoute> routes_;
  std::atomic<uint32_t> revision_ = 0;
};
