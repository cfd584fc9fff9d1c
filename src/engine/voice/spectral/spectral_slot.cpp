/*
 * Keeps two halves of memory, one for the current cycle and one for the cycle it fades from;
 * `Renew` swaps them and `Advance` moves the fade.
 */
#include "engine/voice/spectral/spectral_slot.h"

namespace kvnode {

void SpectralSlot::Attach(float* memory, float stagger) {
  memory_ = memory;
  stagger_ = stagger;
  Forget();
}

bool SpectralSlot::Renew(const Wavetable& table, const SpectralKey& key, SpectralRenderer& renderer) {
  wait_ = ready_ ? 1 : 1 + stagger_;
  if (ready_ && key == key_) return false;
  key_ = key;
  current_ = 1 - current_;
  sizes_[current_] = renderer.Render(table, key, Half(current_));
  // A first cycle plays at full weight at once, because the other half holds nothing valid to fade
  // from.
  fade_ = ready_ ? 0 : 1;
  ready_ = true;
  return true;
}

bool SpectralSlot::Advance(float elapsed) {
  const bool fades = fade_ < 1;
  fade_ = Min(fade_ + elapsed, 1);
  wait_ = Max(wait_ - elapsed, 0);
  return fades;
}

void SpectralSlot::AddFrames(FrameMix& mix, float weight) const {
  if (!ready_) return;
  mix.Add(Half(current_), sizes_[current_], weight * fade_);
  mix.Add(Half(1 - current_), sizes_[1 - current_], weight * (1 - fade_));
}

}  // namespace kvnode
