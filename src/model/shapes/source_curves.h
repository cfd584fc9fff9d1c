#pragma once

#include <array>
#include <cstdint>

#include "model/routes/mod_sources.h"

inline constexpr int kSourceCurvePoints = 128;

/// One published shape: entry i is the value at i / 127 of the source's cycle or run.
using SourceCurve = std::array<float, kSourceCurvePoints>;

/// The shapes of the drawn modulation sources, as their editors last published them, so that any display can draw a
/// source without asking its editor: the envelope editors show the LFO or envelope that modulates them, the LFO
/// editors the same. Slots 0..7 are LFO 1..8 (values -1..1), slots 8..13 Env 1..6 (values 0..1). One per instance,
/// empty until an editor publishes. Editor thread.
class SourceCurveTables {
 public:
  static constexpr int kLfoSlots = 8, kEnvelopeSlots = 6, kSlots = kLfoSlots + kEnvelopeSlots;

  static constexpr int LfoSlot(int lfo) { return lfo >= 0 && lfo < kLfoSlots ? lfo : -1; }
  static constexpr int EnvelopeSlot(int env) { return env >= 0 && env < kEnvelopeSlots ? kLfoSlots + env : -1; }
  static constexpr bool IsLfoSlot(int slot) { return slot >= 0 && slot < kLfoSlots; }
  /// The slot of an LFO or an envelope source; -1 for every other source.
  static int SlotOf(ModSourceId source);
  static ModSourceId SourceOf(int slot);

  /// Stores the shape and raises the slot's change count. A slot out of range is ignored.
  void Publish(int slot, const SourceCurve& values);
  /// Null until the slot was published, and for a slot out of range.
  const SourceCurve* Find(int slot) const;
  /// Rises with every publication, so that a reader can tell a new shape without comparing it; 0 before the first.
  uint32_t ChangeCount(int slot) const;
  /// Every slot empty again, as for a new instance.
  void Clear();

  /// A shape read at `position` (0..1), linearly between its points; 0 for an empty slot.
  float ValueAt(int slot, float position) const;

 private:
  struct Slot {
    SourceCurve values{};
    bool valid = false;
    uint32_t changes = 0;
  };
  std::array<Slot, kSlots> slots_{};
};
