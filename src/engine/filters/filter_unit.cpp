/*
 * Runs the filter slots over the rows in place and blends each slot's output with its input.
 * Process cleans the rows, sends them through the leading slots in series, then feeds the
 * remaining slots from copies of one shared input and sums them. The wet shares are ramps that one
 * call of Process walks to the end, so they must be set before the chunk they are meant for. The
 * copies hold the dry input in series, but the wet branches side by side.
 */
#include "engine/filters/filter_unit.h"

#include <bit>
#include <cstdint>

namespace kvnode {
namespace {

void CopyRun(const SourceRun& from, SourceRun& to, int frames) {
  std::copy_n(from.left.begin(), frames, to.left.begin());
  std::copy_n(from.right.begin(), frames, to.right.begin());
}

/// Keeps the resamplers' memories finite, far above any signal.
void Tame(SourceRun& run, int frames) {
  // A NaN fails this comparison too, so it becomes 0 just as an infinity does.
  constexpr float kLargest = 1e6f;
  for (auto* channel : {&run.left, &run.right}) {
    for (int i = 0; i < frames; ++i) (*channel)[i] = Select(Abs((*channel)[i]) < kLargest, (*channel)[i], 0.0f);
  }
}

bool AnyRow(const FilterRowRuns& runs) {
  return std::ranges::any_of(runs, [](const SourceRun* run) { return run != nullptr; });
}

}  // namespace

// A model or a response out of range is the first one, on the voices and on the buses alike: an unknown model is the
// state-variable filter with its response and resonance as they are set.
FilterShape ShapeOf(const FilterTone& tone) {
  const auto choice = [](int value, int count) { return value > 0 && value < count ? value : 0; };
  // The fields left out, among them the resonance and drive lanes, keep the defaults of the shape;
  // the drive knob reaches only the emphasis here.
  return {.model = static_cast<FilterModel>(choice(tone.model, kNumFilterModels)),
          .response = static_cast<FilterResponse>(choice(tone.type, static_cast<int>(FilterResponse::AllPass) + 1)),
          .slope24 = tone.slope24,
          .emphasis = Clamp01(tone.drive),
          .svfMorph = tone.svfMorph,
          .combFeedback = tone.combFeedback,
          .combDamp = tone.combDamp,
          .combCross = tone.combCross,
          .combNegative = tone.combNegative,
          .phaserNegative = tone.phaserNegative,
          .vowel = tone.vowelPosition,
          .formantY = tone.formantY};
}

void FilterUnit::Prepare(double sampleRate, int rows) {
  for (FilterSlot& slot : slots_) slot.Prepare(sampleRate, rows);
  wet_ = {};
}

void FilterUnit::SetWet(int slot, float wet, bool atOnce) {
  wet_[slot].to = wet;
  // Otherwise the ramp starts where the last chunk ended, so the share moves without a step.
  if (atOnce) wet_[slot].from = wet;
}

bool FilterUnit::WetStands(int slot, float wet) const {
  // Unlike a float comparison, this tells -0 from +0 and lets a NaN match itself.
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  return bits(wet_[slot].from) == bits(wet) && bits(wet_[slot].to) == bits(wet);
}

void FilterUnit::Clear(int row, Mask8 lanes) {
  for (FilterSlot& slot : slots_) slot.Clear(row, lanes);
}

void FilterUnit::Process(const FilterRowRuns& runs, const std::array<FilterBinding, kFilterRows>& bindings,
                         FilterRouting routing, const Cutoffs& cutoffs, int frames) {
  SlotRuns bound = {};
  for (int row = 0; row < kFilterRows; ++row) {
    if (runs[row]) Tame(*runs[row], frames);
    for (int slot = 0; slot < kNumFilters; ++slot) bound[slot][row] = bindings[row][slot] ? runs[row] : nullptr;
  }
  // Split puts only the first slot in series and the others side by side after it; Parallel puts
  // none in series.
  const int inSeries = routing == FilterRouting::Serial ? kNumFilters : routing == FilterRouting::Split ? 1 : 0;
  for (int slot = 0; slot < inSeries; ++slot)
    if (AnyRow(bound[slot])) RunInSeries(slot, bound[slot], cutoffs[slot], frames);
  if (inSeries < kNumFilters) RunSideBySide(inSeries, bound, cutoffs, frames);
  // This settles the ramps of slots that had no row to filter as well.
  for (Wet& wet : wet_) wet.from = wet.to;
}

void FilterUnit::RunInSeries(int slot, const FilterRowRuns& runs, StereoCutoff cutoff, int frames) {
  const Wet wet = wet_[slot];
  const bool mixes = wet.Mixes();
  // The slot overwrites its input, so the dry signal must be copied before it runs. A share of at
  // least 0.9999 at both ends of the ramp needs no copy.
  for (int row = 0; row < kFilterRows; ++row)
    if (runs[row] && mixes) CopyRun(*runs[row], copies_[slot][row], frames);
  slots_[slot].Process(runs, cutoff, frames);
  for (int row = 0; row < kFilterRows; ++row) {
    if (!runs[row] || !mixes) continue;
    SourceRun& dry = copies_[slot][row];
    // A doubled slot's resamplers shift the phase of the wet signal, and an unmatched dry one
    // would partly cancel it in the mix.
    slots_[slot].MatchPhase(row, dry, frames);
    for (int i = 0; i < frames; ++i) {
      runs[row]->left[i] = Lerp(dry.left[i], runs[row]->left[i], wet.At(i, frames));
      runs[row]->right[i] = Lerp(dry.right[i], runs[row]->right[i], wet.At(i, frames));
    }
  }
}

void FilterUnit::RunSideBySide(int firstSlot, const SlotRuns& runs, const Cutoffs& cutoffs, int frames) {
  for (int slot = firstSlot; slot < kNumFilters; ++slot) {
    FilterRowRuns branches = {};
    for (int row = 0; row < kFilterRows; ++row) {
      // Each branch filters its own copy, so the shared run is still the untouched input when the
      // branches are added.
      if (runs[slot][row]) CopyRun(*runs[slot][row], *(branches[row] = &copies_[slot][row]), frames);
    }
    if (AnyRow(branches)) slots_[slot].Process(branches, cutoffs[slot], frames);
  }
  for (int row = 0; row < kFilterRows; ++row) AddBranches(firstSlot, row, runs, frames);
}

// The wet branches add up at equal power, and the dry signal takes the mean of what they leave.
void FilterUnit::AddBranches(int firstSlot, int row, const SlotRuns& runs, int frames) {
  while (firstSlot < kNumFilters && !runs[firstSlot][row]) ++firstSlot;
  // A row that is bound to none of these slots passes through unchanged.
  if (firstSlot == kNumFilters) return;
  // All slots bound to a row point to the same run, which is both the dry input and the output
  // here.
  SourceRun& run = *runs[firstSlot][row];
  bool mixes = false;
  for (int slot = firstSlot; slot < kNumFilters; ++slot) mixes |= runs[slot][row] && wet_[slot].Mixes();
  if (mixes) slots_[firstSlot].MatchPhase(row, run, frames);
  for (int i = 0; i < frames; ++i) {
    Float8 left = 0.0f, right = 0.0f;
    float weights = 0, dry = 0;
    for (int slot = firstSlot; slot < kNumFilters; ++slot) {
      if (!runs[slot][row]) continue;
      const float wet = wet_[slot].At(i, frames), weight = ParallelWeightGate(wet);
      left += wet * copies_[slot][row].left[i];
      right += wet * copies_[slot][row].right[i];
      weights += weight;
      dry += weight * (1 - wet);
    }
    // Shares of 1 and 0.5 both weigh 1, so the wet gain is 1 / sqrt(2), about 0.71, and the dry
    // gain is (0 + 0.5) / 2 = 0.25. Weights that add up to less than 1 do not boost the wet sum,
    // and with none at all the dry signal keeps its full level.
    const float wetGain = 1 / Sqrt(Max(weights, 1)), dryGain = weights > 0 ? dry / weights : 1;
    run.left[i] = wetGain * left + dryGain * run.left[i];
    run.right[i] = wetGain * right + dryGain * run.right[i];
  }
}

}  // namespace kvnode
