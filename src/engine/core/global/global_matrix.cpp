#include "engine/core/global/global_matrix.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dsp/one_pole.h"
#include "engine/core/global/modulator_dests.h"
#include "engine/core/global/source_frame.h"
#include "engine/core/test_params.h"
#include "engine/modulation/route_shape.h"
#include "model/engine_readouts.h"

namespace kvnode {
namespace {

constexpr float kSmoothingOffMs = 0.05f;
constexpr float kShortestGlobalSmoothingMs = 0.5f;
constexpr double kLowestSmoothingRate = 8000;
/// In this spectral mode the amount runs round a cycle, so a large step is a wrap that must not be swept through.
constexpr int kCyclicSpectralMode = 12;
constexpr float kWrapStep = 0.5f;

/// The LFO whose range a route must keep to, or null: only routes to a wavetable position have one.
const LfoSettings* RangedLfo(const ModRoute& route, const TestParams& params) {
  using enum ModDestId;
  const ModDestId to = route.destination;
  const int index = LfoIndexOf(route.source);
  if (index < 0 || (to != Osc1WtPosition && to != Osc2WtPosition && to != Osc3WtPosition)) return nullptr;
  const LfoSettings& lfo = params.lfo[index];
  return KeepsFullSwing(lfo.wtStart, lfo.wtEnd) ? nullptr : &lfo;
}

}  // namespace

bool GlobalMatrix::SetUp(EngineReadouts& readouts) {
  if (!usage_.Update(params_.routes)) return false;
  for (int index = 0; index < kNumModDests; ++index) {
    if (usage_.Moves(ModDestFromIndex(index))) continue;
    params_.modOffset.SetAt(index, 0);
    readouts.destinations[index] = {};
  }
  readouts.polyRouteCount = usage_.PolyRouteCount();
  return true;
}

void GlobalMatrix::Evaluate(const SourceFrame& frame, float seconds) {
  for (const ModDestId destination : usage_.Destinations()) sums_[Index(destination)] = {};
  for (const ModRoute& route : params_.routes.View()) {
    if (route.IsActive() && !IsModRouteInert(route)) AddRoute(route, frame);
  }

  const bool smoothingOn = params_.modSmoothingMs > kSmoothingOffMs;
  const bool smooth = std::exchange(smoothing_, smoothingOn) && smoothingOn;
  const float coefficient = 1 - std::exp(-1000 * seconds / Max(params_.modSmoothingMs, kShortestGlobalSmoothingMs));
  for (const ModDestId destination : usage_.Destinations()) {
    const float target = sums_[Index(destination)].offset;
    const float offset = params_.modOffset[destination];
    params_.modOffset.Set(destination,
                          smooth && !Jumps(destination, target - offset) ? Lerp(offset, target, coefficient) : target);
  }
}

bool GlobalMatrix::Settle(const SourceFrame& frame) {
  const auto before = params_.modOffset.Values();
  smoothing_ = false;
  Evaluate(frame, 0);
  return std::memcmp(before.data(), params_.modOffset.Values().data(), sizeof(before)) != 0;
}

void GlobalMatrix::AddRoute(const ModRoute& route, const SourceFrame& frame) {
  const bool scaled = route.depthSource != ModSourceId::Off && route.depthAmount != 0;
  const float amount =
      scaled ? Clamp(route.amount + route.depthAmount * FiniteOrZero(frame.Value(route.depthSource)), -1, 1)
             : route.amount;
  if (amount == 0) return;

  const RemapTables* remaps = params_.data.remapTables;
  const bool bipolarSource = frame.IsBipolar(route.source);
  const RouteShape shape{route.bipolar && !bipolarSource, route.curve, remaps ? remaps->Find(route.remap) : nullptr};
  const float depth = frame.Depth(route.source);
  const LfoSettings* ranged = RangedLfo(route, params_);
  Sum& sum = sums_[Index(route.destination)];

  // A filter envelope has no global value, but its route still shows on the destination's ring.
  if (!IsFilterEnvelope(route.source)) {
    float value = frame.Value(route.source);
    if (ranged) value = RemapModValue(value, ranged->unipolar, ranged->wtStart, ranged->wtEnd);
    sum.offset += FiniteOrZero(ShapeRouteValue(value, shape, depth) * amount);
  }

  // A window's ends are placed on the same scale as the value, so that the ring spans what the route can reach: a
  // centred route's half scale is in `reach` once, and not again in the ends.
  const float reach = amount * (shape.centred ? 0.5f : 1) * (remaps ? remaps->Peak(route.remap) : 1) * depth;
  const auto extentAt = [&](float position) {
    return reach * (bipolarSource || shape.centred ? 2 * position - 1 : position);
  };
  const float start = extentAt(ranged ? ranged->wtStart : 0), end = extentAt(ranged ? ranged->wtEnd : 1);
  sum.range += Abs(reach);
  sum.low += Min(start, end);
  sum.high += Max(start, end);
}

bool GlobalMatrix::Jumps(ModDestId destination, float change) const {
  if (std::ranges::find(kEnvTriggerDests, destination) != kEnvTriggerDests.end()) return true;
  if (Abs(change) <= kWrapStep) return false;
  for (int osc = 0; osc < kNumOscs; ++osc) {
    const bool movesMorph =
        destination == ModDestId::SpectralMorphAmount || destination == ModDestId::Osc1SpectralMorph + osc;
    if (movesMorph && params_.osc[osc].specMorphMode == kCyclicSpectralMode) return true;
  }
  return false;
}

float GlobalMatrix::VoiceSmoothingCoefficient(double sampleRate) const {
  const float ms = params_.modSmoothingMs;
  // Rates below 8 kHz take the coefficient of 8 kHz, so that a slow rate does not stretch the voices' smoothing.
  return ms > kSmoothingOffMs ? OnePoleCoefficient(ms * 0.001, std::max(sampleRate, kLowestSmoothingRate)) : 0;
}

void GlobalMatrix::Publish(EngineReadouts& readouts) const {
  for (const ModDestId destination : usage_.Destinations()) {
    const Sum& sum = sums_[Index(destination)];
    readouts.destinations[Index(destination)] = {params_.modOffset[destination], sum.range, sum.low, sum.high};
  }
}

}  // namespace kvnode
