/*
 * Applies clicks and copy/paste to the pattern bank's plain data. A plain click replaces the chain
 * unless the clicked slot is already in it, while a ctrl click edits either the selected song or
 * the chain. The clipboards are function-local statics, so their contents outlive whoever asked
 * for them.
 */
#include "editor/arp/arp_bank_edits.h"

#include <algorithm>

namespace editor {

bool PatternClick(ArpPatternBank& bank, int slot, bool ctrl) {
  slot = std::clamp(slot, 0, kNumArpPatterns - 1);
  const int song = bank.currentSong;
  // A selected song takes ctrl clicks before the chain does, and the slot is appended even if the
  // song already holds it.
  if (ctrl && song >= 0 && song < kNumArpSongs) {
    bank.songs[static_cast<size_t>(song)].Append(slot);
    bank.currentPattern = slot;
    return true;
  }
  ArpSequence& chain = bank.chain;
  const bool chained = chain.Contains(slot);
  if (ctrl) {
    if (chained) {
      std::vector<int> entries = chain.Entries();
      // Removes each occurrence, so a slot chained twice leaves in one click.
      std::erase(entries, slot);
      chain.Assign(entries);
    } else {
      chain.Append(slot);
    }
  } else if (slot == bank.ArpPatternIndex()) {
    if (chained || chain.IsEmpty()) return false;
    chain.Clear();
  } else if (!chained) {
    chain.Clear();
  }
  bank.currentPattern = slot;
  // An active solo follows the selection, but a click never starts one.
  if (bank.soloPattern != ArpPatternBank::kNone) bank.soloPattern = slot;
  return true;
}

void SelectSong(ArpPatternBank& bank, int song) {
  bank.currentSong = bank.currentSong == song ? ArpPatternBank::kNone : std::clamp(song, 0, kNumArpSongs - 1);
}

ArpSlotClipboard& SlotClipboard() {
  static ArpSlotClipboard clipboard;
  return clipboard;
}

ArpSongClipboard& SongClipboard() {
  static ArpSongClipboard clipboard;
  return clipboard;
}

void CopySlot(const ArpSlot& slot, ArpSlotClipboard& clipboard) {
  clipboard.pattern = slot.pattern;
  clipboard.shift = slot.patternShift;
  for (size_t i = 0; i < clipboard.ranges.size(); ++i) clipboard.ranges[i] = slot.laneRanges[i];
  clipboard.full = true;
}

void PasteSlot(const ArpSlotClipboard& clipboard, ArpSlot& slot) {
  // Without this check, a paste before any copy would overwrite the slot with default values.
  if (!clipboard.full) return;
  slot.pattern = clipboard.pattern;
  slot.patternShift = clipboard.shift;
  for (size_t i = 0; i < clipboard.ranges.size(); ++i) slot.laneRanges[i] = clipboard.ranges[i];
}

}  // namespace editor
