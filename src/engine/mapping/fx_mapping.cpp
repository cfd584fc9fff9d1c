/*
 * Decides where each effect gets its signal and gathers the settings of all effects. An effect
 * that is on either takes sends from the separate sources or sits on the master, never both, and
 * the two small predicates below settle which. `MapEffects` calls the mappers of the effect
 * families, then adds the onsets and the binaural beat.
 */
#include "engine/mapping/fx_mapping.h"

#include <cmath>

#include "model/effects/fx_sends.h"
#include "model/routes/route_queries.h"

namespace kvnode {
namespace {

constexpr float kBinauralStepHz = 0.01f;
constexpr float kLeastBinauralHz = 0.001f;

bool IsSwitchedOn(const ParamValues& values, const FxSendInfo& effect) {
  return values.GetBool(kFxAllOn) && values.GetBool(effect.onSwitch);
}

bool TakesSends(const ParamValues& values, const FxSendInfo& effect) {
  return IsSwitchedOn(values, effect) && !values.GetBool(effect.masterSwitch);
}

// The three onset values are read from consecutive ids, starting at `onsetDelay`, so those
// parameters must stay adjacent. Effects without an onset are skipped and their entry is left
// untouched.
void MapOnsets(const ParamReader& in, FxParams& fx) {
  for (const FxSendInfo& effect : kFxSends) {
    if (!effect.onsetDelay) continue;
    const ParamId delay = *effect.onsetDelay;
    fx.onsets[FxIndex(effect.id)] = {in.Plain(delay), in.Plain(delay + 1), in.Plain(delay + 2)};
  }
}

}  // namespace

// False also for an effect that is on but switched to the master. An id without send info counts
// as active.
bool IsFxActive(const ParamValues& values, FxId id) {
  const FxSendInfo* effect = FindFxSends(id);
  return effect == nullptr || TakesSends(values, *effect);
}

void MapBusSends(const ParamValues& values, BusSends& sends) {
  for (const FxSendInfo& effect : kFxSends) {
    const int index = FxIndex(effect.id);
    const bool takesSends = TakesSends(values, effect);
    // Given the definition of `takesSends`, this means on and switched to the master. An effect
    // that is off gets false in every array.
    sends.master[index] = IsSwitchedOn(values, effect) && !takesSends;
    sends.mini[index] = takesSends && values.GetBool(effect.miniSend);
    sends.sampler[index] = takesSends && values.GetBool(effect.samplerSend);
    for (int osc = 0; osc < kNumOscs; ++osc) sends.osc[osc][index] = takesSends && values.GetBool(effect.oscSends[osc]);
  }
  sends.samplerMasterFxBypass = values.GetBool(kSampMstFxByp);
}

void MapEffects(const ParamReader& in, float tempoBpm, const ModRouteSnapshot& routes, FxParams& fx) {
  MapDriveEffects(in, fx);
  MapDynamicsEffects(in, fx);
  MapModulationEffects(in, tempoBpm, fx);
  MapSpaceEffects(in, fx);
  MapFilterEffects(in, fx);
  MapOnsets(in, fx);
  // Rounds to steps of 0.01 Hz: 4.237 becomes 4.24.
  fx.binauralHz = std::round(in.Modulated(kBinaural) / kBinauralStepHz) * kBinauralStepHz;
  // Goes by the unmodulated knob or by a route to it, so modulation passing through zero does not
  // switch the effect off.
  fx.binauralOn = in.Plain(kBinaural) > kLeastBinauralHz || IsModDestInUse(routes.View(), ModDestId::BinauralBeat);
}

}  // namespace kvnode
