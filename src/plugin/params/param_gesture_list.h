#pragma once

#include <algorithm>
#include <vector>

#include "plugin/host/plugin.h"

/// The host gestures of one drag that moves several parameters. None outlasts the list. Main thread.
class ParamGestureList {
 public:
  explicit ParamGestureList(Plugin& plugin) : plugin_(plugin) {}
  ParamGestureList(const ParamGestureList&) = delete;
  ParamGestureList& operator=(const ParamGestureList&) = delete;
  ~ParamGestureList() { EndAll(); }

  /// Opens the parameter's gesture, unless the list holds it already.
  void Begin(ParamId id) {
    if (std::ranges::find(open_, id) != open_.end()) return;
    open_.push_back(id);
    plugin_.BeginGesture(id);
  }

  void EndAll() {
    for (const ParamId id : open_) plugin_.EndGesture(id);
    open_.clear();
  }

 private:
  Plugin& plugin_;
  std::vector<ParamId> open_;
};
