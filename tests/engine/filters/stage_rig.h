#pragma once

#include <memory>

#include "engine/filters/stereo_filter_stage.h"
#include "support/engine_rig.h"

namespace test {

/// What the sampler bus's first filter does with real parameters: its impulse response, small enough to stay linear,
/// and the settings that the parameters gave it.
struct FilterStageRun {
  Signal response;
  kvnode::FilterTone tone;
};

inline FilterStageRun RunFilterStage(EngineRig::Settings settings, double rate = kRate, int frames = 16384) {
  using namespace kvnode;
  constexpr float kLevel = 0.01f;
  constexpr int kChunk = 16, kSettleFrames = 4096;
  static const auto engine = std::make_unique<Engine>();
  ParamValues values;
  values.Set(kSampToF1, 1);
  for (const auto& [id, value] : settings) values.Set(id, value);
  ParamMapper(values, engine->Params(), engine->EffectParams()).Update({.time = {}, .sampleRate = rate}, kMaxSubBlock);

  // An impulse of each sign, for the models whose saturators lean to one side: their mean is what a signal that swings
  // both ways meets.
  Signal mean(kSettleFrames + frames);
  const FilterUnitSettings& unit = engine->Params().samplerFilterUnit;
  for (const float level : {kLevel, -kLevel}) {
    const auto stage = std::make_unique<StereoFilterStage>();
    stage->Prepare(rate);
    stage->Reset();
    // The right side keeps the stage awake, and the impulse comes after its fades.
    Signal left(mean.size()), right(mean.size(), kLevel);
    left[kSettleFrames] = level;
    for (size_t at = 0; at < left.size(); at += kChunk) stage->Process(unit, 0, {&left[at], &right[at], kChunk});
    for (size_t i = 0; i < mean.size(); ++i) mean[i] += left[i] / level / 2;
  }
  return {std::move(mean), unit.filter[0]};
}

}  // namespace test
