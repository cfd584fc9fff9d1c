#include "engine/voice/voice_filters.h"

#include <utility>

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

constexpr double kDipSeconds = 0.002, kRiseSeconds = 0.008, kGateSeconds = 0.01;
/// A row whose source is silent sleeps once its filters have stayed below this level for so long.
constexpr float kQuietLevel = 1e-6f;
constexpr int kFramesToSleep = 256;

FilterBinding BindingOf(const TestParams& params, int row) {
  // The noise sample is filtered on its bus, after the voices. The type alone decides, sample or none: with no sample
  // loaded the row is silent, so whether the voices' filters would have passed that silence changes nothing.
  if (row == kNoiseSourceRow && params.noise.type == kNoiseTypeSample) return {};
  const auto& toFilter = row == kNoiseSourceRow ? params.noise.toFilter : params.osc[row].toFilter;
  FilterBinding binding;
  for (int filter = 0; filter < kVoiceFilters; ++filter) binding[filter] = toFilter[filter];
  return binding;
}

bool IsQuiet(const SourceRun& run, int frames) {
  Float8 peak = 0.0f;
  for (int i = 0; i < frames; ++i) peak = Max(peak, Max(Abs(run.left[i]), Abs(run.right[i])));
  return All(peak < kQuietLevel);
}

template <class Choice>
void Ask(ChangeFade<Choice>& fade, Choice choice, bool atOnce) {
  atOnce ? fade.JumpTo(choice) : fade.Request(choice);
}

}  // namespace

void VoiceFilters::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  clear_ = false;
  unit_.Prepare(sampleRate, kVoiceSourceRows);
  for (int filter = 0; filter < kVoiceFilters; ++filter) controls_[filter].Prepare(sampleRate, filter);
}

// Only a render and a note's start touch the filters' state, the phase match, the rows' quiet time and `waking_`.
void VoiceFilters::Reset() {
  if (clear_) return;
  for (int row = 0; row < kVoiceSourceRows; ++row) ClearRow(row, LaneSet::All().Mask());
  for (Row& row : rows_) row.quietFrames = kFramesToSleep;
  waking_ = true;
  clear_ = true;
}

void VoiceFilters::ClearRow(int row, Mask8 lanes) {
  unit_.Clear(row, lanes);
  ClearLanes(rows_[row].phaseMatch, lanes);
}

// The clean models can do without doubling, unless a branch beside them cannot.
bool VoiceFilters::RunsDoubled(int filter, FilterRouting routing) const {
  const auto needsDoubling = [&](const FilterControls& controls) {
    return oversampled_ || NeedsDoubling(controls.Model());
  };
  if (IsHighFilterRate(sampleRate_)) return false;
  return routing == FilterRouting::Serial ? needsDoubling(controls_[filter])
                                          : std::ranges::any_of(controls_, needsDoubling);
}

void VoiceFilters::UpdateParams(const GroupContext& context) {
  if (context.snap) Reset();
  for (FilterControls& controls : controls_) controls.UpdateParams(context);
  const auto routing = static_cast<FilterRouting>(std::clamp(context.params.filterRouting, 0, 2));
  Ask(routing_, routing, waking_);

  std::array<FilterBinding, kVoiceSourceRows> bindings;
  FilterBinding used;
  for (int row = 0; row < kVoiceSourceRows; ++row) used |= bindings[row] = BindingOf(context.params, row);
  bool anyDoubled = false;
  for (int filter = 0; filter < kVoiceFilters; ++filter) {
    fed_[filter] = used[filter];
    anyDoubled |= used[filter] && RunsDoubled(filter, routing);
  }
  const bool noiseLeavesUnfiltered = context.params.noise.type == kNoiseTypeSample;
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    const bool matches = anyDoubled && bindings[row].none() && !(row == kNoiseSourceRow && noiseLeavesUnfiltered);
    Ask(rows_[row].path, {bindings[row], matches}, waking_);
  }
}

void VoiceFilters::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  for (FilterControls& controls : controls_) controls.FollowLane(context, lane, note);
}

void VoiceFilters::StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start) {
  clear_ = false;
  const Mask8 mask = LaneSet::Only(lane).Mask();
  for (int filter = 0; filter < kVoiceFilters; ++filter) {
    controls_[filter].UpdateLane(context, lane, note, start.Restarts());
    if (start.Restarts()) unit_.Slot(filter).StartLanes(mask);
  }
  for (int row = 0; row < kVoiceSourceRows; ++row)
    if (start.fresh && !waking_) ClearRow(row, mask);
}

void VoiceFilters::AdvanceFades(int frames) {
  const auto advance = [&](auto& fade) {
    return fade.BeginChunk(
        static_cast<float>(frames / (sampleRate_ * (fade.IsPending() ? kDipSeconds : kRiseSeconds))));
  };
  const bool rerouted = advance(routing_);
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    Row& each = rows_[row];
    const Path before = each.path.Current();
    if (!advance(each.path) && !rerouted) continue;
    if (rerouted) {
      ClearRow(row, LaneSet::All().Mask());
      continue;
    }
    // A filter that the row gains, or a phase match it starts to need, starts from rest; one it keeps rings on.
    const Path after = each.path.Current();
    for (int filter = 0; filter < kVoiceFilters; ++filter)
      if (after.filters[filter] && !before.filters[filter]) unit_.Slot(filter).Clear(row, LaneSet::All().Mask());
    if (after.matchesPhase && !before.matchesPhase) ClearLanes(each.phaseMatch, LaneSet::All().Mask());
  }
}

void VoiceFilters::ConfigureSlot(int filter, int frames) {
  FilterControls& controls = controls_[filter];
  const int fadeFrames = waking_ ? 0 : FilterChangeFadeFrames(sampleRate_, controls.CutoffHz());
  unit_.Slot(filter).Configure(controls.NextShape(frames), RunsDoubled(filter, routing_.Current()), fadeFrames);

  const float open = fed_[filter] ? 1 : 0;
  float& gate = gates_[filter];
  if (gate != open)
    gate = waking_ ? open : Approach(gate, open, OnePoleCoefficient(kGateSeconds, sampleRate_ / frames));
  unit_.SetWet(filter, gate * controls.Mix(), waking_);
}

// A source that has fallen silent goes on as silence while its filters ring.
bool VoiceFilters::KeepAwake(Row& row, SourceRun& run, int frames) {
  const Path path = row.path.Current();
  if (run.audible) row.quietFrames = 0;
  if (path == Path() || row.quietFrames >= kFramesToSleep) return false;
  if (std::exchange(run.audible, true)) return true;
  std::fill_n(run.left.begin(), frames, 0.0f);
  std::fill_n(run.right.begin(), frames, 0.0f);
  row.quietFrames += frames;
  return true;
}

// With no row to filter and everything standing where it leads, a render would leave all as it is: the fades stay
// at full, the glides on their targets, the gates open or shut and the wet shares where they stand; each slot is given
// the shape it holds, and with no row it neither processes nor counts down its fade. Only the cutoff moves on, for
// the fade length that the next change of model takes from it. Any input, fade, glide or change of knob ends it.
bool VoiceFilters::Rests(const SourceRuns& sources) const {
  const auto still = [](const auto& fade) { return !fade.IsPending() && !fade.IsFading(); };
  if (!restsWhenUnfed || waking_ || !still(routing_)) return false;
  for (int index = 0; index < kVoiceSourceRows; ++index) {
    const Row& row = rows_[index];
    if (sources[index].audible || !still(row.path)) return false;
    if (!(row.path.Current() == Path()) && row.quietFrames < kFramesToSleep) return false;
  }
  for (int filter = 0; filter < kVoiceFilters; ++filter) {
    const FilterControls& controls = controls_[filter];
    if (gates_[filter] != (fed_[filter] ? 1 : 0) || !unit_.WetStands(filter, gates_[filter] * controls.Mix()) ||
        !controls.Rests() || !unit_.Slot(filter).Holds(controls.Shape(), RunsDoubled(filter, routing_.Current())))
      return false;
  }
  return true;
}

void VoiceFilters::Render(const VoiceChunk& chunk, SourceRuns& sources) {
  clear_ = false;
  const int frames = chunk.frames;
  for (int filter = 0; filter < kVoiceFilters; ++filter)
    lastEnvelope_[filter] = chunk.filterEnvelope[filter][frames - 1];
  rested_ = Rests(sources);
  if (rested_) {
    for (FilterControls& controls : controls_) controls.RestCutoff(chunk);
    return;
  }
  AdvanceFades(frames);
  for (int filter = 0; filter < kVoiceFilters; ++filter) ConfigureSlot(filter, frames);
  waking_ = false;

  FilterRowRuns awake = {};
  std::array<FilterBinding, kVoiceSourceRows> bindings;
  for (int row = 0; row < kVoiceSourceRows; ++row) {
    if (KeepAwake(rows_[row], sources[row], frames)) awake[row] = &sources[row];
    bindings[row] = rows_[row].path.Current().filters;
  }
  unit_.Process(awake, bindings, routing_.Current(),
                {controls_[0].NextCutoff(chunk), controls_[1].NextCutoff(chunk), controls_[2].NextCutoff(chunk)},
                frames);

  for (int index = 0; index < kVoiceSourceRows; ++index) {
    Row& row = rows_[index];
    SourceRun& run = sources[index];
    if (awake[index] && row.path.Current().matchesPhase) row.phaseMatch.PhaseCompensate(run, frames);
    if (awake[index] && row.quietFrames > 0 && !IsQuiet(run, frames)) row.quietFrames = 0;
    if (run.audible) ApplyFades(row, run, frames);
  }
}

void VoiceFilters::ApplyFades(const Row& row, SourceRun& run, int frames) const {
  if (!routing_.IsFading() && !row.path.IsFading()) return;
  for (int i = 0; i < frames; ++i) {
    const float progress = (i + 1.0f) / frames;
    const Float8 gain = routing_.Gain(progress) * row.path.Gain(progress);
    run.left[i] *= gain;
    run.right[i] *= gain;
  }
}

}  // namespace kvnode
