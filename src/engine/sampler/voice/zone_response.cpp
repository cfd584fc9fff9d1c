/*
 * Works out how velocity, controllers and mixer settings change a zone's gain, pitch, cutoff and
 * pan. The functions keep no state: they read the zone and the context and return a gain or a set
 * of offsets. Controller modulations and crossfades gather in one set, in which the linear gain
 * multiplies and the other amounts add.
 */
#include "engine/sampler/voice/zone_response.h"

#include <bit>

namespace kvnode {
namespace {

constexpr int kBipolarCurve = 1, kSquareCurve = 4;

// Maps low..high to 0..pi/2 and holds the ends. Callers must ensure low < high, or this divides by
// zero.
float QuarterTurn(int value, int low, int high) {
  return Clamp01(static_cast<float>(value - low) / static_cast<float>(high - low)) * kPi / 2;
}

// Takes velocity on the 0..127 scale of the points, which must not be empty and should ascend.
float GainFromPoints(std::span<const VelocityPoint> points, float velocity) {
  if (velocity <= points.front().velocity) return points.front().gain;
  if (velocity >= points.back().velocity) return points.back().gain;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float from = points[i - 1].velocity, to = points[i].velocity;
    // Two points at one velocity form a step; the strict test skips that pair and avoids a
    // division by zero.
    if (from < to && velocity >= from && velocity <= to)
      return Lerp(points[i - 1].gain, points[i].gain, (velocity - from) / (to - from));
  }
  return points.front().gain;
}

void AddModulation(const ControllerModulation& modulation, const SamplerContext& context, ZoneOffsets& offsets) {
  const auto value = [&](int defaultCurve = -1) {
    const int curve = modulation.curve >= 0 ? modulation.curve : defaultCurve;
    return context.Zones().ApplyCurve(curve, context.controllers[modulation.controller] / 127.f);
  };
  const float depth = modulation.depth;
  switch (modulation.target) {
    case ControllerTarget::VolumeDb: offsets.volumeDb += value() * depth; break;
    case ControllerTarget::PitchCents: offsets.pitchCents += value() * depth; break;
    case ControllerTarget::CutoffCents: offsets.cutoffCents += value() * depth; break;
    case ControllerTarget::PanPercent: offsets.pan += value(kBipolarCurve) * depth / 100; break;
    case ControllerTarget::AmplitudePercent:
      // Depth blends between no effect and the full curve: at 50 percent, a curve value of 0
      // leaves a gain of 0.5.
      offsets.gain *= Lerp(1.f, value(kSquareCurve), Clamp01(depth / 100));
      break;
  }
}

}  // namespace

ZoneOffsets& ZoneOffsets::operator+=(const ZoneOffsets& other) {
  gain *= other.gain;
  volumeDb += other.volumeDb;
  pitchCents += other.pitchCents;
  cutoffCents += other.cutoffCents;
  pan += other.pan;
  return *this;
}

// A range with a negative or unordered bound is off and leaves the gain at 1. Sine and cosine keep
// the power even where two zones overlap: with one fading in and the other out over 40..80, both
// give about 0.707 at 60.
float ZoneCrossfadeGain(const ZoneCrossfade& fade, int value) {
  float gain = 1;
  if (fade.inLow >= 0 && fade.inLow < fade.inHigh) gain *= std::sin(QuarterTurn(value, fade.inLow, fade.inHigh));
  if (fade.outLow >= 0 && fade.outLow < fade.outHigh) gain *= std::cos(QuarterTurn(value, fade.outLow, fade.outHigh));
  return Clamp01(gain);
}

// The zone's own points win over its tracking amount, and the global curve serves when neither
// applies or the zone's velocity data is not followed. With 50 percent tracking and no curve,
// velocity 0.5 squares to 0.25 and gives 0.625.
float ZoneVelocityGain(const Zone& zone, float velocity, const SamplerContext& context) {
  const SamplerSettings& settings = context.settings;
  if (settings.followSfzVelocity && !zone.velocityPoints.empty())
    return GainFromPoints(zone.velocityPoints, velocity * 127);
  if (settings.followSfzVelocity && zone.ampVelocityTrackPercent > Zone::kNoVelocityTracking) {
    const float curved =
        zone.velocityCurve >= 0 ? context.Zones().ApplyCurve(zone.velocityCurve, velocity) : velocity * velocity;
    return Lerp(1.f, curved, zone.ampVelocityTrackPercent / 100);
  }
  return Lerp(1.f, ApplyResponseCurve(settings.velocityCurve, velocity), settings.velocitySensitivity);
}

float ZoneMixerGain(const Zone& zone, const OrchestraSettings& orchestra) {
  const float micGains[] = {orchestra.micCloseGain, orchestra.micTreeGain, orchestra.micAmbientGain,
                            orchestra.micWideGain};
  const float articulationDb[kNumArticulations] = {orchestra.longVolumeDb, orchestra.spiccatoVolumeDb,
                                                   orchestra.pizzicatoVolumeDb, orchestra.tremoloVolumeDb,
                                                   orchestra.accentVolumeDb};
  // The lowest set bit picks the level when a zone serves several articulations. An empty mask
  // yields the bit width, which the bounds test below turns into entry 0.
  const int first = std::countr_zero(zone.articulationMask);
  const float db = articulationDb[first < kNumArticulations ? first : 0];
  return micGains[static_cast<int>(zone.micPosition) & 3] * (db == 0 ? 1 : DbToGain(db));
}

ZoneOffsets ZoneControllerOffsets(const Zone& zone, const SamplerContext& context) {
  ZoneOffsets offsets;
  for (const ControllerModulation& modulation : zone.controllerModulations)
    if (SamplerContext::IsController(modulation.controller)) AddModulation(modulation, context, offsets);
  // Crossfades compare the controller's unscaled value with their range, whereas modulations first
  // divide it by 127.
  for (const ControllerCrossfade& fade : zone.controllerCrossfades)
    if (SamplerContext::IsController(fade.controller))
      offsets.gain *= ZoneCrossfadeGain(fade.range, context.controllers[fade.controller]);
  return offsets;
}

}  // namespace kvnode
