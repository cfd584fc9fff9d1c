#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/relaxed.h"
#include "model/arp/arp_lane_range.h"
#include "model/arp/arp_pattern.h"

inline constexpr int kNumArpPatterns = 16;
inline constexpr int kNumArpSongs = 8;
inline constexpr int kMaxArpChainLength = 16;
inline constexpr int kMaxArpSongLength = 32;
inline constexpr int kMaxArpPatternShift = 48;

/// A list of pattern slots that are played in turn: the chain, or a song. Shared like the bank.
class ArpSequence {
 public:
  explicit ArpSequence(int capacity = kMaxArpSongLength) : capacity_(capacity) {}

  int Count() const { return count_; }
  bool IsEmpty() const { return Count() == 0; }
  int operator[](int position) const { return entries_[std::clamp(position, 0, kMaxArpSongLength - 1)]; }
  bool Contains(int slot) const;
  std::vector<int> Entries() const;

  /// False when the list is full or there is no such slot.
  bool Append(int slot);
  void Assign(std::span<const int> slots);
  void Clear() { count_ = 0; }

 private:
  int capacity_;
  Relaxed<int> count_;
  std::array<Relaxed<int>, kMaxArpSongLength> entries_;
};

/// One of a bank's sixteen places, with all that moves along with its pattern.
struct ArpSlot {
  ArpPattern pattern;
  Relaxed<bool> muted;
  Relaxed<int> patternShift;  ///< -48..48 semitones.
  Relaxed<int> keySwitch;     ///< The MIDI note that selects the slot, plus 1; 0 for none.
  std::array<Relaxed<ArpLaneRange>, kNumArpRangeLanes> laneRanges;
};

/// The patterns of one arpeggiator and the order in which they play, as they are saved with a sound. It is large:
/// keep it off the stack of a host's thread.
///
/// The editor writes it while the audio thread plays it (and records into it), without a lock: every field is read
/// whole. A copy is a snapshot, and assigning one restores it.
struct ArpPatternBank {
  static constexpr int kNone = -1;

  std::array<ArpSlot, kNumArpPatterns> slots;
  Relaxed<int> currentPattern;  ///< Shown in the editor, and played when nothing below overrides it.
  ArpSequence chain{kMaxArpChainLength};
  std::array<ArpSequence, kNumArpSongs> songs;
  Relaxed<int> currentSong{kNone};  ///< Overrides the chain, unless it is empty.
  Relaxed<int> soloPattern{kNone};  ///< Overrides song, chain and selection. Not saved.

  /// `currentPattern`, limited to the slots.
  int ArpPatternIndex() const { return std::clamp<int>(currentPattern, 0, kNumArpPatterns - 1); }
  /// The current song when it has entries, else the chain.
  const ArpSequence& PlayingSequence() const;

  /// Bit n: slot n is muted.
  uint32_t MuteMask() const;
  void SetMuteMask(uint32_t mask);

  /// Back to a new bank.
  void Reset();
  /// Selects a slot as a key switch does: a chain that lacks it ends, and a solo follows. False when nothing changed.
  bool SelectPattern(int slot);
  /// Takes a slot out and inserts it at `to`; chain, songs and solo follow, and `to` becomes the current pattern.
  /// A bank that is playing is moved through `ArpTrack::MoveArpPattern`.
  void MoveSlot(int from, int to);
};

/// Where `slot` lies after the move of `from` to `to`. A number that is no slot stays.
int RemapMovedPattern(int slot, int from, int to);

/// Moves one item of a per-slot array in the same way.
template <class Item>
void MoveSlotItem(std::array<Item, kNumArpPatterns>& items, int from, int to) {
  const auto first = items.begin() + std::min(from, to), last = items.begin() + std::max(from, to) + 1;
  std::rotate(first, from < to ? first + 1 : last - 1, last);
}
