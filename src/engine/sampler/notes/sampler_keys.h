#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "engine/core/engine_event.h"
#include "model/sampler/instrument.h"

namespace kvnode {

/// The keys that are down on the sampler, and when and how hard each was last struck. Keys above 127 are not kept.
/// Audio thread.
class SamplerKeys {
 public:
  using KeySet = std::bitset<kSamplerKeys>;
  struct Strike {
    float velocity = 0;
    std::int64_t time = -1;  ///< -1 when the key was never struck.
  };

  void Press(int key, int channel) {
    if (!IsMidiNote(key)) return;
    channels_[key] |= BitOf(channel);
    held_.set(key);
  }
  /// A negative channel stands for all.
  void Lift(int key, int channel) {
    if (!IsMidiNote(key)) return;
    channels_[key] &= channel < 0 ? 0 : ~BitOf(channel);
    held_[key] = channels_[key] != 0;
  }
  void LiftAll() {
    channels_ = {};
    held_.reset();
  }

  const KeySet& Held() const { return held_; }
  bool IsHeld(int key) const { return IsMidiNote(key) && held_[key]; }
  bool AnyHeldBelow(int key) const { return (held_ << (kSamplerKeys - key)).any(); }
  bool AnyHeldAbove(int key) const { return (held_ >> (key + 1)).any(); }

  /// Of a MIDI note.
  Strike& LastStrike(int key) { return strikes_[key]; }

 private:
  static std::uint16_t BitOf(int channel) { return IsMemberChannel(channel) ? 1 << (channel - 1) : 1; }

  std::array<std::uint16_t, kSamplerKeys> channels_{};
  KeySet held_;
  std::array<Strike, kSamplerKeys> strikes_;
};

}  // namespace kvnode
