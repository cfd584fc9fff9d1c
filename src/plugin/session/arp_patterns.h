#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "model/arp/arp_track.h"

class Ostralune;

// The patterns of a bank as the editor reaches them. Editor thread; the audio thread reads the same fields whole.

/// Slot 1..15 of the bank, and slot 0 for any other number.
ArpPattern& GetStoredArpPattern(ArpPatternBank& bank, int slot);
const ArpPattern& GetStoredArpPattern(const ArpPatternBank& bank, int slot);
/// Sixteen steps at their defaults, each on note `step mod 8`.
void ResetArpPattern(ArpPatternBank& bank, int slot);
bool IsDefaultArpPattern(const ArpPatternBank& bank, int slot);
/// Changes whenever the selection, chain, songs, mutes, solo, shifts, key switches, lane windows or what plays do.
uint32_t ArpPatternBankDigest(const ArpTrack& track);

/// One slot of an arpeggiator as a .kvarp file; a slot out of 0..15 means the current one.
Outcome SaveArpPatternFile(Ostralune& plugin, int arp, int slot, const std::string& path);
/// Replaces the slot's pattern as one undo step; a file that is refused changes nothing.
Outcome LoadArpPatternFile(Ostralune& plugin, int arp, int slot, const std::string& path);
