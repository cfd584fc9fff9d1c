/*
 * Keeps a channel mask for each key and publishes one held bit per key for other threads to read.
 */
#include "plugin/midi/key_state.h"

void KeyState::Press(int key, int channel) {
  channelMasks_[key] |= ChannelBit(channel);
  Publish(key);
  if (Held().count() >= 2) lastChord_ = held_;
}

void KeyState::Release(int key, int channel) {
  channelMasks_[key] &= ~ChannelBit(channel);
  Publish(key);
}

void KeyState::ReleaseAll() {
  channelMasks_ = {};
  held_ = {};
}

void KeyState::Publish(int key) {
  Relaxed<uint64_t>& word = held_[key / kWordBits];
  const uint64_t bit = uint64_t{1} << key % kWordBits;
  // Key 70 is bit 6 of word 1; it clears only once no channel holds the key.
  word = channelMasks_[key] != 0 ? word | bit : word & ~bit;
}
