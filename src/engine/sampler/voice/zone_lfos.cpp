/*
 * Steps a zone's LFOs once per chunk and sums their outputs, scaled by each LFO's depths, into one
 * set of offsets. Each state counts down its delay, then moves its phase and fades in. Starting
 * sets the counters, while following a changed zone only decides anew whether anything runs, so
 * phases carry on.
 */
#include "engine/sampler/voice/zone_lfos.h"

#include <algorithm>

namespace kvnode {
namespace {

float WaveAt(ZoneLfoWave wave, float phase, float held) {
  switch (wave) {
    // Runs from -1 at phase 0 to 1 at 0.5 and back.
    case ZoneLfoWave::Triangle: return 1 - Abs(4 * phase - 2);
    case ZoneLfoWave::SawUp: return 2 * phase - 1;
    case ZoneLfoWave::SawDown: return 1 - 2 * phase;
    case ZoneLfoWave::Square: return phase < 0.5f ? 1 : -1;
    case ZoneLfoWave::SampleAndHold: return held;
    case ZoneLfoWave::Sine: break;
  }
  return std::sin(kTwoPi * phase);
}

}  // namespace

void ZoneLfos::Start(const Zone& zone, const SamplerContext& context) {
  for (int i = 0; i < Zone::kMaxLfos; ++i) {
    const int fade = context.Samples(zone.lfos[i].fadeMs);
    states_[i] = {.delayLeft = context.Samples(zone.lfos[i].delayMs), .fadeLeft = fade, .fadeSamples = fade};
  }
  Follow(zone);
}

void ZoneLfos::Follow(const Zone& zone) {
  running_ = std::ranges::any_of(zone.lfos, [](const ZoneLfo& lfo) { return lfo.rateHz > 0; });
}

ZoneOffsets ZoneLfos::AdvanceRunning(const Zone& zone, SamplerContext& context, int frames) {
  ZoneOffsets offsets;
  for (int i = 0; i < Zone::kMaxLfos; ++i) {
    const ZoneLfo& lfo = zone.lfos[i];
    if (!(lfo.rateHz > 0)) continue;
    const float value = states_[i].Advance(lfo, context, frames);
    offsets += {.volumeDb = value * lfo.volumeDb,
                .pitchCents = value * lfo.pitchCents,
                .cutoffCents = value * lfo.cutoffCents,
                .pan = value * lfo.panPercent / 100};
  }
  return offsets;
}

float ZoneLfos::State::Advance(const ZoneLfo& lfo, SamplerContext& context, int frames) {
  delayLeft = std::max(delayLeft - frames, 0);
  // The phase stands still during the delay. With 100 samples of delay and chunks of 64, the
  // second chunk is the first to sound, and moves the phase by all 64.
  if (delayLeft > 0) return 0;
  phase += static_cast<double>(lfo.rateHz) * frames / context.sampleRate;
  // Tested before the wrap below, which hides that a cycle ended. Until the first wrap the held
  // value is 0.
  if (phase >= 1 && lfo.wave == ZoneLfoWave::SampleAndHold) held = context.random.NextBipolar();
  phase -= std::floor(phase);
  fadeLeft = std::max(fadeLeft - frames, 0);
  // Without a fade fadeLeft is 0, so there is no division by zero.
  const float fade = fadeLeft > 0 ? 1 - static_cast<float>(fadeLeft) / static_cast<float>(fadeSamples) : 1;
  return WaveAt(lfo.wave, static_cast<float>(phase), held) * fade;
}

}  // namespace kvnode
