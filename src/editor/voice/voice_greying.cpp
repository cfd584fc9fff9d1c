#include "editor/links/param_edits.h"
#include "editor/oscillator/table_reading.h"
#include "editor/pages/greying.h"
#include "editor/voice/filter_section.h"
#include "model/params/param_families.h"
#include "model/routes/mod_sources.h"
#include "model/routes/param_dests.h"

namespace editor {
namespace {

// Values that the rules name.
constexpr int kUniPhaseFree = 1;
constexpr int kEnvModeMultiPoint = 1;
constexpr int kNoiseTypeSample = 11;
constexpr int kFilterModelComb = 2;
/// The LFO shapes whose start phase a stereo offset alone decides.
constexpr int kLfoShapeRandom = 4, kLfoShapeNoise = 8;
/// The oscillator sources: 0 wavetable, 1 sample, 2 and above grains over the wave or the sample.
constexpr int kSourceSample = 1, kSourceGrains = 2;
constexpr double kFullMix = 0.9999;
/// The granular mix below which no grains sound.
constexpr double kLeastGrains = 0.001;

/// Whether the oscillator reads its sample, whole or in grains.
bool ReadsSample(int source) { return source == kSourceSample || source == 3 || source == 5; }

/// Grains sound over whatever the source reads once the granular mix lets them in.
bool GrainsMixedIn(const ParamEdits& p, size_t osc) { return p.Plain(kOscIds.granularMix[osc]) >= kLeastGrains; }

void AddOscillatorRows(GreyingTable& table) {
  for (size_t osc = 0; osc < OscParamIds::kCount; ++osc) {
    table.Add({kOscIds.phase[osc], kOscIds.randomPhase[osc]},
              [osc](const ParamEdits& p) { return p.Index(kOscIds.uniPhase[osc]) != 0 || OscReadsNoTable(p, osc); });
    // What shapes the table, while none is read.
    table.Add({kOscIds.feedback[osc], kOscIds.specMorph[osc], kOscIds.specMorphAmount[osc], kOscIds.warp1Type[osc],
               kOscIds.warp1Amount[osc], kOscIds.warp2Type[osc], kOscIds.warp2Amount[osc], kOscIds.warp3Type[osc],
               kOscIds.warp3Amount[osc]},
              [osc](const ParamEdits& p) { return OscReadsNoTable(p, osc); });
    // A wavetable or a sample alone plays no grains; but a granular mix kept from a granular source still plays them
    // over either. The mix itself, which lets them in over any source, is never greyed.
    table.Add(
        {kOscIds.grainDensity[osc], kOscIds.grainSize[osc], kOscIds.grainSpray[osc], kOscIds.grainShape[osc],
         kOscIds.grainPos[osc], kOscIds.grainScan[osc], kOscIds.grainJitter[osc], kOscIds.grainPitch[osc],
         kOscIds.grainShimmer[osc], kOscIds.grainReverse[osc], kOscIds.grainSpread[osc]},
        [osc](const ParamEdits& p) { return p.Index(kOscIds.source[osc]) < kSourceGrains && !GrainsMixedIn(p, osc); });
    // The sample's own settings, while the oscillator plays a table or grains of it.
    table.Add({kOscIds.root[osc], kOscIds.sampleStart[osc], kOscIds.sampleEnd[osc]},
              [osc](const ParamEdits& p) { return !ReadsSample(p.Index(kOscIds.source[osc])); });
    // How the whole sample starts and loops, also while grains alone sound at full mix.
    table.Add({kOscIds.loopCrossfade[osc], kOscIds.startJitter[osc]}, [osc](const ParamEdits& p) {
      return !ReadsSample(p.Index(kOscIds.source[osc])) || p.Plain(kOscIds.granularMix[osc]) >= kFullMix;
    });
    // Beside grains the sample loops whatever its play mode says.
    table.Add({kOscIds.loop[osc]}, [osc](const ParamEdits& p) {
      return !ReadsSample(p.Index(kOscIds.source[osc])) || GrainsMixedIn(p, osc);
    });
  }
  // A random start phase and the stack's fan matter while any oscillator restarts its phases; the fan also spaces
  // the copies of a sample that plays whole, restarted or not.
  const auto allFree = [](const ParamEdits& p) {
    for (ParamId phase : kOscIds.uniPhase)
      if (p.Index(phase) != kUniPhaseFree) return false;
    return true;
  };
  table.Add({kRandomPhase}, allFree);
  table.Add({kStackPhase}, [allFree](const ParamEdits& p) {
    for (size_t osc = 0; osc < OscParamIds::kCount; ++osc) {
      const int source = p.Index(kOscIds.source[osc]);
      const bool wholeSample =
          source == kSourceSample || (ReadsSample(source) && p.Plain(kOscIds.granularMix[osc]) < kFullMix);
      if (wholeSample) return false;
    }
    return allFree(p);
  });
  for (size_t osc = 0; osc < OscParamIds::kCount; ++osc)
    table.Add({kOscIds.voice[osc]}, [](const ParamEdits& p) { return p.Index(kVoiceMode) != 0; });
  table.Add({kQuantizeRoot}, [](const ParamEdits& p) { return p.Index(kPitchQuantize) == 0; });
  // An oscillator's velocity sensitivity scales the voice's: it does nothing while that is 0 and no route moves it.
  table.Add({kOscIds.velSens[0], kOscIds.velSens[1], kOscIds.velSens[2]},
            [](const ParamEdits& p, std::span<const ModRoute> routes) {
              constexpr double kNoSensitivity = 0.0001;
              const auto moves = [](const ModRoute& route) {
                return route.IsActive() && route.destination == ModDestForParam(kVelSens);
              };
              return std::abs(p.Plain(kVelSens)) < kNoSensitivity && std::ranges::none_of(routes, moves);
            });
}

void AddModulatorRows(GreyingTable& table) {
  for (size_t lfo = 0; lfo < LfoParamIds::kCount; ++lfo) {
    table.Add({kLfoIds.rate[lfo]}, [lfo](const ParamEdits& p) { return p.Index(kLfoIds.sync[lfo]) != 0; });
    table.Add({kLfoIds.phase[lfo]}, [lfo](const ParamEdits& p) {
      const int shape = p.Index(kLfoIds.shape[lfo]);
      return (shape == kLfoShapeRandom || shape == kLfoShapeNoise) && p.Plain(kLfoIds.stereo[lfo]) == 0;
    });
  }
  for (size_t r = 0; r < RandomParamIds::kCount; ++r)
    table.Add({kRandomIds.rate[r]}, [r](const ParamEdits& p) { return p.Index(kRandomIds.sync[r]) != 0; });
  for (size_t e = 0; e < EnvParamIds::kCount; ++e) {
    table.Add({kEnvIds.loop[e], kEnvIds.loopAmount[e]},
              [e](const ParamEdits& p) { return p.Index(kEnvIds.mode[e]) != 0; });
    // A multi-point envelope is drawn, not set by its stage knobs. Its key tracking still scales the drawn times, so
    // that knob stays lit.
    table.Add({kEnvIds.delay[e], kEnvIds.attack[e], kEnvIds.hold[e], kEnvIds.decay[e], kEnvIds.sustain[e],
               kEnvIds.release[e]},
              [e](const ParamEdits& p) { return p.Index(kEnvIds.mode[e]) == kEnvModeMultiPoint; });
  }
}

void AddSourceRows(GreyingTable& table) {
  const auto sample = [](const ParamEdits& p) { return p.Index(kNoiseType) == kNoiseTypeSample; };
  table.Add({kNoiseSampleTune, kNzSmpRndStart, kNoiseSampleKeytrack},
            [sample](const ParamEdits& p) { return !sample(p) || p.Index(kNoiseSampleMode) == 0; });
  table.Add({kNoiseSampleMode}, [sample](const ParamEdits& p) { return !sample(p); });
  // A sample noise that is off leaves nothing for the level, colour and pan to shape.
  table.Add({kMiniEnvSource, kNoiseLevel, kNoisePan, kNoiseColor},
            [sample](const ParamEdits& p) { return sample(p) && p.Index(kNoiseSampleMode) == 0; });
  for (size_t f = 0; f < FilterParamIds::kCount; ++f)
    table.Add({kFilterIds.resonance[f]},
              [f](const ParamEdits& p) { return p.Index(kFilterIds.model[f]) == kFilterModelComb; });
  // A model that reads no type leaves the type to the models that do: the panel hides its list there.
  for (size_t f = 0; f < FilterParamIds::kCount; ++f)
    table.Add({kFilterIds.type[f]},
              [f](const ParamEdits& p) { return !FilterModelViewFor(p.Index(kFilterIds.model[f])).type; });
  table.Add({kXMorph}, [](const ParamEdits& p) { return !p.IsOn(kXMorphOn); });
  table.Add({kXMorph2}, [](const ParamEdits& p) { return !p.IsOn(kXMorph2On); });
}

// The audio input's modes that the rules name.
constexpr int kModePitchTrack = 3, kModeVocoder = 4, kModeHardTune = 5, kModeLpc = 7;
constexpr int kLpcCarrierBuzz = 2;

bool IsAnalysisSource(ModSourceId source) {
  return source == ModSourceId::AudioPitch || source == ModSourceId::AudioConfidence ||
         source == ModSourceId::AudioEnvelope;
}

/// A route that is on takes the input's pitch, confidence or envelope, as its source or as its depth's.
bool AnalysisInUse(std::span<const ModRoute> routes) {
  for (const ModRoute& route : routes) {
    if (route.disabled) continue;
    if ((IsAnalysisSource(route.source) && route.amount != 0) ||
        (IsAnalysisSource(route.depthSource) && route.depthAmount != 0))
      return true;
  }
  return false;
}

/// The pitch tracker follows the input's pitch in these modes, for a vocoder or an LPC voice that does, or while a
/// route reads the analysis of an input that is on.
bool TrackerFollowsPitch(const ParamEdits& p, std::span<const ModRoute> routes) {
  const int mode = p.Index(kAudioInMode);
  return mode == kModePitchTrack || (mode == kModeVocoder && p.Index(kVocReverse) == 0) ||
         (mode == kModeLpc && p.Index(kLpcCarrier) == kLpcCarrierBuzz) || (mode != 0 && AnalysisInUse(routes));
}

void AddAudioInputRows(GreyingTable& table) {
  table.Add({kAudioIn}, [](const ParamEdits& p) {
    const int mode = p.Index(kAudioInMode);
    return mode == 0 || mode == kModePitchTrack;
  });
  table.Add({kYinThreshold, kYinEnvSmooth, kYinJitter, kYinVoicedGate},
            [](const ParamEdits& p, std::span<const ModRoute> routes) {
              return !TrackerFollowsPitch(p, routes) && p.Index(kAudioInMode) != kModeHardTune;
            });
  table.Add({kYinPitchGlide},
            [](const ParamEdits& p, std::span<const ModRoute> routes) { return !TrackerFollowsPitch(p, routes); });
}

}  // namespace

void RegisterVoiceGreying(GreyingTable& table) {
  AddOscillatorRows(table);
  AddModulatorRows(table);
  AddSourceRows(table);
  AddAudioInputRows(table);
}

}  // namespace editor
