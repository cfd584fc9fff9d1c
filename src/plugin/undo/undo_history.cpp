/*
 * Keeps a deque of sound snapshots with a cursor on the current one, and moves between them. New
 * steps go through Append, which cuts off what lies after the cursor; Record decides whether an
 * edit opens a step or rewrites the current one. A jump first crosses the oscillator exchanges one
 * by one, then applies just the sound it lands on.
 */
#include "plugin/undo/undo_history.h"

#include "engine/core/engine_inputs.h"
#include "model/params/param_info.h"
#include "plugin/audio/renderer.h"
#include "plugin/host/plugin.h"
#include "plugin/midi/performance.h"
#include "plugin/params/ab_morph.h"
#include "plugin/params/param_links.h"
#include "plugin/undo/sound_snapshot.h"

UndoHistory::UndoHistory(UndoParts parts) : parts_(parts) {}

UndoHistory::~UndoHistory() = default;

void UndoHistory::ResetUndoHistory(std::string_view label) {
  cursor_ = -1;
  Append(label);
  // Only after Append has copied the label: Tick passes a view into this very string.
  pendingResetLabel_.reset();
}

void UndoHistory::RefreshBaseUndoNames() {
  if (Count() == 1 && cursor_ == 0) steps_[0].sound->RefreshNames(parts_);
}

void UndoHistory::StartIfEmpty() {
  if (steps_.empty()) Append("Initial State");
}

bool UndoHistory::IsSuppressed() const {
  return suppressions_.InUse() || parts_.links.IsRestoring() || parts_.morph.IsApplying();
}

void UndoHistory::PushUndoStep(std::string_view label) {
  if (IsSuppressed()) return;
  Append(label);
  parts_.plugin.GetHost().MarkProjectChanged();
}

void UndoHistory::PushOscillatorStep(std::string_view label, int osc, OscillatorSnapshot before) {
  // When suppressed, PushUndoStep adds nothing, and the lines after it would write into an older
  // step.
  if (IsSuppressed()) return;
  PushUndoStep(label);
  steps_.back().osc = osc;
  steps_.back().otherSide = std::make_unique<OscillatorSnapshot>(std::move(before));
}

void UndoHistory::PushMatrixUndoStep(bool merge) {
  if (IsSuppressed()) return;
  if (!merge) run_.End();
  Record({std::nullopt, std::nullopt, EditRun::Clock::now()}, "Matrix / Editor");
  parts_.plugin.GetHost().MarkProjectChanged();
}

void UndoHistory::PushParamStep(ParamId id) {
  if (!IsSuppressed()) Record({id, parts_.plugin.CurrentDrag(), EditRun::Clock::now()}, GetParamInfo(id).name);
}

void UndoHistory::RefreshUndoStepParam(ParamId id) {
  if (!IsSuppressed() && Holds(cursor_)) steps_[cursor_].sound->RefreshParam(parts_.plugin.Params(), id);
}

void UndoHistory::Record(const EditRun::Edit& edit, std::string_view label) {
  // Append and JumpToUndoStep end the run, so a continued run means that the current step is its
  // own.
  if (run_.IsContinuedBy(edit))
    steps_[cursor_].sound = std::make_unique<SoundSnapshot>(parts_);
  else
    Append(label);
  run_.Add(edit);
}

void UndoHistory::Append(std::string_view label) {
  // With the cursor at 2 of 5 steps, 3 stay and the two that could be redone go.
  steps_.resize(cursor_ + 1);
  if (Count() == kMaxSteps) steps_.pop_front();
  steps_.push_back({std::string(label), std::make_unique<SoundSnapshot>(parts_)});
  cursor_ = Count() - 1;
  run_.End();
}

void UndoHistory::JumpToUndoStep(int position) {
  // From 5 to 2 this crosses steps 5, 4 and 3; back again 3, 4 and 5. The base is never crossed.
  if (!Holds(position) || position == cursor_) return;
  while (cursor_ > position) Cross(steps_[cursor_--]);
  while (cursor_ < position) Cross(steps_[++cursor_]);
  run_.End();
  steps_[cursor_].sound->Apply(parts_);
}

// An exchange, so that a table which was loaded after the step comes back when the step is redone.
void UndoHistory::Cross(Step& step) {
  // The present state is captured before the old one is applied over it.
  if (step.otherSide) std::exchange(*step.otherSide, OscillatorSnapshot(parts_, step.osc)).Apply(parts_, step.osc);
}

void UndoHistory::Tick() {
  const bool newInstrument = Holds(cursor_) && steps_[cursor_].sound->IsOfAnotherInstrument(parts_.inputs.sampler);
  // A label that is already waiting is kept.
  if (newInstrument && !pendingResetLabel_) ResetAfterLoads("Sampler Load");
  if (pendingResetLabel_ && !parts_.audio.Conditions().pendingLoadJobs.InUse()) ResetUndoHistory(*pendingResetLabel_);
  if (parts_.performance.Actions().TakeEdited()) PushMatrixUndoStep();
  // Comes after the check for a new instrument: taking the zones first could hide the change of
  // epoch.
  if (Holds(cursor_)) steps_[cursor_].sound->RefreshZones(parts_);
}
