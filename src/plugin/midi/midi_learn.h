#pragma once

#include <array>
#include <optional>

#include "base/relaxed.h"
#include "plugin/midi/midi_learn_text.h"
#include "plugin/midi/remote_actions.h"
#include "plugin/params/pending_params.h"

/// Binds controllers to parameters and to remote actions. The map is a preference, which all instances share: each
/// keeps to the entries that it changed itself, and takes the others from the stored text.
class MidiLearn {
 public:
  MidiLearn(const ParamValues& values, PendingParams& pending, RemoteActions& actions)
      : values_(values), pending_(pending), actions_(actions) {}

  // Any thread.
  /// The next controller that moves gets the target; `kNoLearnTarget` cancels.
  void Arm(int target) { armed_ = IsLearnTarget(target) ? target : kNoLearnTarget; }
  int ArmedTarget() const { return armed_; }
  std::optional<int> ControllerOf(int target) const;
  /// Unbound for a number outside 0..127.
  LearnBinding BindingOf(int controller) const;
  /// Whether each press of a controller bound to a switch flips it; ignored for a number outside 0..127.
  void SetButton(int controller, bool button);
  void Forget(int target);
  void ResetMidiLearnMap();

  // Main thread.
  /// True once after the map changed here: store `MergedText` then.
  bool TakeChanged() { return changed_.exchange(false); }
  /// The stored text with this instance's changes made to it.
  std::string MergedText(std::string_view storedText) const;
  void Load(std::string_view storedText);

  // Audio thread.
  /// `seconds` is on any steady clock.
  void HandleController(int controller, int value, double seconds);

 private:
  struct Entry {
    Relaxed<LearnBinding> binding;
    Relaxed<bool> changedHere;
    // The audio thread's.
    bool on = false;
    std::optional<double> learnedAt;  ///< Until the first release.
  };

  void Bind(Entry& entry, LearnBinding binding);
  void MoveSwitch(Entry& entry, ParamId id, int value, bool wasOn, double seconds);

  const ParamValues& values_;
  PendingParams& pending_;
  RemoteActions& actions_;
  std::array<Entry, kMidiControllerCount> entries_;
  Relaxed<int> armed_{kNoLearnTarget};
  std::atomic<bool> changed_{false};
};
