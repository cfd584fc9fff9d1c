/*
 * Builds the instrument that the sampler plays from. `AddZone` is the way in for a zone: it puts
 * the values in range, enters the zone's switch keys in the set of its section and appends it.
 * Zones changed directly in the list skip these steps, and `EnterSwitchKeysOfZones` then rebuilds
 * the keys from all zones. Curves are tables of 128 points, filled from plain functions and read
 * back with interpolation.
 */
#include "model/sampler/instrument.h"

#include <algorithm>
#include <cmath>

namespace kvnode {
namespace {

constexpr int kLastKey = kSamplerKeys - 1;
constexpr float kMaxTuneCents = 4800;
constexpr float kMaxGain = 8;
constexpr int kVolumeController = 7, kExpressionController = 11;

// NaN is tested first because `std::clamp` compares, every comparison with NaN is false, and NaN
// would come through unchanged.
float Limit(float value, float low, float high, float ifNotANumber) {
  return std::isnan(value) ? ifNotANumber : std::clamp(value, low, high);
}

void PutInRange(Zone& zone) {
  zone.rootKey = std::clamp(zone.rootKey, 0, kLastKey);
  zone.lowKey = std::clamp(zone.lowKey, 0, kLastKey);
  zone.highKey = std::clamp(zone.highKey, 0, kLastKey);
  // Bounds in the wrong order are swapped, not refused: 72..60 becomes 60..72.
  if (zone.highKey < zone.lowKey) std::swap(zone.lowKey, zone.highKey);
  zone.velLow = Limit(zone.velLow, 0, 1, 0);
  zone.velHigh = Limit(zone.velHigh, 0, 1, 1);
  if (zone.velHigh < zone.velLow) std::swap(zone.velLow, zone.velHigh);
  zone.tuneCents = Limit(zone.tuneCents, -kMaxTuneCents, kMaxTuneCents, 0);
  // Linear here: readers of decibels go through `ZoneGainFromDb` (-96..+24 dB, at most 8), and an SFZ region that
  // only chokes others is silent, with a gain of 0, below that floor.
  zone.gain = Limit(zone.gain, 0, kMaxGain, 1);
  zone.pan = Limit(zone.pan, -1, 1, 0);
}

// A zone's own "sw_last" key is a switch as well, also where no "sw_lokey".."sw_hikey" range names it: else such a
// zone could only ever play through "sw_default".
void EnterSwitchKeys(const Zone& zone, KeySwitchSet& set) {
  // `bitset::set` throws for a position beyond its size, hence the bounds here and in the loop.
  if (zone.keySwitch >= 0 && zone.keySwitch <= kLastKey) set.keys.set(zone.keySwitch);
  if (zone.keySwitchLow < 0) return;
  for (int key = zone.keySwitchLow; key <= std::min(zone.keySwitchHigh, kLastKey); ++key) set.keys.set(key);
}

InstrumentCurve CurveOf(float (*shape)(float)) {
  InstrumentCurve curve;
  // Dividing by 127 makes the first point exactly shape(0) and the last exactly shape(1).
  for (int i = 0; i < std::ssize(curve); ++i) curve[i] = shape(static_cast<float>(i) / (curve.size() - 1));
  return curve;
}

}  // namespace

void Instrument::EnterSwitchKeysOfZones() {
  // Only the keys are cleared; each section's `defaultKey` stays.
  for (KeySwitchSet& set : keySwitches) set.keys.reset();
  for (const Zone& zone : zones) EnterSwitchKeys(zone, KeySwitchesOf(zone.section));
}

int Instrument::AddZone(Zone zone) {
  // The head has to be in place before the frames are counted, as a streamed zone may come with
  // only its `streamSample`.
  if (zone.IsStreamed()) zone.sample = zone.streamSample->Head();
  if (zone.FrameCount() < 1) return -1;
  PutInRange(zone);
  EnterSwitchKeys(zone, KeySwitchesOf(zone.section));
  zones.push_back(std::move(zone));
  return static_cast<int>(zones.size()) - 1;
}

float Instrument::ApplyCurve(int index, float x) const {
  if (index < 0 || index >= std::ssize(curves) || !curves[index]) return x;
  const InstrumentCurve& curve = *curves[index];
  const int last = static_cast<int>(curve.size()) - 1;
  // An `x` of 0.5 gives position 63.5, so the result lies halfway between points 63 and 64.
  const float position = Limit(x, 0, 1, 0) * last;
  const int point = static_cast<int>(position);
  // An `x` of 1 lands on point 127, which has no next point to interpolate towards.
  if (point >= last) return curve[last];
  return std::lerp(curve[point], curve[point + 1], position - point);
}

std::vector<std::optional<InstrumentCurve>> Instrument::StandardCurves() {
  return {CurveOf([](float x) { return x; }),
          CurveOf([](float x) { return 2 * x - 1; }),
          CurveOf([](float x) { return 1 - x; }),
          CurveOf([](float x) { return 1 - 2 * x; }),
          CurveOf([](float x) { return x * x; }),
          CurveOf([](float x) { return std::sqrt(x); }),
          CurveOf([](float x) { return std::sqrt(1 - x); })};
}

std::array<std::uint8_t, kSamplerControllers> Instrument::StandardControllers() {
  std::array<std::uint8_t, kSamplerControllers> values{};
  values[kVolumeController] = values[kExpressionController] = 127;
  return values;
}

}  // namespace kvnode
