#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "base/relaxed.h"
#include "engine/core/engine_event.h"

using KeySet = std::bitset<kvnode::kMidiNoteCount>;

/// The key that was pressed last. The audio thread writes it; any thread may read.
struct LastNoteReadout {
  static constexpr int kNone = -1;

  Relaxed<int> key{kNone};
  Relaxed<int> note{kNone};  ///< After pitch quantising.
  Relaxed<float> velocity{0.7f};
  Relaxed<float> frequencyHz;
  Relaxed<float> centsDeviation;  ///< From equal temperament, under a custom tuning.
};

/// Which keys are down, and on which channels (1..16).
class KeyState {
 public:
  // Audio thread.
  void Press(int key, int channel);
  void Release(int key, int channel);
  void ReleaseAll();
  /// Bit n stands for channel n + 1.
  uint16_t ChannelMask(int key) const { return channelMasks_[key]; }
  bool IsDown(int key, int channel) const { return channelMasks_[key] & ChannelBit(channel); }

  // Any thread.
  KeySet Held() const { return ToSet(held_); }
  bool AnyHeld() const { return (held_[0] | held_[1]) != 0; }
  /// The keys that were held the last time that a key went down beside another.
  KeySet LastChord() const { return ToSet(lastChord_); }

 private:
  static constexpr int kWordBits = 64;
  using Words = std::array<Relaxed<uint64_t>, kvnode::kMidiNoteCount / kWordBits>;

  static uint16_t ChannelBit(int channel) { return static_cast<uint16_t>(1 << (channel - 1)); }
  static KeySet ToSet(const Words& words) { return KeySet(words[1].Get()) << kWordBits | KeySet(words[0].Get()); }
  void Publish(int key);

  std::array<uint16_t, kvnode::kMidiNoteCount> channelMasks_{};
  Words held_, lastChord_;
};
