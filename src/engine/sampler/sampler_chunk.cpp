/*
 * Turns controllers, settings and performance inputs into one gain, cutoff, resonance and bend per
 * chunk. Each `Advance` moves the glides on by `frames`, so it runs once per chunk, before the
 * voices render with the results. Divisi, soft pedal, filter and bend glide; expression, level,
 * dynamics, mod wheel and pressure enter the gain unsmoothed.
 */
#include "engine/sampler/sampler_chunk.h"

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr int kExpressionController = 11;
constexpr float kExpressionRangeDb = 12, kDynamicsRangeDb = 24, kModWheelRangeDb = 12;
constexpr float kSoftPedalGain = 0.5f;
constexpr float kGainSmoothingSeconds = 0.03f, kFilterSmoothingSeconds = 0.015f;
constexpr float kMaxLevel = 4;

// In decibels the curve ends near -12 dB, so 0 needs its own case to be silent; 127 gives 0 dB, 64
// about -6 dB.
float ExpressionGain(int value) { return value == 0 ? 0 : DbToGain((value / 127.f - 1) * kExpressionRangeDb); }

}  // namespace

void SamplerChunk::Advance(const SamplerContext& context, int frames, int heldKeys, bool softPedal, bool snap) {
  const SamplerSettings& settings = context.settings;
  const OrchestraSettings& orchestra = context.orchestra;
  const auto step = [&](float seconds) { return snap ? 1 : context.ChunkCoefficient(seconds, frames); };

  const float gainStep = step(kGainSmoothingSeconds);
  // Four held keys give 0.5 each; with none held, the floor of 1 avoids a division by zero.
  const float divisi = 1 / Sqrt(static_cast<float>(std::max(heldKeys, 1)));
  divisiGain_ = orchestra.divisi ? Approach(divisiGain_, divisi, gainStep) : 1;
  softPedalGain_ = Approach(softPedalGain_, softPedal ? kSoftPedalGain : 1, gainStep);
  modWheel_ = context.ModWheelCurve();
  const float db = (orchestra.dynamics - 0.5f) * kDynamicsRangeDb +
                   modWheel_ * orchestra.cc1ToVolume * kModWheelRangeDb + settings.makeupDb;
  const float pressureGain = 1 + orchestra.aftertouchToVolume * context.params.performance.aftertouch;
  gain_ = ExpressionGain(context.controllers[kExpressionController]) * Clamp(settings.level, 0, kMaxLevel) *
          divisiGain_ * softPedalGain_ * pressureGain * DbToGain(db);

  const float filterStep = step(kFilterSmoothingSeconds);
  // Gliding in the logarithm makes equal steps equal ratios: halfway from 100 to 10000 Hz is 1000
  // Hz. The lower clamp keeps the logarithm finite.
  logCutoff_ = Approach(logCutoff_, std::log(Clamp(settings.filterCutoffHz, 20, 20000)), filterStep);
  cutoffHz_ = std::exp(logCutoff_);
  resonance_ = Approach(resonance_, Clamp01(settings.filterResonance), filterStep);
  AdvanceBend(context, frames, snap);
}

void SamplerChunk::AdvanceBend(const SamplerContext& context, int frames, bool snap) {
  const float position = context.params.performance.pitchBend;
  const int range = position >= 0 ? context.settings.bendUpSemitones : context.settings.bendDownSemitones;
  const float smoothingMs = context.orchestra.pitchBendSmoothMs;
  // Without smoothing the bend follows at once: held where it was, it would leave the wheel dead.
  const float step = snap || smoothingMs <= 0.001f ? 1 : context.ChunkCoefficient(smoothingMs * 0.001f, frames);
  bendPosition_ = Approach(bendPosition_, position, step);
  // The sign comes from the wheel: -0.5 with a down range of 2 aims at -100 cents.
  bendCents_ = Approach(bendCents_, position * static_cast<float>(range) * 100, step);
}

}  // namespace kvnode
