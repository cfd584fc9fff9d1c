/*
 * Renders a step sequence into a table and maps a playing phase onto it, so that gates and
 * ratchets need no new table.
 */
#include "model/shapes/step_seq.h"

#include <cmath>

using kvnode::StepSeq;

float StepSeq::TablePhase(float phase) const {
  const int step = StepAt(phase);
  // With 16 steps and two repeats in step 0, phase 0.046875 lies 0.75 into the step; doubled and
  // wrapped that is 0.5, so the table is read at 0.03125.
  float within = Count() * phase - step;
  if (Repeats(step) > 1) {
    within *= Repeats(step);
    within -= std::floor(within);
  }
  return (step + within) / Count();
}

StepSeq SanitizeStepSeq(StepSeq seq) {
  seq.steps = seq.Count();
  for (int i = 0; i < StepSeq::kMaxSteps; ++i) {
    seq.value[i] = std::isfinite(seq.value[i]) ? std::clamp(seq.value[i], -1.0f, 1.0f) : 0.0f;
    seq.gate[i] = seq.gate[i] != 0;
    seq.glide[i] = seq.glide[i] != 0;
    seq.ratchet[i] = static_cast<uint8_t>(seq.Repeats(i));
  }
  return seq;
}

LfoTable RenderStepSeq(const StepSeq& seq) {
  const int count = seq.Count();
  LfoTable table;
  for (int i = 0; i < kLfoTableSize; ++i) {
    const float position = static_cast<float>(i) / (kLfoTableSize - 1) * count;
    // The last entry's position equals `count`, so the cap keeps it at the end of the last step.
    const int step = std::min(static_cast<int>(position), count - 1);
    // Wraps, so step 0 glides from the last step.
    const float previous = seq.value[(step + count - 1) % count];
    table[i] = seq.glide[step] ? previous + (position - step) * (seq.value[step] - previous) : seq.value[step];
  }
  return table;
}

float StepSeqValueAt(const LfoTable& table, const StepSeq& seq, float phase, bool unipolar) {
  if (seq.IsOffAt(phase)) return unipolar ? -1.0f : 0.0f;
  return ReadLfoTable(table, seq.TablePhase(phase));
}
