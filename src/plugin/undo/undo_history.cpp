#include "plugin/undo/undo_history.h"

#include "model/params/param_info.h"
#include "plugin/ostralune.h"
#include "plugin/undo/sound_snapshot.h"

UndoHistory::UndoHistory(Ostralune& plugin) : plugin_(plugin) {}

UndoHistory::~UndoHistory() = default;

void UndoHistory::ResetUndoHistory(std::string_view label) {
  cursor_ = -1;
  Append(label);
  pendingResetLabel_.reset();
}

void UndoHistory::StartIfEmpty() {
  if (steps_.empty()) Append("Initial State");
}

bool UndoHistory::IsSuppressed() const {
  return suppressions_.InUse() || plugin_.Links().IsRestoring() || plugin_.Morph().IsApplying();
}

void UndoHistory::PushUndoStep(std::string_view label) {
  if (IsSuppressed()) return;
  Append(label);
  plugin_.GetHost().MarkProjectChanged();
}

void UndoHistory::PushOscillatorStep(std::string_view label, int osc, OscillatorSnapshot before) {
  if (IsSuppressed()) return;
  PushUndoStep(label);
  steps_.back().osc = osc;
  steps_.back().otherSide = std::make_unique<OscillatorSnapshot>(std::move(before));
}

void UndoHistory::PushMatrixUndoStep(bool merge) {
  if (IsSuppressed()) return;
  if (!merge) run_.End();
  Record({std::nullopt, std::nullopt, EditRun::Clock::now()}, "Matrix / Editor");
  plugin_.GetHost().MarkProjectChanged();
}

void UndoHistory::PushParamStep(ParamId id) {
  if (!IsSuppressed()) Record({id, plugin_.CurrentDrag(), EditRun::Clock::now()}, GetParamInfo(id).name);
}

void UndoHistory::RefreshUndoStepParam(ParamId id) {
  if (!IsSuppressed() && Holds(cursor_)) steps_[cursor_].sound->RefreshParam(plugin_.Params(), id);
}

void UndoHistory::Record(const EditRun::Edit& edit, std::string_view label) {
  if (run_.IsContinuedBy(edit))
    steps_[cursor_].sound = std::make_unique<SoundSnapshot>(plugin_);
  else
    Append(label);
  run_.Add(edit);
}

void UndoHistory::Append(std::string_view label) {
  steps_.resize(cursor_ + 1);
  if (Count() == kMaxSteps) steps_.pop_front();
  steps_.push_back({std::string(label), std::make_unique<SoundSnapshot>(plugin_)});
  cursor_ = Count() - 1;
  run_.End();
}

void UndoHistory::JumpToUndoStep(int position) {
  if (!Holds(position) || position == cursor_) return;
  while (cursor_ > position) Cross(steps_[cursor_--]);
  while (cursor_ < position) Cross(steps_[++cursor_]);
  run_.End();
  steps_[cursor_].sound->Apply(plugin_);
}

// An exchange, so that a table which was loaded after the step comes back when the step is redone.
void UndoHistory::Cross(Step& step) {
  if (step.otherSide) std::exchange(*step.otherSide, OscillatorSnapshot(plugin_, step.osc)).Apply(plugin_, step.osc);
}

void UndoHistory::Tick() {
  const bool newInstrument =
      Holds(cursor_) && steps_[cursor_].sound->IsOfAnotherInstrument(plugin_.Engine().Inputs().sampler);
  if (newInstrument && !pendingResetLabel_) ResetAfterLoads("Sampler Load");
  if (pendingResetLabel_ && !plugin_.Audio().Conditions().pendingLoadJobs.InUse())
    ResetUndoHistory(*pendingResetLabel_);
  if (plugin_.GetPerformance().Actions().TakeEdited()) PushMatrixUndoStep();
  if (Holds(cursor_)) steps_[cursor_].sound->RefreshZones(plugin_);
}
