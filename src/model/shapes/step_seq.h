#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/shapes/lfo_table.h"

namespace kvnode {

/// The step sequence of an LFO. The fields lie in the order of the 228-byte record in saved sounds and shape files.
struct StepSeq {
  static constexpr int kMaxSteps = 32;
  static constexpr int kMaxRatchet = 4;

  StepSeq() {
    gate.fill(1);
    ratchet.fill(1);
  }

  int32_t steps = 16;
  std::array<float, kMaxSteps> value{};      ///< -1..1.
  std::array<uint8_t, kMaxSteps> gate{};     ///< 0: the step is silent.
  std::array<uint8_t, kMaxSteps> glide{};    ///< Non-zero: slides from the previous step's value.
  std::array<uint8_t, kMaxSteps> ratchet{};  ///< Repeats within the step.

  int Count() const { return std::clamp<int>(steps, 1, kMaxSteps); }
  int Repeats(int step) const { return std::clamp<int>(ratchet[step], 1, kMaxRatchet); }
  int StepAt(float phase) const { return std::clamp(static_cast<int>(Count() * phase), 0, Count() - 1); }
  bool IsOffAt(float phase) const { return gate[StepAt(phase)] == 0; }

  /// Where in the rendered table `phase` (0..1) reads: a ratchet plays its step's span several times.
  float TablePhase(float phase) const;

  bool operator==(const StepSeq&) const = default;
};

}  // namespace kvnode

/// The record with every field brought into its range, for one read from outside.
kvnode::StepSeq SanitizeStepSeq(kvnode::StepSeq seq);

/// The steps' values and glides as a table. Gates and ratchets are applied when it is read.
LfoTable RenderStepSeq(const kvnode::StepSeq& seq);

/// The shape as it is drawn, -1..1: a silent step lies on the base line, which is the bottom for a unipolar LFO.
float StepSeqValueAt(const LfoTable& table, const kvnode::StepSeq& seq, float phase, bool unipolar);
