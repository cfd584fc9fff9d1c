#pragma once

#include "model/arp/arp_pattern_bank.h"

namespace editor {

// What a click in the slot and song strips does to a bank. Each returns false when it changed nothing.

/// Selects a slot. With `ctrl` it joins or leaves the chain, or joins the selected song.
bool PatternClick(ArpPatternBank& bank, int slot, bool ctrl);
/// Selects a song, or no song when it is the selected one.
void SelectSong(ArpPatternBank& bank, int song);

/// A slot as it was copied: its steps, shift and lane windows. One for every window of the process.
struct ArpSlotClipboard {
  bool full = false;
  ArpPattern pattern;
  int shift = 0;
  std::array<ArpLaneRange, kNumArpRangeLanes> ranges{};
};
struct ArpSongClipboard {
  bool full = false;
  std::vector<int> entries;
};
ArpSlotClipboard& SlotClipboard();
ArpSongClipboard& SongClipboard();

void CopySlot(const ArpSlot& slot, ArpSlotClipboard& clipboard);
void PasteSlot(const ArpSlotClipboard& clipboard, ArpSlot& slot);

}  // namespace editor
