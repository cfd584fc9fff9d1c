/*
 * Remembers the registered parameter each channel has selected and, on data entry, turns it into a
 * bend range or an MPE zone. The zone sizes kept here decide which channels are masters or
 * members. Parameter changes go out as edits through pending_.
 */
#include "plugin/midi/channel_setup.h"

#include "plugin/midi/midi_cc.h"

namespace {

constexpr int kLowerMaster = 1, kUpperMaster = 16;
constexpr int kRpnBendRange = 0, kRpnMpeConfiguration = 6;
constexpr int kWidestBendSemitones = 96;

}  // namespace

void ChannelSetup::FollowMpeSwitch() {
  if (values_.GetBool(kMpe)) return;
  lowerMembers_ = upperMembers_ = 0;
  performance_.mpePressure = performance_.mpeSlide = 0;
}

void ChannelSetup::HandleController(int channel, int controller, int value) {
  Rpn& rpn = selected_[channel - 1];
  switch (controller) {
    case kCcRpn: rpn.coarse = value; return;
    case kCcRpnFine: rpn.fine = value; return;
    case kCcNrpn:
    case kCcNrpnFine:
    // Deselects, so that a data entry that follows is not taken for the registered parameter
    // chosen earlier.
    case kCcResetControllers: rpn = {}; return;
    case kCcDataEntry:
      if (rpn.coarse != 0) return;
      if (rpn.fine == kRpnBendRange) SetBendRange(channel, std::min(value, kWidestBendSemitones));
      if (rpn.fine == kRpnMpeConfiguration) ConfigureZone(channel, std::min(value, kMidiChannels - 1));
      return;
  }
}

bool ChannelSetup::IsMpeMemberChannel(int channel) const {
  if (!values_.GetBool(kMpe) || IsMpeMasterChannel(channel)) return false;
  // Until a controller announces its zones, one zone has all channels.
  if (lowerMembers_ == 0 && upperMembers_ == 0) return true;
  // Members count up from channel 1 and down from 16: three each gives 2 to 4 and 13 to 15.
  const bool inLower = channel > kLowerMaster && channel <= kLowerMaster + lowerMembers_;
  const bool inUpper = channel < kUpperMaster && channel >= kUpperMaster - upperMembers_;
  return inLower || inUpper;
}

bool ChannelSetup::IsMpeMasterChannel(int channel) const {
  if (channel == kUpperMaster) return upperMembers_ > 0;
  // Channel 1 is also the master before any zone is announced, but not when only the upper zone
  // exists.
  return channel == kLowerMaster && (lowerMembers_ > 0 || upperMembers_ == 0);
}

void ChannelSetup::SetBendRange(int channel, int semitones) {
  const bool mpe = values_.GetBool(kMpe);
  if (mpe) performance_.mpeBendRange[channel - 1] = semitones;
  // A member's range concerns its own channel; the shared bend parameters follow a master, or any
  // channel while MPE is off.
  if (mpe && !IsMpeMasterChannel(channel)) return;
  pending_.Edit(kPitchBendUp, semitones);
  pending_.Edit(kPitchBendDown, semitones);
}

void ChannelSetup::ConfigureZone(int channel, int members) {
  if (channel != kLowerMaster && channel != kUpperMaster) return;
  (channel == kLowerMaster ? lowerMembers_ : upperMembers_) = members;
  // Setting the last zone to 0 members switches MPE off.
  pending_.Edit(kMpe, lowerMembers_ > 0 || upperMembers_ > 0);
}
