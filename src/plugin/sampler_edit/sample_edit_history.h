#pragma once

#include <optional>
#include <vector>

#include "plugin/sampler_edit/sample_edit.h"

/// One step of the destructive edits: the sample as it was, and the markers at the time.
struct SampleEditSnapshot {
  EditedSample sample;
  SampleMarkers markers;
  SampleEditKind kind = SampleEditKind::Normalize;
};

/// The undo and redo lists of the destructive edits, oldest first, kept within a count and a memory budget.
/// Not thread-safe: its owner locks it.
class SampleEditHistory {
 public:
  static constexpr std::size_t kMostEntries = 16;
  static constexpr std::int64_t kMostBytes = std::int64_t{256} << 20;

  /// A new edit: the state before it goes on the undo list, and the redo list is emptied.
  void Record(SampleEditSnapshot before);
  /// Takes the newest entry of the undo (or redo) list and puts `current` with its kind on the other one.
  std::optional<SampleEditSnapshot> Step(bool undo, EditedSample current, SampleMarkers markers);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoCount() const { return undo_.size(); }
  void Clear();

 private:
  void Limit();

  std::vector<SampleEditSnapshot> undo_, redo_;
};
