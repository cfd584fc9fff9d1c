#pragma once

#include <array>
#include <optional>

#include "engine/core/test_params.h"
#include "engine/effects/fx_params.h"
#include "engine/mapping/mapping_context.h"
#include "engine/mapping/param_reader.h"
#include "engine/mapping/transport_lock.h"

namespace kvnode {

/// Turns the parameters and the global modulation offsets into the settings that the engine renders from. It works in
/// four passes, and runs one only when something it reads has changed, so a resting sound costs a few comparisons.
/// Audio thread; nothing here allocates or waits.
class ParamMapper {
 public:
  /// All three must outlive the mapper.
  ParamMapper(const ParamValues& values, TestParams& params, FxParams& fx)
      : values_(values), params_(params), fx_(fx) {}

  struct Result {
    /// The snapshot's note marks were cleared; whoever counts held notes should forget them too.
    bool voiceModeChanged = false;
  };

  /// Call before the engine renders a sub-block, with `params.data` and `params.routes` up to date. The offsets it
  /// applies are those that the previous sub-block left in `params.modOffset`.
  Result Update(const MappingContext& context, int frames);

  /// All that a sub-block needs in which the engine idles. Update includes it.
  void UpdateBeatClock(const MappingContext& context);

  /// Makes the next Update write everything, for when the settings were overwritten.
  void Invalidate() { inputs_.reset(); }

 private:
  /// What the note frequencies are made from.
  struct TuningInputs {
    int keySet, octave;
    const NoteTuning* tuning;
    int version;
    double sampleRate;

    bool operator==(const TuningInputs&) const = default;
  };

  /// Everything but the offsets. A change of any of it runs all passes.
  struct Inputs {
    uint32_t paramRevision, routeRevision;
    float tempoBpm, beatsPerBar;
    int engineQuality;
    std::array<int, kNumOscs> customUnisonVersions;
    std::array<float, kNumOscs> userTableHz;
    TuningInputs tuning;

    bool operator==(const Inputs&) const = default;
  };

  Inputs CurrentInputs(const MappingContext& context) const;
  ModDestSet TakeMovedDests();
  void UpdateTuning(const TuningInputs& tuning);

  void UpdateVoiceParams(const ParamReader& in, const MappingContext& context);
  void UpdateModulationParams(const ParamReader& in, const MappingContext& context);
  void UpdateSamplerAndMacroParams(const ParamReader& in, const MappingContext& context);
  void UpdateFxParams(const ParamReader& in, const MappingContext& context);

  struct Pass {
    void (ParamMapper::*run)(const ParamReader&, const MappingContext&);
    ModDestSet destsRead{};  ///< When it last ran.
  };

  const ParamValues& values_;
  TestParams& params_;
  FxParams& fx_;

  std::array<Pass, 4> passes_{{{&ParamMapper::UpdateVoiceParams},
                               {&ParamMapper::UpdateModulationParams},
                               {&ParamMapper::UpdateSamplerAndMacroParams},
                               {&ParamMapper::UpdateFxParams}}};
  /// Of the previous Update, as are the offsets. Empty before the first, which so writes every setting over those that
  /// the snapshot was built with: they are never rendered.
  std::optional<Inputs> inputs_;
  ModOffsets offsets_;
  LfoTransportLock transportLock_;
};

}  // namespace kvnode
