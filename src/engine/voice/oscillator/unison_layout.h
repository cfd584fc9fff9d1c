#pragma once

#include <array>
#include <cstdint>

#include "dsp/unison_pattern.h"

namespace kvnode {

enum class PositionSpread { Linear, Fibonacci, Random };

/// Everything that decides where the copies of one stack sit, with the voice's modulation applied.
struct UnisonInputs {
  UnisonShape shape;
  int chordStack = 0;  ///< A "Unison Stack" choice.
  float detuneCents = 0, randomCents = 0;
  // 0..1.
  float panSpread = 0, levelScatter = 0, warpSpread = 0;
  // In shares of the whole table.
  float positionSpread = 0, positionScatter = 0;
  PositionSpread positionMode = PositionSpread::Linear;
  // In the custom mode only: the drawn copies, and the oscillator's pan, which moves each of them.
  int drawnVersion = 0;
  float drawnPan = 0;

  bool operator==(const UnisonInputs&) const = default;
};

/// Whose stack it is. All that is random about a stack follows from this, so that a performance is repeatable.
struct StackIdentity {
  int lane = 0, oscillator = 0, note = 0;
  std::uint32_t noteSerial = 0;
};

/// The ratio of frequencies that a "Unison Stack" choice gives one of `count` copies.
float UnisonStackRatio(int stack, int copy, int count);

struct CustomUnisonTable;

/// The pitch, gains and table position of each copy of one oscillator of one voice.
class UnisonLayout {
 public:
  using PerCopy = std::array<float, kMaxUnisonCopies>;

  /// Draws the note's random offsets; the next `Update` lays the stack out anew.
  void StartNote(const StackIdentity& identity);
  /// Does only the work that the changes since the last call need. `patterns` gives the computed ones.
  void Update(const UnisonInputs& inputs, const CustomUnisonTable& drawn, UnisonPatternMemo& patterns);

  int Count() const { return inputs_.shape.count; }
  /// The drawn gains are not normalised; this gain on the whole stack is.
  float StackGain() const;

  const PerCopy& Ratio() const { return ratio_; }
  const PerCopy& LeftGain() const { return leftGain_; }
  const PerCopy& RightGain() const { return rightGain_; }
  const PerCopy& PositionOffset() const { return positionOffset_; }
  const PerCopy& WarpDepth() const { return warpDepth_; }

 private:
  void TakePattern(const CustomUnisonTable& drawn, UnisonPatternMemo& patterns);
  void PlacePitchesAndGains();
  void PlacePositions();
  float SpreadPlace(int copy) const;

  UnisonInputs inputs_;
  bool placed_ = false;
  PerCopy detune_{}, pan_{}, gain_{};
  // Random offsets: the copy's own, which is the same for every note, and two that are drawn for each note.
  PerCopy scatter_{}, noteDetune_{}, notePosition_{};
  PerCopy ratio_{}, leftGain_{}, rightGain_{}, positionOffset_{}, warpDepth_{};
};

/// A number in 0..1 that gives a copy's drift its rate and its first phase.
float UnisonDriftSeed(const StackIdentity& identity, int copy);

/// The phase at which the right channel of a copy starts in true stereo.
float UnisonPhaseHash(const StackIdentity& identity, int copy);

/// Start phases fanned over half a cycle at a spread of 1.
float UnisonEvenPhase(float spread, int copy, int count);
/// The same, but below a spread of 0.1 it turns into a fixed scatter, so that copies never start together.
float UnisonPhaseFan(float spread, int copy, int count);

}  // namespace kvnode
