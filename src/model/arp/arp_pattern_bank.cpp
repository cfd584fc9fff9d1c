/*
 * Keeps the lists of slots that an arpeggiator plays, and keeps the slot numbers in chain, songs,
 * selection and solo in agreement when a slot is moved. `Append` checks each entry, and `Assign`
 * builds on it, so a list names only real slots. Fields are written one by one, so another thread
 * may see a change half made.
 */
#include "model/arp/arp_pattern_bank.h"

bool ArpSequence::Contains(int slot) const {
  return std::any_of(entries_.begin(), entries_.begin() + Count(), [&](int entry) { return entry == slot; });
}

std::vector<int> ArpSequence::Entries() const { return {entries_.begin(), entries_.begin() + Count()}; }

bool ArpSequence::Append(int slot) {
  const int count = Count();
  if (count >= capacity_ || slot < 0 || slot >= kNumArpPatterns) return false;
  entries_[count] = slot;
  count_ = count + 1;
  return true;
}

void ArpSequence::Assign(std::span<const int> slots) {
  // The count is written once, so that a playing list never looks shorter than either version of it.
  ArpSequence checked(capacity_);
  // Numbers that are no slot, and those beyond the capacity, are dropped silently.
  for (const int slot : slots) checked.Append(slot);
  entries_ = checked.entries_;
  count_ = checked.count_;
}

const ArpSequence& ArpPatternBank::PlayingSequence() const {
  // Read once, so that the value checked is also the one used as index.
  const int song = currentSong;
  return song >= 0 && song < kNumArpSongs && !songs[song].IsEmpty() ? songs[song] : chain;
}

uint32_t ArpPatternBank::MuteMask() const {
  uint32_t mask = 0;
  for (int i = 0; i < kNumArpPatterns; ++i) mask |= static_cast<uint32_t>(slots[i].muted) << i;
  return mask;
}

void ArpPatternBank::SetMuteMask(uint32_t mask) {
  for (int i = 0; i < kNumArpPatterns; ++i) slots[i].muted = (mask >> i & 1) != 0;
}

void ArpPatternBank::Reset() {
  slots.fill({});
  currentPattern = 0;
  chain.Clear();
  for (ArpSequence& song : songs) song.Clear();
  currentSong = kNone;
  soloPattern = kNone;
}

bool ArpPatternBank::SelectPattern(int slot) {
  // A slot within the chain can be selected without ending it.
  const bool endsChain = !chain.IsEmpty() && !chain.Contains(slot);
  if (slot == ArpPatternIndex() && !endsChain) return false;
  if (endsChain) chain.Clear();
  currentPattern = slot;
  if (soloPattern != kNone) soloPattern = slot;
  return true;
}

void ArpPatternBank::MoveSlot(int from, int to) {
  MoveSlotItem(slots, from, to);
  const auto follow = [&](ArpSequence& sequence) {
    std::vector<int> entries = sequence.Entries();
    // Entries are slot numbers, so they are renumbered to keep naming the same patterns.
    for (int& entry : entries) entry = RemapMovedPattern(entry, from, to);
    sequence.Assign(entries);
  };
  follow(chain);
  for (ArpSequence& song : songs) follow(song);
  currentPattern = to;
  soloPattern = RemapMovedPattern(soloPattern, from, to);
}

// Must agree with the rotation in `MoveSlotItem`. Moving 2 to 5 sends 2 to 5, 3 to 2 and 5 to 4,
// while 6 and `kNone` stay.
int RemapMovedPattern(int slot, int from, int to) {
  if (slot == from) return to;
  if (slot > from && slot <= to) return slot - 1;
  if (slot < from && slot >= to) return slot + 1;
  return slot;
}
