/*
 * Nests edits per parameter: the host hears the first begin and the last end, while a set
 * remembers what it began and ends it together.
 */
#include "ui/gestures.h"

#include <utility>

#include "ui/scene.h"

namespace ui {

void GestureCounter::Begin(int param) {
  if (++counts_[param] == 1) host_.BeginEdit(param);
}

void GestureCounter::End(int param) {
  const auto found = counts_.find(param);
  if (found == counts_.end() || --found->second > 0) return;
  counts_.erase(found);
  host_.EndEdit(param);
}

void GestureSet::Begin(Scene& scene, int param) {
  if (param < 0 || std::ranges::count(params_, param) > 0) return;
  counter_ = &scene.Gestures();
  params_.push_back(param);
  counter_->Begin(param);
}

void GestureSet::Edit(Scene& scene, int param, double value) {
  // std::clamp would let a NaN through to the host.
  if (param < 0 || std::isnan(value)) return;
  Begin(scene, param);
  scene.Params().Edit(param, std::clamp(value, 0.0, 1.0));
}

void GestureSet::EndAll() {
  // The list is emptied first, so a repeated call ends nothing twice.
  for (int param : std::exchange(params_, {})) counter_->End(param);
}

}  // namespace ui
