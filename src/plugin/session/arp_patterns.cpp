/*
 * Gives the editor, by slot number, the patterns of an arpeggiator's bank, a digest that tells
 * when to redraw, and load and save of single patterns. Slot numbers out of range are read in two
 * ways: direct access falls back to slot 0, while the file actions first turn them into the
 * current slot through ChosenSlot. Loading is the only action here that writes undo history.
 */
#include "plugin/session/arp_patterns.h"

#include <algorithm>

#include "base/fnv1a.h"
#include "files/presets/arp_pattern_text.h"
#include "plugin/ostralune.h"

namespace {

int StoredSlot(int slot) { return slot >= 1 && slot < kNumArpPatterns ? slot : 0; }

// The count goes in first, so that neighbouring sequences cannot run together: a chain of 1, 2
// before an empty song adds 2, 1, 2, 0, and a chain of 1 before a song of 2 adds 1, 1, 1, 2.
void AddSequence(Fnv1a& fnv, const ArpSequence& sequence) {
  fnv.Add(static_cast<uint32_t>(sequence.Count()));
  for (int i = 0; i < sequence.Count(); ++i) fnv.Add(static_cast<uint32_t>(sequence[i]));
}

// An arpeggiator number out of range reaches the nearest one: -1 gives the first.
ArpPatternBank& BankOf(Ostralune& plugin, int arp) {
  return plugin.GetPerformance().Arps().arp[static_cast<size_t>(std::clamp(arp, 0, kNumArps - 1))].bank;
}

int ChosenSlot(const ArpPatternBank& bank, int slot) {
  return slot < 0 || slot >= kNumArpPatterns ? bank.ArpPatternIndex() : slot;
}

}  // namespace

ArpPattern& GetStoredArpPattern(ArpPatternBank& bank, int slot) {
  return bank.slots[static_cast<size_t>(StoredSlot(slot))].pattern;
}

const ArpPattern& GetStoredArpPattern(const ArpPatternBank& bank, int slot) {
  return bank.slots[static_cast<size_t>(StoredSlot(slot))].pattern;
}

void ResetArpPattern(ArpPatternBank& bank, int slot) { GetStoredArpPattern(bank, slot) = ArpPattern(); }

bool IsDefaultArpPattern(const ArpPatternBank& bank, int slot) { return GetStoredArpPattern(bank, slot).IsDefault(); }

uint32_t ArpPatternBankDigest(const ArpTrack& track) {
  const ArpPatternBank& bank = track.bank;
  Fnv1a fnv;
  fnv.Add(static_cast<uint32_t>(bank.currentPattern.Get()));
  AddSequence(fnv, bank.chain);
  for (const ArpSequence& song : bank.songs) AddSequence(fnv, song);
  fnv.Add(static_cast<uint32_t>(bank.currentSong.Get()));
  fnv.Add(static_cast<uint32_t>(bank.soloPattern.Get()));
  fnv.Add(bank.MuteMask());
  for (const ArpSlot& slot : bank.slots) {
    fnv.Add(static_cast<uint32_t>(slot.patternShift.Get()));
    fnv.Add(static_cast<uint32_t>(slot.keySwitch.Get()));
    for (const auto& range : slot.laneRanges) {
      // Copied once, so that the four bounds belong together; bounds 1, 2, 3, 4 pack into
      // 0x04030201.
      const ArpLaneRange r = range;
      fnv.Add(static_cast<uint32_t>(r.lowStart | r.lowEnd << 8 | r.highStart << 16 | r.highEnd << 24));
    }
    // The slot strip marks the slots that hold a pattern of their own.
    fnv.Add(slot.pattern.IsDefault() ? 0 : slot.pattern.Digest());
  }
  // The playing position counts too, so the digest moves during playback without any edit.
  const ArpTransport& transport = track.transport;
  fnv.Add(static_cast<uint32_t>(transport.keySwitchAssign.Get()));
  fnv.Add(static_cast<uint32_t>(transport.playingPattern.Get()));
  fnv.Add(static_cast<uint32_t>(transport.playingPosition.Get()));
  return fnv.Value();
}

Outcome SaveArpPatternFile(Ostralune& plugin, int arp, int slot, const std::string& path) {
  if (path.empty()) return Error{"There is no file name."};
  const ArpPatternBank& bank = BankOf(plugin, arp);
  return WriteArpPatternText(path, GetStoredArpPattern(bank, ChosenSlot(bank, slot)));
}

Outcome LoadArpPatternFile(Ostralune& plugin, int arp, int slot, const std::string& path) {
  // Read before the bank or the history is touched, so that a refused file leaves both alone.
  Result<ArpPattern> pattern = ReadArpPatternText(path);
  if (!pattern) return pattern.GetError();
  ArpPatternBank& bank = BankOf(plugin, arp);
  // StartIfEmpty must still see the old pattern, and PushMatrixUndoStep the new one.
  plugin.History().StartIfEmpty();
  GetStoredArpPattern(bank, ChosenSlot(bank, slot)) = *pattern;
  plugin.History().PushMatrixUndoStep(true);
  return {};
}
