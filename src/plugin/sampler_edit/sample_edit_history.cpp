/*
 * Moves whole snapshots between an undo and a redo list, where each step stores the current state
 * on the opposite list and Limit then drops the oldest entries.
 */
#include "plugin/sampler_edit/sample_edit_history.h"

#include <numeric>

namespace {

std::int64_t BytesOf(const std::vector<SampleEditSnapshot>& list) {
  return std::accumulate(list.begin(), list.end(), std::int64_t{0},
                         [](std::int64_t sum, const SampleEditSnapshot& entry) { return sum + entry.sample.Bytes(); });
}

}  // namespace

void SampleEditHistory::Record(SampleEditSnapshot before) {
  undo_.push_back(std::move(before));
  redo_.clear();
  Limit();
}

std::optional<SampleEditSnapshot> SampleEditHistory::Step(bool undo, EditedSample current, SampleMarkers markers) {
  auto& from = undo ? undo_ : redo_;
  auto& to = undo ? redo_ : undo_;
  if (from.empty()) return std::nullopt;
  SampleEditSnapshot popped = std::move(from.back());
  from.pop_back();
  // The entry keeps the kind of the edit it belongs to, so a later step the other way still knows
  // whether markers move.
  to.push_back({std::move(current), markers, popped.kind});
  Limit();
  return popped;
}

void SampleEditHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

void SampleEditHistory::Limit() {
  const auto tooMuch = [&] {
    return undo_.size() > kMostEntries || redo_.size() > kMostEntries || BytesOf(undo_) + BytesOf(redo_) > kMostBytes;
  };
  // The last remaining entry stays even when it alone exceeds the memory budget, so one large edit
  // can still be undone.
  while (tooMuch() && undo_.size() + redo_.size() >= 2) {
    auto& longer = undo_.size() >= redo_.size() ? undo_ : redo_;
    longer.erase(longer.begin());
  }
}
