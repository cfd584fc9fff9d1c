#include "editor/links/param_edits.h"
#include "editor/pages/greying.h"
#include "model/routes/param_dests.h"

namespace editor {
namespace {

// The sampler's legato modes, as "Legato Mode" lists them.
constexpr int kLegatoOff = 0, kLegatoPerformed = 3;
/// The play mode that plays every sample to its end, as the drum switch does.
constexpr int kPlayModeOneShot = 2;

/// The parameter's value with the modulation that may move it: at or below zero only while no route lifts it.
bool AtMostZero(const ParamEdits& p, std::span<const ModRoute> routes, ParamId id) {
  const ModDestId destination = ModDestForParam(id);
  const auto lifts = [destination](const ModRoute& route) {
    return route.IsActive() && route.destination == destination;
  };
  return p.Plain(id) <= 0 && std::ranges::none_of(routes, lifts);
}

}  // namespace

// A note's pressure reaches the cutoff and the vibrato only in MPE mode, on any member channel whether or not the
// "MPE" switch is on, so that switch greys neither them nor MPE mode itself. "Samp Note Priority" ranks the held keys
// in every legato mode but Off, whatever the legato time, and the mode itself rules the priority even at no time, so
// neither is greyed by the time. The interval scale and the dip shape only a performed legato that takes time. A
// sample streamed from disk loops as one in memory does, so streaming greys none of the loop's controls.
void RegisterSamplerGreying(GreyingTable& table) {
  // Without a filter of its own or the sampler's, no zone has a cutoff for these to move.
  table.Add({kSampCutoff, kSampRes, kSampFltEnv, kSampVelF, kMwCut, kAtToFilter, kPressToCut},
            [](const ParamEdits& p, const ZoneFacts& zones) { return p.Index(kSampFilt) == 0 && !zones.anyOwnFilter; });
  // A zone's own loop points hold whatever the sampler's say.
  table.Add({kLoopStart, kLoopEnd}, [](const ParamEdits&, const ZoneFacts& zones) { return zones.shownOwnLoop; });
  table.Add({kPressToCut, kPressToVib}, [](const ParamEdits& p) { return !p.IsOn(kMpeMode); });
  table.Add({kSampNotePriority}, [](const ParamEdits& p) { return p.Index(kLegatoMode) == kLegatoOff; });
  // The One-Shot play mode is drum mode already, whatever the drum switch says.
  table.Add({kSampDrumMode}, [](const ParamEdits& p) { return p.Index(kSampPlayMode) == kPlayModeOneShot; });
  table.Add({kLegIvSc, kLegDip}, [](const ParamEdits& p, std::span<const ModRoute> routes) {
    return p.Index(kLegatoMode) != kLegatoPerformed || AtMostZero(p, routes, kSampLegato);
  });
}

}  // namespace editor
