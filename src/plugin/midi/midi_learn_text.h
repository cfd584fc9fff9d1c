#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/params/param_ids.h"
#include "plugin/midi/midi_cc.h"

/// A learn target is a parameter's id, or this plus the number of a remote action.
inline constexpr int kFirstActionTarget = 0x10000;
inline constexpr int kActionTargetCount = 128;
inline constexpr int kNoLearnTarget = -1;

constexpr bool IsActionTarget(int target) {
  return target >= kFirstActionTarget && target < kFirstActionTarget + kActionTargetCount;
}
constexpr bool IsLearnTarget(int target) { return IsParamId(target) || IsActionTarget(target); }

/// What one controller is learned to.
struct alignas(8) LearnBinding {
  int target = kNoLearnTarget;
  bool button = false;  ///< Each press flips the switch, and a release does nothing.

  bool operator==(const LearnBinding&) const = default;
};

using LearnMap = std::array<LearnBinding, kMidiControllerCount>;

/// The map as the preferences keep it: "7:22;20:65552:t". Entries that make no sense are skipped.
LearnMap ParseMidiLearnText(std::string_view text);
std::string MidiLearnText(const LearnMap& map);
