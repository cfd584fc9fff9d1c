/*
 * Tracks which keys count as down by moving channel bits between the masks of each note. A bit
 * stays in `held` while a pedal keeps the key, and the other masks record which pedal must let go.
 * The note count changes only when a note's `held` mask becomes empty or stops being so.
 */
#include "engine/core/held_keys.h"

#include <utility>

namespace kvnode {
namespace {

constexpr uint16_t kAllChannels = 0xFFFF;

uint16_t ChannelBit(int channel) { return IsMemberChannel(channel) ? 1 << (channel - 1) : 1; }

}  // namespace

void HeldKeys::Press(int note, int channel) {
  if (!IsMidiNote(note)) {
    ++notesAboveRange_;
    return;
  }
  Key& key = keys_[note];
  const uint16_t bit = ChannelBit(channel);
  if (key.held == 0) ++heldMidiNotes_;
  key.held |= bit;
  // The finger takes the key back from the pedals; otherwise lifting a pedal would release a key
  // that is down again.
  key.sustained &= ~bit;
  key.sostenutoHeld &= ~bit;
}

void HeldKeys::Release(int note, int channel) {
  if (!IsMidiNote(note)) return ReleaseAboveRange();
  Key& key = keys_[note];
  // Masking with `held` makes a release without a matching press do nothing.
  const uint16_t channels = key.held & (channel < 0 ? kAllChannels : ChannelBit(channel));
  key.sostenutoHeld |= channels & key.latched;
  ReleaseOrSustain(key, channels & ~key.latched);
}

void HeldKeys::ReleaseIgnoringSostenuto(int note) {
  if (!IsMidiNote(note)) return ReleaseAboveRange();
  ReleaseOrSustain(keys_[note], keys_[note].held);
}

void HeldKeys::SetSustain(bool down) {
  if (std::exchange(sustainDown_, down) == down || down) return;
  for (Key& key : keys_) ReleaseHeldNote(key, std::exchange(key.sustained, 0));
  notesAboveRange_ -= std::exchange(sustainedAboveRange_, 0);
}

void HeldKeys::SetSostenuto(bool down) {
  if (std::exchange(sostenutoDown_, down) == down) return;
  for (Key& key : keys_) {
    // Keys that only the sustain pedal holds are left out, since the sostenuto pedal catches just
    // those still pressed.
    key.latched = down ? key.held & ~key.sustained : 0;
    // If the sustain pedal is down, it takes these keys over instead of letting them go.
    if (!down) ReleaseOrSustain(key, std::exchange(key.sostenutoHeld, 0));
  }
}

void HeldKeys::ReleaseAll() {
  keys_ = {};
  heldMidiNotes_ = notesAboveRange_ = sustainedAboveRange_ = 0;
}

void HeldKeys::ReleaseOrSustain(Key& key, uint16_t channels) {
  if (sustainDown_) {
    key.sustained |= channels;
  } else {
    ReleaseHeldNote(key, channels);
  }
}

void HeldKeys::ReleaseAboveRange() {
  // Every counted note is already waiting for the pedal, so a stray release must not push the
  // count lower.
  if (notesAboveRange_ == sustainedAboveRange_) return;
  if (sustainDown_) {
    ++sustainedAboveRange_;
  } else {
    --notesAboveRange_;
  }
}

void HeldKeys::ReleaseHeldNote(Key& key, uint16_t channels) {
  if ((key.held & channels) == 0) return;
  key.held &= ~channels;
  if (key.held == 0) --heldMidiNotes_;
}

}  // namespace kvnode
