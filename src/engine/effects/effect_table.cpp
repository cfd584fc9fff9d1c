#include "engine/effects/effect_table.h"

#include "engine/effects/drive/distortion_effect.h"
#include "engine/effects/dynamics/compressor_effect.h"
#include "engine/effects/equalizer/equalizer.h"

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

constexpr EffectRow kEffects[] = {
    {FxId::Eq, Make<Equalizer>},
    {FxId::Distortion, Make<DistortionEffect>},
    {FxId::Compressor, Make<CompressorEffect>},
};

}  // namespace

std::span<const EffectRow> EffectTable() { return kEffects; }

}  // namespace kvnode
