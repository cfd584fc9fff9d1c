/*
 * Keeps the latest published curve for each modulation source and hands it to readers. Publishing
 * copies a curve into its slot and marks it valid. Readers go through `Find`, which hides slots
 * that are not valid, and `ValueAt` interpolates on what it returns.
 */
#include "model/shapes/source_curves.h"

#include <algorithm>

namespace {

bool InRange(int slot) { return slot >= 0 && slot < SourceCurveTables::kSlots; }

}  // namespace

int SourceCurveTables::SlotOf(ModSourceId source) {
  if (const int lfo = LfoIndexOf(source); lfo >= 0) return LfoSlot(lfo);
  if (const int env = EnvelopeIndexOf(source); env >= 0) return EnvelopeSlot(env);
  return -1;
}

ModSourceId SourceCurveTables::SourceOf(int slot) {
  if (IsLfoSlot(slot)) return kLfoSources[static_cast<size_t>(slot)];
  if (InRange(slot)) return kEnvelopeSources[static_cast<size_t>(slot - kLfoSlots)];
  return ModSourceId::Off;
}

void SourceCurveTables::Publish(int slot, const SourceCurve& values) {
  if (!InRange(slot)) return;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.values = values;
  s.valid = true;
  // `Clear` leaves this count alone, so a shape published after a clear still differs from the
  // count a reader remembers.
  ++s.changes;
}

const SourceCurve* SourceCurveTables::Find(int slot) const {
  if (!InRange(slot) || !slots_[static_cast<size_t>(slot)].valid) return nullptr;
  return &slots_[static_cast<size_t>(slot)].values;
}

uint32_t SourceCurveTables::ChangeCount(int slot) const {
  return InRange(slot) ? slots_[static_cast<size_t>(slot)].changes : 0;
}

void SourceCurveTables::Clear() {
  for (Slot& s : slots_) s.valid = false;
}

float SourceCurveTables::ValueAt(int slot, float position) const {
  const SourceCurve* curve = Find(slot);
  if (!curve) return 0;
  const float p = std::clamp(position, 0.0f, 1.0f) * (kSourceCurvePoints - 1);
  // The cap at 126 keeps `i + 1` inside the table: position 1 gives p = 127, i = 126 and f = 1,
  // which reads the last entry.
  const int i = std::min(static_cast<int>(p), kSourceCurvePoints - 2);
  const float f = p - static_cast<float>(i);
  return (*curve)[static_cast<size_t>(i)] * (1 - f) + (*curve)[static_cast<size_t>(i) + 1] * f;
}
