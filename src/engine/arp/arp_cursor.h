#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/arp/arp_x_morph.h"

namespace kvnode {

/// What the order of the steps is read from.
struct ArpScore {
  const ArpPatternBank& bank;
  const ArpSettings& settings;
  const ArpMorph& morph;
  uint32_t randomOrderSeed;
};

/// A step as it is played: within its lanes' windows, and off when its pattern is muted.
struct ArpPlayedStep {
  ArpStep step;
  int index = 0;
};

/// An arpeggiator's place in its patterns, chain or song. A copy can be run ahead to see what comes next.
class ArpCursor {
 public:
  /// Makes `step`, counted from the start of the run, the next one.
  void Seek(int64_t step, const ArpScore& score);
  /// The next step, or nothing at the end of a run that does not loop.
  std::optional<ArpPlayedStep> TakeStep(const ArpScore& score);
  /// A step of the pattern chosen from outside, which never ends the pattern.
  ArpPlayedStep TakeStepAt(int step, const ArpScore& score);
  /// Goes to the start when the pattern is no longer one that the bank would play.
  void Follow(const ArpScore& score);
  void FollowMove(ArpSlotMove move);

  int Pattern() const { return pattern_; }
  int ChainPosition() const { return chainPosition_; }

 private:
  struct Place {
    int pattern;
    int chainPosition = 0;
  };

  static std::optional<int> SinglePattern(const ArpScore& score);
  Place NextPlace(const ArpScore& score) const;
  bool IsInSequence(const ArpSequence& sequence) const;
  void SeekInSequence(int64_t step, const ArpScore& score);
  int StepIndex(int length, const ArpScore& score) const;
  ArpPlayedStep ReadStep(const ArpScore& score);

  int pattern_ = 0;
  int chainPosition_ = 0;
  int64_t stepsInPattern_ = 0;
  /// For "Fwd/Rev": the patterns that have been played an odd number of times.
  std::array<bool, kNumArpPatterns> oddPasses_{};
};

}  // namespace kvnode
