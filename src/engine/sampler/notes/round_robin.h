#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/sampler/sampler_context.h"

namespace kvnode {

/// The choices of "RR Mode".
enum class RoundRobinMode { Strict, Random, Shuffle, Keyup, Lock };

/// Which variation of each round-robin group comes next. Audio thread.
class RoundRobin {
 public:
  static constexpr int kMaxVariations = 64;

  explicit RoundRobin(SamplerContext& context) : context_(context), groups_(kGroups) {}

  void Reset();
  /// A pass over the zones moves each group's sequence on by one step at most.
  void BeginPass() { ++pass_; }
  /// Whether it is the zone's turn by its "seq_position".
  bool IsTurnOf(const Zone& zone);
  /// One of 0..count - 1. `sounding` tells whether a voice is playing a zone of the group.
  int Pick(int group, int count, RoundRobinMode mode, bool sounding);

 private:
  static constexpr int kGroups = 4096;
  static constexpr int kRemembered = 3;

  struct Group {
    std::uint64_t lastPass = 0;
    std::uint32_t sequenceSteps = 0;
    std::uint32_t picks = 0;
    std::int64_t lastPlayed = 0;
    std::uint64_t bag = 0;                                    ///< The variations that the shuffle has yet to play.
    std::array<std::int8_t, kRemembered> recent{-1, -1, -1};  ///< The latest first.
  };

  Group& GroupOf(int number) { return groups_[number & (kGroups - 1)]; }
  int Shuffle(Group& group, int count);

  SamplerContext& context_;
  std::vector<Group> groups_;
  std::uint64_t pass_ = 0;
};

}  // namespace kvnode
