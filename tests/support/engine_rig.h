/*
 * Plays the engine directly from parameter values. Set stores values, and Render, for each
 * sub-block, calls Map to take inputs and map the values, then renders and moves the time on. Time
 * and engine state carry over, so a second Render continues the first.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/effects/fx_context.h"
#include "engine/mapping/param_mapper.h"
#include "support/measure.h"

namespace test {

/// An engine played from real parameters, without the plug-in around it.
struct EngineRig {
  using Settings = std::initializer_list<std::pair<ParamId, double>>;

  struct Output {
    Signal left, right;
  };

  /// The library, when given, must outlive the rig.
  explicit EngineRig(Settings settings = {}, double sampleRate = kRate, WavetableSource* wavetables = nullptr)
      : context{.time = {}, .sampleRate = sampleRate}, library(wavetables) {
    Set(settings);
    engine->Prepare(sampleRate, kvnode::kAssumedMaxBlockFrames);
  }

  void Set(Settings settings) {
    for (const auto& [id, value] : settings) values.Set(id, value);
  }

  // Writes to the engine's inputs, which Map has it take before the next sub-block.
  int Route(ModSourceId source, ModDestId destination, float amount) {
    return engine->Inputs().routes.AddMatrixSlot(source, destination, amount);
  }

  /// Renders whole sub-blocks, enough to fill the time.
  Output Render(double seconds) {
    // Rounds up, so a time worth 2.5 sub-blocks renders 3, and zero seconds give empty signals.
    const int blocks = static_cast<int>(std::ceil(seconds * context.sampleRate / kvnode::kMaxSubBlock));
    Output output{Signal(blocks * kvnode::kMaxSubBlock), Signal(blocks * kvnode::kMaxSubBlock)};
    for (size_t start = 0; start < output.left.size(); start += kvnode::kMaxSubBlock) {
      Map();
      engine->RenderBlock({&output.left[start], &output.right[start], kvnode::kMaxSubBlock});
      context.time = context.time.After(kvnode::kMaxSubBlock, context.sampleRate);
    }
    return output;
  }

  void Map() {
    engine->TakeInputs();
    mapper.Update(context, kvnode::kMaxSubBlock);
  }

  const EngineReadouts& Readouts() const { return engine->Readouts(); }

  // Members are built in this order, which matters: the engine needs the library, and the mapper
  // needs the values and the engine's parameters.
  ParamValues values;
  kvnode::MappingContext context;
  WavetableSource* library = nullptr;
  std::unique_ptr<kvnode::Engine> engine = std::make_unique<kvnode::Engine>(library);
  kvnode::ParamMapper mapper{values, engine->Params(), engine->EffectParams()};
};

}  // namespace test
