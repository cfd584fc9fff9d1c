/*
 * Names MIDI learn targets and adds their menu entries. A target is one number that is either a
 * parameter id or a transport action of one of two arps, and the small wrappers pass it or its
 * controller to MidiLearn. Which entries appear depends on the binding and the armed target when
 * the menu is built.
 */
#include "editor/modulation/midi_learn_entries.h"

#include "model/params/param_info.h"
#include "plugin/midi/remote_actions.h"

namespace {

/// The words of the actions 0..5, as the transport's buttons name them.
constexpr const char* kActionWords[] = {"Stop", "Pause", "Rewind", "Record", "Live / Step", "Rest"};

std::string ActionName(int code) {
  // The code itself is the index, so Stop to Rest must stay 0..5 in the order of the words.
  if (code >= kArpActionStop && code <= kArpActionRest) return kActionWords[code];
  if (code >= kArpActionFirstPattern && code < kArpActionFirstSong)
    return "Pattern " + std::to_string(code - kArpActionFirstPattern + 1);
  if (code >= kArpActionFirstSong && code < kArpActionsEnd)
    return "Song " + std::to_string(code - kArpActionFirstSong + 1);
  return {};
}

}  // namespace

// No controller gives -1, because 0 is a valid CC number; callers test the sign.
int MidiLearnCcForParam(const MidiLearn& learn, int target) { return learn.ControllerOf(target).value_or(-1); }

bool MidiLearnIsToggle(const MidiLearn& learn, int cc) { return learn.BindingOf(cc).button; }

void MidiLearnSetToggle(MidiLearn& learn, int cc, bool on) { learn.SetButton(cc, on); }

void MidiLearnClearParam(MidiLearn& learn, int target) { learn.Forget(target); }

std::string MidiLearnTargetName(int target) {
  if (IsParamId(target)) return GetParamInfo(static_cast<ParamId>(target)).name;
  if (!IsActionTarget(target)) return {};
  const int number = target - kFirstActionTarget;
  // The remainder is the action and the range tells the arp: kActionsPerArp + kArpActionStop gives
  // "Arp 2 Stop".
  const std::string action = ActionName(number % RemoteActions::kActionsPerArp);
  if (action.empty()) return {};
  return (number < RemoteActions::kActionsPerArp ? "Arp " : "Arp 2 ") + action;
}

bool IsToggleParam(int target) {
  return IsParamId(target) && GetParamInfo(static_cast<ParamId>(target)).HostStepCount() == 1;
}

void AppendMidiLearnEntries(ui::Menu& menu, MidiLearn& learn, int target, bool titled,
                            const std::function<void()>& after) {
  const auto add = [&](std::string text, std::function<void()> act) -> ui::MenuItem& {
    // The entry copies `after`, since KnobContextMenu passes a temporary that is gone before a
    // click.
    return menu.Add(std::move(text), [act = std::move(act), after] {
      act();
      if (after) after();
    });
  };
  if (titled) menu.AddTitle(MidiLearnTargetName(target));
  const int cc = MidiLearnCcForParam(learn, target);
  add(cc < 0 ? "MIDI Learn" : "MIDI Learn  (CC " + std::to_string(cc) + ")", [&learn, target] { learn.Arm(target); });
  if (cc >= 0 && IsToggleParam(target))
    add("Switch on each press", [&learn, target] {
      // The controller is looked up again at the click, as the binding may have changed since the
      // menu was built.
      if (const int bound = MidiLearnCcForParam(learn, target); bound >= 0)
        MidiLearnSetToggle(learn, bound, !MidiLearnIsToggle(learn, bound));
    }).Checked(MidiLearnIsToggle(learn, cc));
  if (cc >= 0) add("Clear MIDI Learn", [&learn, target] { MidiLearnClearParam(learn, target); });
  // Offered while any target is armed, not just this one.
  if (learn.ArmedTarget() != kNoLearnTarget) add("Cancel MIDI Learn", [&learn] { learn.Arm(kNoLearnTarget); });
}
