/*
 * Describes each step lane as a table entry with its look, value range and functions to read,
 * write and point at a value, so drawing and editing code need not know the step's fields.
 * `LaneInfo` picks the entry, and `LaneValue` and `SetLaneValue` go through its functions. Shapes
 * and resets build on these to change a whole lane. All lane values travel as floats, with
 * switches as 0 or 1, and setters for integer fields round.
 */
#include "editor/arp/arp_lanes.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

// clang-format off
constexpr LaneValueRange kVelRange{0.05f, 1, 0, 100, 1, 0.4f, 1};
constexpr LaneValueRange kPitchRange{-24, 24, 1, 0, 24, 0, 12};
// Replaces the pitch range when the pattern uses fixed notes, where the lane edits octaves instead
// of semitones.
constexpr LaneValueRange kOctaveRange{-4, 4, 1, 0, 8, 0, 1};
constexpr LaneValueRange kGateRange{10, 200, 5, 0, 200, 25, 100};
constexpr LaneValueRange kChanceRange{0, 100, 5, 0, 100, 50, 100};
constexpr LaneValueRange kRatchetRange{1, 8, 1, 0, 8, 1, 4};
constexpr LaneValueRange kModRange{0, 1, 0, 100, 1, 0, 1};
constexpr LaneValueRange kDelayRange{-50, 50, 1, 0, 100, 0, 20};
// clang-format on

const std::array<ArpLaneInfo, kArpLaneCount> kLanes{{
    {ArpLane::Vel, "VEL", Col::Accent0, 23, LaneLook::Bars, kVelRange, kArpRangeVelocity, 1,
     [](const ArpStep& s, int) { return s.level; }, [](ArpStep& s, float v, int) { s.level = v; },
     [](const LanePointer& p) { return p.fromBottom > 0.05f ? std::min(p.fromBottom, 1.0f) : 0.05f; }, nullptr},
    {ArpLane::Pitch, "PITCH", Col::ArpPitch, 33, LaneLook::Centred, kPitchRange, kArpRangePitch, 12,
     [](const ArpStep& s, int) { return static_cast<float>(s.pitch); },
     [](ArpStep& s, float v, int) { s.pitch = Nearest(v); },
     [](const LanePointer& p) { return static_cast<float>(std::clamp(Nearest(p.fromMiddle * 12), -12, 12)); }, nullptr},
    {ArpLane::Gate, "GATE", Col::ArpGate, 29, LaneLook::Bars, kGateRange, kArpRangeGate, 200,
     [](const ArpStep& s, int) { return static_cast<float>(s.gate); },
     [](ArpStep& s, float v, int) { s.gate = Nearest(v); },
     [](const LanePointer& p) { return static_cast<float>(std::clamp(Nearest(p.fromBottom * 40) * 5, 10, 200)); },
     nullptr},
    {ArpLane::Chance, "CHANCE", Col::Accent0, 42, LaneLook::Bars, kChanceRange, kArpRangeChance, 100,
     [](const ArpStep& s, int) { return static_cast<float>(s.chance); },
     [](ArpStep& s, float v, int) { s.chance = Nearest(v); },
     [](const LanePointer& p) { return static_cast<float>(Nearest(p.fromBottom * 20) * 5); }, nullptr},
    {ArpLane::Mute, "MUTE", Col::ArpMute, 31, LaneLook::Cells, std::nullopt, -1, 0,
     [](const ArpStep& s, int) { return s.on ? 0.0f : 1.0f; }, [](ArpStep& s, float v, int) { s.on = v < 0.5f; },
     nullptr, [](const ArpStep& s) { return s.on; }},
    {ArpLane::Ratchet, "RATCHET", Col::ArpRatchet, 46, LaneLook::Bars, kRatchetRange, -1, 8,
     [](const ArpStep& s, int) { return static_cast<float>(s.ratchet); },
     [](ArpStep& s, float v, int) { s.ratchet = Nearest(v); },
     [](const LanePointer& p) {
       // Splits the height into eight equal bands: 0.5 gives 5. At the very top the sum is 9,
       // which the clamp brings back to 8.
       return static_cast<float>(std::clamp(1 + static_cast<int>(std::floor(p.fromBottom * 8)), 1, 8));
     },
     nullptr},
    {ArpLane::Tie, "TIE", Col::ArpTie, 20, LaneLook::Cells, std::nullopt, -1, 0,
     [](const ArpStep& s, int) { return s.tie ? 1.0f : 0.0f; },
     [](ArpStep& s, float v, int) {
       s.tie = v >= 0.5f;
       // A tied step must sound, so setting a tie also unmutes the step. Removing the tie leaves
       // it on.
       if (s.tie) s.on = true;
     },
     nullptr, [](const ArpStep& s) { return !s.tie; }},
    {ArpLane::Chord, "CHORD", Col::ArpChord, 37, LaneLook::Chord, std::nullopt, -1, 19,
     [](const ArpStep& s, int) { return static_cast<float>(s.chord); },
     [](ArpStep& s, float v, int) { s.chord = std::clamp(Nearest(v), 0, 19); },
     [](const LanePointer& p) {
       // Twenty equal bands pick chord 0 to 19; the clamp covers the top edge, where the floor
       // gives 20.
       return static_cast<float>(std::clamp(static_cast<int>(std::floor(p.fromBottom * 20)), 0, 19));
     },
     nullptr},
    {ArpLane::Mod, "MOD", Col::ArpMod, 27, LaneLook::Mod, kModRange, kArpRangeMod1, 1,
     [](const ArpStep& s, int m) { return s.mod[static_cast<size_t>(std::clamp(m, 0, 3))]; },
     [](ArpStep& s, float v, int m) { s.mod[static_cast<size_t>(std::clamp(m, 0, 3))] = v; },
     [](const LanePointer& p) { return Nearest(p.inner * 100) / 100.0f; }, nullptr},
    {ArpLane::Accent, "ACCENT", Col::ArpAccent, 41, LaneLook::Cells, std::nullopt, -1, 0,
     [](const ArpStep& s, int) { return s.accent ? 1.0f : 0.0f; },
     [](ArpStep& s, float v, int) { s.accent = v >= 0.5f; }, nullptr, [](const ArpStep& s) { return !s.accent; }},
    {ArpLane::Delay, "DELAY", Col::ArpDelay, 35, LaneLook::Centred, kDelayRange, kArpRangeDelay, 50,
     [](const ArpStep& s, int) { return static_cast<float>(s.delay); },
     [](ArpStep& s, float v, int) { s.delay = Nearest(v); },
     [](const LanePointer& p) {
       // Near the middle the value snaps to 0, which makes an undelayed step easy to hit.
       // Elsewhere half the reach, 0.5, gives 25.
       return p.nearMiddle ? 0.0f : static_cast<float>(std::clamp(Nearest(p.fromMiddle * 50), -50, 50));
     },
     nullptr},
}};

// Stands in for the PITCH entry with fixed notes. It keeps that lane's id and tab width but reads
// and writes `octave`, so `step.pitch` is left alone.
const ArpLaneInfo kOctaveLane{
    ArpLane::Pitch,
    "OCT",
    Col::ArpPitch,
    33,
    LaneLook::Centred,
    kOctaveRange,
    -1,
    4,
    [](const ArpStep& s, int) { return static_cast<float>(s.octave); },
    [](ArpStep& s, float v, int) { s.octave = Nearest(v); },
    [](const LanePointer& p) { return static_cast<float>(std::clamp(Nearest(p.fromMiddle * 4), -4, 4)); },
    nullptr};

}  // namespace

// Halves round away from zero, 2.5 to 3 and -2.5 to -3, so centred lanes behave alike above and
// below the middle.
int Nearest(float value) { return static_cast<int>(std::lround(value)); }

const ArpLaneInfo& LaneInfo(ArpLane lane, bool fixedNotes) {
  if (lane == ArpLane::Pitch && fixedNotes) return kOctaveLane;
  // The lane's number is the index, so `kLanes` must stay in the order of the `ArpLane` enum. An
  // entry out of place would make one tab edit another's field.
  return kLanes[static_cast<size_t>(std::clamp(static_cast<int>(lane), 0, kArpLaneCount - 1))];
}

float LaneValue(const ArpStep& step, ArpLane lane, bool fixedNotes, int modLane) {
  return LaneInfo(lane, fixedNotes).get(step, modLane);
}

// Writes without limiting to the lane's range. Apart from the chord and switch lanes, whose
// setters restrict the result themselves, callers must pass a value already in range, as
// `ApplyLaneShape` does.
void SetLaneValue(ArpStep& step, ArpLane lane, bool fixedNotes, int modLane, float value) {
  LaneInfo(lane, fixedNotes).set(step, value, modLane);
}

// Ranges with `divisions` snap to fractions, the others to multiples of `step`. With 100 divisions
// 0.437 becomes 0.44; with a step of 5, 132 becomes 130. The first test must come first, as a
// range with divisions may have a step of 0. The result is not clamped.
float QuantizeLaneValue(const LaneValueRange& range, float value) {
  if (range.divisions >= 1) return static_cast<float>(Nearest(value * range.divisions)) / range.divisions;
  return static_cast<float>(Nearest(value / static_cast<float>(range.step)) * range.step);
}

// Returns the shape's height at one step, from 0 to 1, for the caller to scale. An unknown shape
// gives 0 throughout.
float LaneShapeValue(int shape, int step, int steps) {
  const float i = static_cast<float>(step);
  // A single step has no slope to follow; taking t as 1 also avoids dividing by zero.
  const float t = steps < 2 ? 1 : i / static_cast<float>(steps - 1);
  // The distance from the middle is measured against n, not n - 1, so a peak is not symmetric at its ends.
  const float r = std::abs(i / static_cast<float>(std::max(steps, 1)) * 2 - 1);
  if (shape == static_cast<int>(LaneShape::RampUp)) return t;
  if (shape == static_cast<int>(LaneShape::RampDown)) return 1 - t;
  if (shape == static_cast<int>(LaneShape::Peak)) return 1 - r;
  if (shape == static_cast<int>(LaneShape::Dip)) return r;
  // Codes 32 to 38 drop every 2nd to 8th step to 0, and 12 to 18 raise the same steps to 1. Code
  // 14 raises steps 0, 4, 8 and so on, and 34 is its inverse.
  if (shape >= 32 && shape <= 38) return step % (shape - 30) == 0 ? 0.0f : 1.0f;
  if (shape >= 12 && shape <= 18) return step % (shape - 10) == 0 ? 1.0f : 0.0f;
  return 0;
}

// Redraws a lane as a shape over the pattern's length; steps beyond it keep their values. Lanes
// with a range are scaled, switch lanes are cut at one half.
void ApplyLaneShape(ArpPattern& pattern, ArpLane lane, bool fixedNotes, int modLane, int shape) {
  const int n = pattern.Length();
  const ArpLaneInfo& info = LaneInfo(lane, fixedNotes);
  if (const std::optional<LaneValueRange>& range = info.range) {
    // Starts with the bounds swapped so that the first value read sets both. The shape then spans
    // what the lane already covers, which has to be measured before any step is written.
    float lo = range->max, hi = range->min;
    for (int i = 0; i < n; ++i) {
      const float v = LaneValue(pattern.Step(i), lane, fixedNotes, modLane);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // A flat lane has no span to fill, so the lane's default one is used and the old value is
    // lost. A pitch lane all at 0 with a rising ramp over 16 steps runs from 0 to 12, and step 5
    // gets 5 / 15 * 12 = 4.
    if (hi - lo <= 1e-6f) {
      lo = range->shapeLow;
      hi = range->shapeHigh;
    }
    for (int i = 0; i < n; ++i) {
      const float v =
          std::clamp(QuantizeLaneValue(*range, LaneShapeValue(shape, i, n) * (hi - lo) + lo), range->min, range->max);
      pattern.EditStep(i, [&](ArpStep& step) { SetLaneValue(step, lane, fixedNotes, modLane, v); });
    }
    return;
  }
  // Chords are a list of choices without a range; the cut below would turn them all into chord 0
  // or 1.
  if (lane == ArpLane::Chord) return;
  for (int i = 0; i < n; ++i) {
    // A rising ramp over 16 steps switches on steps 8 to 15, since 7 / 15 is below one half and 8
    // / 15 above. For MUTE, 1 means silent.
    const float v = LaneShapeValue(shape, i, n) >= 0.5f ? 1.0f : 0.0f;
    pattern.EditStep(i, [&](ArpStep& step) { SetLaneValue(step, lane, fixedNotes, modLane, v); });
  }
}

// Separate from `ResetLane`, whose Pitch case resets only `pitch` and never touches the octave.
void ResetOctaveLane(ArpPattern& pattern) {
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i) pattern.EditStep(i, [](ArpStep& step) { step.octave = 0; });
}

void ResetLane(ArpPattern& pattern, ArpLane lane) {
  // Runs over the maximum number of steps rather than the length, so hidden steps are reset as
  // well.
  for (int i = 0; i < ArpPattern::kMaxSteps; ++i)
    pattern.EditStep(i, [lane](ArpStep& step) {
      const ArpStep fresh;
      switch (lane) {
        case ArpLane::Pitch: step.pitch = fresh.pitch; break;
        case ArpLane::Gate: step.gate = fresh.gate; break;
        case ArpLane::Chance: step.chance = fresh.chance; break;
        case ArpLane::Mute: step.on = true; break;
        case ArpLane::Ratchet: step.ratchet = fresh.ratchet; break;
        case ArpLane::Tie: step.tie = false; break;
        case ArpLane::Chord: step.chord = fresh.chord; break;
        case ArpLane::Accent: step.accent = false; break;
        case ArpLane::Delay: step.delay = fresh.delay; break;
        case ArpLane::Vel: step.level = fresh.level; break;
        // Resets the whole array, so all four MOD lanes go back together and not just the one on
        // display.
        case ArpLane::Mod: step.mod = fresh.mod; break;
      }
    });
}

}  // namespace editor
