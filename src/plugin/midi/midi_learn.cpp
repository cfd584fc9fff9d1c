/*
 * Turns controller movements into parameter edits and remote actions, through a table with one
 * entry per controller. `HandleController` first lets an armed target claim the controller and
 * then applies the value through the binding, so the movement that learns also acts. Changes made
 * here go through `Bind`, which marks the entry; `MergedText` lays marked entries over the stored
 * text, and `Load` replaces only unmarked ones.
 */
#include "plugin/midi/midi_learn.h"

#include <utility>

#include "model/params/param_info.h"

namespace {

/// A controller that lets go this soon after it was learned is a push button.
constexpr double kButtonReleaseSeconds = 0.8;

/// Not those that only come along with other messages, which a keyboard may send at any time.
bool IsLearnable(int controller) {
  constexpr int kAuxiliary[] = {kCcBankSelect, kCcDataEntry, kCcBankSelectFine, kCcDataEntryFine,
                                kCcNrpnFine,   kCcNrpn,      kCcRpnFine,        kCcRpn};
  return controller < kCcAllSoundOff && std::ranges::count(kAuxiliary, controller) == 0;
}

bool IsToggleParam(ParamId id) { return GetParamInfo(id).HostStepCount() == 1; }

double PlainValue(ParamId id, int value) {
  return GetParamInfo(id).FromNormalized(static_cast<double>(value) / kMidiDataMax);
}

}  // namespace

std::optional<int> MidiLearn::ControllerOf(int target) const {
  // Without the target test, a search for `kNoLearnTarget` would match an unbound entry, and
  // `Forget` would never end.
  for (int controller = 0; controller < kMidiControllerCount && IsLearnTarget(target); ++controller)
    if (entries_[controller].binding.Get().target == target) return controller;
  return std::nullopt;
}

LearnBinding MidiLearn::BindingOf(int controller) const {
  if (controller < 0 || controller >= kMidiControllerCount) return {};
  return entries_[controller].binding;
}

void MidiLearn::SetButton(int controller, bool button) {
  if (controller < 0 || controller >= kMidiControllerCount) return;
  LearnBinding binding = entries_[controller].binding;
  binding.button = button;
  Bind(entries_[controller], binding);
}

// Loops because a stored text may bind several controllers to one target.
void MidiLearn::Forget(int target) {
  while (const std::optional<int> controller = ControllerOf(target)) Bind(entries_[*controller], {});
}

void MidiLearn::ResetMidiLearnMap() {
  armed_ = kNoLearnTarget;
  for (Entry& entry : entries_) Bind(entry, {});
}

void MidiLearn::Bind(Entry& entry, LearnBinding binding) {
  entry.changedHere = true;
  entry.binding = binding;
  // Raised last, so that whoever takes the flag finds the new binding in place.
  changed_ = true;
}

std::string MidiLearn::MergedText(std::string_view storedText) const {
  LearnMap map = ParseMidiLearnText(storedText);
  for (int controller = 0; controller < kMidiControllerCount; ++controller)
    if (entries_[controller].changedHere) map[controller] = entries_[controller].binding;
  return MidiLearnText(map);
}

void MidiLearn::Load(std::string_view storedText) {
  const LearnMap map = ParseMidiLearnText(storedText);
  for (int controller = 0; controller < kMidiControllerCount; ++controller) {
    Entry& entry = entries_[controller];
    if (!entry.changedHere && entry.binding.Get() != map[controller]) entry.binding = map[controller];
  }
}

void MidiLearn::HandleController(int controller, int value, double seconds) {
  Entry& entry = entries_[controller];
  // The exchange hands the armed target to one controller only. One that is not learnable, such as
  // a bank select, leaves it armed.
  if (const int armed = IsLearnable(controller) ? armed_.Exchange(kNoLearnTarget) : kNoLearnTarget;
      armed != kNoLearnTarget) {
    // Must come before `Bind`: if this controller already had the target, forgetting it afterwards
    // would erase the new binding.
    Forget(armed);
    Bind(entry, {armed});
    entry.learnedAt = seconds;
  }

  // Kept up even while unbound, so that a later binding knows the true state. An action fires on
  // 63 to 64, but not on 64 to 127.
  const bool wasOn = std::exchange(entry.on, IsControllerOn(value));
  const int target = entry.binding.Get().target;
  if (IsActionTarget(target) && entry.on && !wasOn) actions_.Post(target - kFirstActionTarget);
  if (!IsParamId(target)) return;
  const auto id = static_cast<ParamId>(target);
  if (IsToggleParam(id)) {
    MoveSwitch(entry, id, value, wasOn, seconds);
  } else {
    pending_.Edit(id, PlainValue(id, value));
  }
}

void MidiLearn::MoveSwitch(Entry& entry, ParamId id, int value, bool wasOn, double seconds) {
  if (entry.binding.Get().button) {
    // Only the press counts: it sets the opposite of the parameter's present state, and the
    // release does nothing.
    if (entry.on && !wasOn) pending_.Edit(id, PlainValue(id, values_.GetNormalized(id) >= 0.5 ? 0 : kMidiDataMax));
    return;
  }
  if (wasOn && !entry.on) {
    const std::optional<double> learnedAt = std::exchange(entry.learnedAt, std::nullopt);
    // Learned at 10.0 s and let go at 10.3 s, it becomes a button. Returning without an edit keeps
    // the switch as the press left it. Later releases find no time and switch off as usual.
    if (learnedAt && seconds - *learnedAt < kButtonReleaseSeconds) return Bind(entry, {id, true});
  }
  pending_.Edit(id, PlainValue(id, value));
}
