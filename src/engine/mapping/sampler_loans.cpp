#include <algorithm>

#include "dsp/unison_pattern.h"
#include "engine/mapping/oscillator_mapping.h"
#include "engine/mapping/sampler_mapping.h"
#include "model/params/param_families.h"

namespace kvnode {
namespace {

constexpr int kMaxLentCopies = 8;
constexpr float kLeastDetunePower = 0.1f;
constexpr float kMostDetunePower = 4;
constexpr float kLoudestCopy = 1.5f;
constexpr float kOctavesPerCent = 1.f / 1200;
/// The detune of a copy of the layer's own stack at the end of its range.
constexpr float kOwnDetuneCents = 50;

UnisonVoiceLayout DrawnCopy(const CustomUnisonTable& table, int copy) {
  return {table.pitch[copy], table.pan[copy], std::clamp(table.gain[copy], 0.f, 1.f)};
}

void LendUnison(const ParamReader& in, int osc, int engineQuality, const CustomUnisonTable& drawn,
                SamplerUnisonSettings& lent) {
  OscUnisonSettings unison;
  MapUnison(in, osc, engineQuality, unison);
  const UnisonShape shape{.mode = static_cast<DetuneMode>(unison.detuneMode),
                          .count = std::min(unison.count, kMaxLentCopies),
                          .power = std::clamp(unison.detunePower, kLeastDetunePower, kMostDetunePower),
                          .alternatePan = in.Switch(kUniPan),
                          .blend = unison.blend};
  const UnisonPattern pattern = ComputeUnisonPattern(shape);

  lent.enabled = true;
  lent.seriesMode = shape.mode != DetuneMode::Custom;
  lent.stack = unison.stack;
  lent.gain = {};
  const float spread = lent.seriesMode ? unison.spread : 1;
  for (int i = 0; i < shape.count; ++i) {
    const UnisonVoiceLayout copy = lent.seriesMode ? pattern[i] : DrawnCopy(drawn, i);
    lent.detune[i] = std::clamp(copy.detune * unison.detune * kOctavesPerCent, -1.f, 1.f);
    lent.pan[i] = std::clamp(copy.pan * spread, -1.f, 1.f);
    lent.gain[i] = std::clamp(copy.gain, 0.f, kLoudestCopy);
  }
}

/// The layer's own stack: each copy detuned by up to 50 cents, panned and weighted as drawn, the whole at the power of
/// one copy.
void TakeOwnUnison(const CustomUnisonTable& drawn, SamplerUnisonSettings& own) {
  own.enabled = true;
  own.seriesMode = false;
  own.stack = 0;
  for (int i = 0; i < kMaxUnisonVoices; ++i) {
    own.detune[i] = std::clamp(drawn.pitch[i], -1.f, 1.f) * kOwnDetuneCents * kOctavesPerCent;
    own.pan[i] = std::clamp(drawn.pan[i], -1.f, 1.f);
    own.gain[i] = std::clamp(drawn.gain[i], 0.f, kLoudestCopy);
  }
}

}  // namespace

void MapSamplerLoans(const ParamReader& in, int engineQuality, const std::array<OscSettings, kNumOscs>& oscs,
                     SamplerSettings& sampler) {
  // Both choices list "Off", then the oscillators. The notes that sound keep the stack they started with.
  if (const int osc = in.Int(kSampUnisonOsc) - 1; osc >= 0) {
    LendUnison(in, osc, engineQuality, oscs[osc].unison.custom, sampler.unison);
  } else {
    TakeOwnUnison(sampler.ownUnison, sampler.unison);
  }

  sampler.grains.sourceOsc = in.Int(kSampGranularOsc);
  if (const int osc = sampler.grains.sourceOsc - 1; osc >= 0) {
    MapGrains(in, osc, sampler.grains.grain);
    sampler.grains.follow = IsFollowingSource(in.Int(kOscIds.source[osc]));
  }
}

}  // namespace kvnode
