#pragma once

#include <array>

#include "engine/core/settings/performance_state.h"
#include "plugin/host/midi_message.h"
#include "plugin/params/pending_params.h"

/// What a controller sets up through registered parameter numbers: the bend ranges and the MPE zones. Channels are
/// 1..16. Audio thread.
class ChannelSetup {
 public:
  ChannelSetup(const ParamValues& values, PendingParams& pending, kvnode::PerformanceState& performance)
      : values_(values), pending_(pending), performance_(performance) {}

  /// Forgets the zones while "MPE" is off.
  void FollowMpeSwitch();
  void HandleController(int channel, int controller, int value);

  /// Whether the channel carries the expression of single notes. None does while "MPE" is off.
  bool IsMpeMemberChannel(int channel) const;

 private:
  static constexpr int kNoRpn = 127;

  struct Rpn {
    int coarse = kNoRpn, fine = kNoRpn;
  };

  bool IsMpeMasterChannel(int channel) const;
  void SetBendRange(int channel, int semitones);
  void ConfigureZone(int channel, int members);

  const ParamValues& values_;
  PendingParams& pending_;
  kvnode::PerformanceState& performance_;
  std::array<Rpn, kMidiChannels> selected_;
  int lowerMembers_ = 0, upperMembers_ = 0;
};
