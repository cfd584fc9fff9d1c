#pragma once

#include <array>

#include "engine/core/settings/envelope_settings.h"
#include "engine/core/settings/filter_settings.h"
#include "engine/core/settings/lfo_settings.h"
#include "engine/core/settings/mod_offsets.h"
#include "engine/core/settings/noise_settings.h"
#include "engine/core/settings/osc_settings.h"
#include "engine/core/settings/performance_state.h"
#include "engine/core/settings/sampler_settings.h"
#include "engine/core/settings/sound_data.h"
#include "engine/core/settings/source_settings.h"
#include "engine/core/settings/voice_settings.h"
#include "model/effects/fx_id.h"
#include "model/routes/mod_route.h"
#include "model/tempo_divisions.h"

namespace kvnode {

/// The host's time at the start of the sub-block.
struct BeatClock {
  float tempoBpm = kDefaultTempoBpm;
  float beatsPerBar = kDefaultBeatsPerBar;
  float hostBeatPhase = -1;      ///< 0..1 within the beat; -1 while the host gives no position.
  float beatPhaseIncrement = 0;  ///< Beats per sample.
  double songSample = -1;        ///< The host's song position in samples while its transport runs; -1 otherwise.

  /// The factor on the times of an envelope synced to a tempo division; 1 for a free one.
  float SyncDivisionSeconds(int division) const {
    return division > 0 ? static_cast<float>(TempoDivisionSeconds(division, tempoBpm, beatsPerBar)) : 1;
  }
};

/// Which sources pass through which effects, with the effects' on and master switches already resolved.
struct BusSends {
  FxSet master{};  ///< The effect processes the whole mix; it then takes no sends.
  std::array<FxSet, kNumOscs> osc{};
  FxSet mini{};
  FxSet sampler{};
  bool samplerMasterFxBypass = false;
};

/// Everything that the engine and its voices read while they render. It belongs to the audio thread: other threads
/// neither read nor write it, and the voices, which may run on helper threads, only read it.
///
/// The mapping rewrites a setting only when one of its inputs changed. So whoever adjusts a setting in place derives
/// it from an unmodulated copy, never from its own previous value.
struct TestParams {
  /// One oscillator sounds, through the first filter.
  TestParams() {
    osc[0].level = 0.7f;
    osc[0].levelRaw = 7;
    osc[0].toFilter[0] = true;
  }

  // Written by the mapping, before each sub-block.
  std::array<OscSettings, kNumOscs> osc;
  NoiseSettings noise;
  VoiceSettings voice;
  ArpRouting arp;
  std::array<VoiceFilterSettings, kNumFilters> filter;
  int filterRouting = 0;  ///< Serial, Parallel, Split.
  FilterUnitSettings samplerFilterUnit;
  FilterUnitSettings noiseFilterUnit;  ///< Kept up only while the noise plays its sample.
  std::array<EnvelopeSettings, kNumEnvelopes> env;
  std::array<LfoSettings, kNumLfos> lfo;
  std::array<MacroSettings, kNumMacros> macro;
  std::array<XyPadSettings, kNumXyPads> xyPad;
  std::array<XMorphSettings, kNumXMorphs> xmorph;
  std::array<RandomSettings, kNumRandomSources> random;
  float modSmoothingMs = 5;
  BusSends sends;
  SamplerSettings sampler;
  BeatClock clock;
  /// Moves on whenever the mapping has rewritten any of the settings above, so that what is derived from them can
  /// tell when it is due again.
  uint32_t mappedRevision = 0;
  /// Moves on whenever the global modulation has written new offsets into the settings that follow it from chunk to
  /// chunk (the LFOs' and envelopes', the tuning and the unison spreads), between mappings. With `mappedRevision`
  /// it tells what is derived from those settings that they still stand as they stood.
  uint32_t offsetsRevision = 0;

  // Written by the engine and the block shell.
  int filterOversampling = 2;  ///< 1, 2, 4 or 8.
  SoundData data;
  ModRouteSnapshot routes;
  ModOffsets modOffset;
  NoteTables notes;
  PerformanceState performance;
};

}  // namespace kvnode
