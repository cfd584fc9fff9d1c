/*
 * Brings sound data set by other threads into the parameters the audio thread works from. Writers
 * publish into the records; `Take` then picks up what is new, points `params.data` at it, and
 * raises a version where a reader must notice new contents at an unchanged address. `Collect` runs
 * off the audio thread and frees what was replaced.
 */
#include "engine/core/engine_inputs.h"

#include <algorithm>

namespace kvnode {
namespace {

/// The readers look a sample up anew in every chunk, so the one before it can go at once.
template <class Sample>
const Sample* TakeSample(HandOff<Sample>& handOff) {
  if (handOff.Update()) handOff.ReleasePrevious();
  return handOff.Current();
}

}  // namespace

EngineInputs::EngineInputs(WavetableSource* library) : wavetables(library) {
  // Only publishes the curve; `Current` holds it from the first `Take` on.
  for (auto& shape : envShapes) shape.Set(DefaultEnvelopeCurve());
}

void EngineInputs::Collect() {
  reverbImpulse.Collect();
  for (int osc = 0; osc < kNumOscs; ++osc) {
    wavetables.UserTable(osc).Collect();
    oscSamples[osc].Collect();
  }
  noiseSample.Collect();
  sampler.Collect();
  samplerImpulse.Collect();
}

void EngineInputs::Take(TestParams& params) {
  SoundData& data = params.data;
  routes.Refresh(params.routes);
  remapTables.Update();
  data.remapTables = &remapTables.Current();
  if (tuning.Update()) ++data.tuningVersion;
  data.tuning = &tuning.Current();
  data.wavetables = &wavetables;
  data.noiseSample = TakeSample(noiseSample);

  for (int env = 0; env < kNumEnvelopes; ++env) {
    if (envShapes[env].Update()) ++data.envShapeVersion[env];
    data.envShape[env] = &envShapes[env].Current();
  }
  for (int lfo = 0; lfo < kNumLfos; ++lfo) {
    lfoShapes[lfo].Update();
    data.lfoShape[lfo] = &lfoShapes[lfo].Current();
  }
  if (samplerUnison.Update()) params.sampler.ownUnison = samplerUnison.Current();
  for (int osc = 0; osc < kNumOscs; ++osc) {
    data.userTableHz[osc] = userTableHz[osc];
    data.oscSample[osc] = TakeSample(oscSamples[osc]);
    if (!customUnison[osc].Update()) continue;
    CustomUnisonTable& table = params.osc[osc].unison.custom;
    // The copy below overwrites the version with the table's own, so the count is kept aside:
    // after version 4 the readers see 5, whatever number the new table brought.
    const int version = table.version + 1;
    table = customUnison[osc].Current();
    table.version = version;
  }
}

// The unison tables are left out, as `Take` copies them into `params` itself and not into what its
// data points at.
bool EngineInputs::ChangesDataInPlace() const {
  const auto newer = [](const auto& record) { return record.HasNewer(); };
  return remapTables.HasNewer() || tuning.HasNewer() || noiseSample.HasNewer() ||
         std::ranges::any_of(envShapes, newer) || std::ranges::any_of(lfoShapes, newer) ||
         std::ranges::any_of(oscSamples, newer);
}

}  // namespace kvnode
