#pragma once

#include <bitset>

#include "engine/core/settings/filter_settings.h"
#include "engine/filters/filter_slot.h"

namespace kvnode {

/// Which of the three filters a row passes through.
using FilterBinding = std::bitset<kNumFilters>;

/// How much a parallel branch with this share of wet signal counts: it fades in over the first tenth.
template <class T>
T ParallelWeightGate(T wet) {
  return SmoothStep(Clamp01(wet * 10.0f));
}

/// The parts of a shape that the settings give as they are.
FilterShape ShapeOf(const FilterTone& tone);

/// The three filters, each mixed with its input, in series or side by side, for up to four rows.
class FilterUnit {
 public:
  using Cutoffs = std::array<StereoCutoff, kNumFilters>;

  // Set-up thread.
  void Prepare(double sampleRate, int rows);

  // Audio thread.
  FilterSlot& Slot(int index) { return slots_[index]; }
  const FilterSlot& Slot(int index) const { return slots_[index]; }
  /// The share of wet signal that a filter reaches by the end of the next chunk, or has from its start.
  void SetWet(int slot, float wet, bool atOnce);
  /// Whether a filter's share of wet signal stands on `wet`, bit for bit, so that setting it again changes nothing.
  bool WetStands(int slot, float wet) const;
  void Clear(int row, Mask8 lanes);
  /// Whatever is not finite in the rows counts as 0.
  void Process(const FilterRowRuns& runs, const std::array<FilterBinding, kFilterRows>& bindings, FilterRouting routing,
               const Cutoffs& cutoffs, int frames);

 private:
  struct Wet {
    static constexpr float kFull = 0.9999f;

    float from = 0, to = 0;

    bool Mixes() const { return Min(from, to) < kFull; }
    float At(int frame, int frames) const { return from + (to - from) * (frame + 1) / frames; }
  };
  using SlotRuns = std::array<FilterRowRuns, kNumFilters>;

  void RunInSeries(int slot, const FilterRowRuns& runs, StereoCutoff cutoff, int frames);
  void RunSideBySide(int firstSlot, const SlotRuns& runs, const Cutoffs& cutoffs, int frames);
  void AddBranches(int firstSlot, int row, const SlotRuns& runs, int frames);

  std::array<FilterSlot, kNumFilters> slots_;
  std::array<Wet, kNumFilters> wet_;
  /// Each filter's own copy of each row.
  std::array<std::array<SourceRun, kFilterRows>, kNumFilters> copies_;
};

}  // namespace kvnode
