#include "engine/effects/effect_table.h"

namespace kvnode {
namespace {

/// An effect that has something to show takes the meters in its constructor.
template <class Module>
std::unique_ptr<Effect> Make([[maybe_unused]] FxMeters& meters) {
  if constexpr (std::is_constructible_v<Module, FxMeters&>) {
    return std::make_unique<Module>(meters);
  } else {
    return std::make_unique<Module>();
  }
}

constexpr std::array<EffectRow, 0> kEffects = {};

}  // namespace

std::span<const EffectRow> EffectTable() { return kEffects; }

}  // namespace kvnode
