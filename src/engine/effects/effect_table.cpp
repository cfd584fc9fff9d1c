/*
 * Lists the effects of the rack as pairs of a slot and a function that builds the effect. The
 * table holds only function pointers, so no effect exists until a caller invokes `make` with the
 * meters, and each call returns a new one that the caller owns.
 */
#include "engine/effects/effect_table.h"

#include "engine/effects/delay/delay.h"
#include "engine/effects/drive/bitcrusher.h"
#include "engine/effects/drive/distortion_effect.h"
#include "engine/effects/dynamics/compressor_effect.h"
#include "engine/effects/dynamics/gate.h"
#include "engine/effects/dynamics/limiter.h"
#include "engine/effects/dynamics/transient_shaper.h"
#include "engine/effects/equalizer/equalizer.h"
#include "engine/effects/filter/auto_wah.h"
#include "engine/effects/filter/svf_stage.h"
#include "engine/effects/granular/granular.h"
#include "engine/effects/modulation/chorus.h"
#include "engine/effects/modulation/flanger.h"
#include "engine/effects/modulation/phaser.h"
#include "engine/effects/modulation/ring_mod.h"
#include "engine/effects/modulation/rotary.h"
#include "engine/effects/modulation/tremolo.h"
#include "engine/effects/reverb/reverb.h"
#include "engine/effects/space/stereo_tool.h"

namespace kvnode {
namespace {

/// An effect that has something to show takes the meters in its constructor.
template <class Module>
std::unique_ptr<Effect> Make([[maybe_unused]] FxMeters& meters) {
  // The choice is made at compile time and the other branch is not instantiated, so a class needs
  // only one of the two constructors.
  if constexpr (std::is_constructible_v<Module, FxMeters&>) {
    return std::make_unique<Module>(meters);
  } else {
    return std::make_unique<Module>();
  }
}

// Order matters between rows that share a slot: Phaser and Rotary both sit in FxId::Phaser, and
// the phaser comes first in the series.
constexpr EffectRow kEffects[] = {
    {FxId::Eq, Make<Equalizer>},
    {FxId::Distortion, Make<DistortionEffect>},
    {FxId::Compressor, Make<CompressorEffect>},
    {FxId::Delay, Make<Delay>},
    {FxId::Reverb, Make<Reverb>},
    {FxId::Granular, Make<Granular>},
    {FxId::Limiter, Make<Limiter>},
    {FxId::Chorus, Make<Chorus>},
    {FxId::Flanger, Make<Flanger>},
    {FxId::Phaser, Make<Phaser>},
    {FxId::Phaser, Make<Rotary>},
    {FxId::Tremolo, Make<Tremolo>},
    {FxId::Bitcrusher, Make<Bitcrusher>},
    {FxId::RingMod, Make<RingMod>},
    {FxId::Stereo, Make<StereoTool>},
    {FxId::Transient, Make<TransientShaper>},
    {FxId::AutoWah, Make<AutoWah>},
    {FxId::Gate, Make<Gate>},
    {FxId::Filter, Make<SvfStage>},
};

}  // namespace

// The span points into a constant with static lifetime, so it stays valid for the whole run.
std::span<const EffectRow> EffectTable() { return kEffects; }

}  // namespace kvnode
