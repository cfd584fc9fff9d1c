#pragma once

#include <map>
#include <vector>

#include "ui/param_host.h"

namespace ui {

/// Counts the open gestures of each parameter, so that the host hears of the outermost only.
class GestureCounter {
 public:
  explicit GestureCounter(ParamHost& host) : host_(host) {}

  void Begin(int param);
  void End(int param);
  /// Some parameter of this window is being edited.
  bool IsActive() const { return !counts_.empty(); }

 private:
  ParamHost& host_;
  std::map<int, int> counts_;
};

class Scene;

/// Gestures that end together, at the latest when this goes. A control that drags parameters it is not bound to keeps
/// one as a member; one on the stack makes a single edit.
class GestureSet {
 public:
  GestureSet() = default;
  ~GestureSet() { EndAll(); }
  GestureSet(const GestureSet&) = delete;
  GestureSet& operator=(const GestureSet&) = delete;

  /// Does nothing for a parameter that this set has begun already, or for `kNoParam`.
  void Begin(Scene& scene, int param);
  /// Begins if need be, and sets the normalised value.
  void Edit(Scene& scene, int param, double value);
  void EndAll();

 private:
  GestureCounter* counter_ = nullptr;
  std::vector<int> params_;
};

}  // namespace ui
