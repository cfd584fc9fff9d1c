/*
 * Builds the effects order from stored ids and back, accepting only complete permutations and
 * pinning the last two places.
 */
#include "model/effects/fx_order.h"

#include <algorithm>

namespace {

// FromIds relies on Stereo and Limiter being the last two entries here.
constexpr std::array<FxId, kNumFx> kDefaultOrder = {
    FxId::Gate,     FxId::Eq,        FxId::Filter,  FxId::Distortion, FxId::Compressor, FxId::Chorus,     FxId::Delay,
    FxId::Reverb,   FxId::Retired,   FxId::Flanger, FxId::Phaser,     FxId::Tremolo,    FxId::Bitcrusher, FxId::RingMod,
    FxId::Granular, FxId::Transient, FxId::AutoWah, FxId::Stereo,     FxId::Limiter};

bool IsPermutation(std::span<const int> ids) {
  FxSet seen;
  for (int id : ids) {
    if (id < 0 || id >= kNumFx) return false;
    seen.set(id);
  }
  // With exactly kNumFx ids, a duplicate would leave some bit unset, so this also rules out
  // repeats.
  return ids.size() == kNumFx && seen.all();
}

}  // namespace

FxOrder::FxOrder() : slots_(kDefaultOrder) {}

FxOrder FxOrder::FromIds(std::span<const int> ids) {
  FxOrder order;
  if (!IsPermutation(ids)) return order;
  int position = 0;
  for (int index : ids) {
    const auto id = static_cast<FxId>(index);
    // The other 17 ids fill places 0 to 16 in their given order; the last two keep their defaults.
    if (id != FxId::Stereo && id != FxId::Limiter) order.slots_[position++] = id;
  }
  return order;
}

std::array<int, kNumFx> FxOrder::ToIds() const {
  std::array<int, kNumFx> ids;
  std::ranges::transform(slots_, ids.begin(), FxIndex);
  return ids;
}
