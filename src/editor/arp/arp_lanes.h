#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "editor/theme/palette.h"
#include "model/arp/arp_pattern_bank.h"

namespace editor {

/// The lower lanes of the pattern editor, by their stored number.
enum class ArpLane { Vel, Pitch, Gate, Chance, Mute, Ratchet, Tie, Chord, Mod, Accent, Delay };
inline constexpr int kArpLaneCount = 11;
/// The order of the lane tabs.
inline constexpr std::array<ArpLane, kArpLaneCount> kArpLaneTabs{
    ArpLane::Vel,   ArpLane::Mute,  ArpLane::Accent, ArpLane::Ratchet, ArpLane::Tie, ArpLane::Gate,
    ArpLane::Delay, ArpLane::Pitch, ArpLane::Chord,  ArpLane::Chance,  ArpLane::Mod};

/// The values a numeric lane takes. With `divisions` a value is a multiple of 1 / divisions, else of `step`.
struct LaneValueRange {
  float min, max;
  int step, divisions;
  float dragSpan;             ///< The change of a Shift+drag over the lane's whole height.
  float shapeLow, shapeHigh;  ///< What a shape spans on a lane whose steps are all alike.
};

/// How a lane draws its steps.
enum class LaneLook { Bars, Centred, Cells, Chord, Mod };

/// Where the pointer is over the lower lane, in the forms the lanes read it.
struct LanePointer {
  float fromBottom;  ///< 0..1 of the lane's height.
  float inner;       ///< 0..1 of the height inside the bars' 1-px margins.
  float fromMiddle;  ///< -1..1 of half the height from the centre line; beyond it past the edge.
  bool nearMiddle;   ///< Within 2 px of the centre line.
};

/// One lane: its tab, colour, values and how a stroke writes it. PITCH reads as OCT while fixed notes are on.
struct ArpLaneInfo {
  ArpLane lane;
  std::string_view name;
  Col colour;
  float tabWidth;
  LaneLook look;
  std::optional<LaneValueRange> range;
  int rangeSlot;    ///< The lane's window among the slot's lane ranges; -1 for none. MOD adds its lane.
  float fullScale;  ///< The value at which a bar fills the lane; a centred bar fills half of it.
  // In the lane's own units: a level, semitones, percent, a count, a chord index; 0 or 1 for a switch.
  float (*get)(const ArpStep&, int modLane);
  void (*set)(ArpStep&, float value, int modLane);
  /// The value a stroke writes; null for the lanes that a stroke switches.
  float (*stroke)(const LanePointer&);
  /// A switching stroke's value, from the step first clicked: what every step of the stroke gets.
  bool (*toggleFrom)(const ArpStep&);
};

const ArpLaneInfo& LaneInfo(ArpLane lane, bool fixedNotes);

/// The value a step shows in a lane; MUTE, TIE and ACCENT give 0 or 1.
float LaneValue(const ArpStep& step, ArpLane lane, bool fixedNotes, int modLane);
/// Rounds for the whole-number lanes; MUTE and TIE switch `on` as the user expects. No other limit.
void SetLaneValue(ArpStep& step, ArpLane lane, bool fixedNotes, int modLane, float value);
float QuantizeLaneValue(const LaneValueRange& range, float value);

/// Ramps, peaks and every-nth-step patterns that a lane can be filled with.
enum class LaneShape {
  RampUp = 0,
  RampDown = 1,
  Peak = 2,
  Dip = 3,
  EveryNth = 10,   ///< Plus n, 2..8.
  AllButNth = 30,  ///< Plus n, 2..8.
};
float LaneShapeValue(int shape, int step, int steps);
/// Writes the shape into the steps below the length. A numeric lane keeps the span its steps already have.
void ApplyLaneShape(ArpPattern& pattern, ArpLane lane, bool fixedNotes, int modLane, int shape);
/// Steps that the lane's reset returns to their default, all 128.
void ResetLane(ArpPattern& pattern, ArpLane lane);
void ResetOctaveLane(ArpPattern& pattern);

/// Nearest whole number, halves away from zero.
int Nearest(float value);

}  // namespace editor
