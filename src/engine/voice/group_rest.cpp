#include "engine/voice/group_rest.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

/// The longest wait between comparisons while they find the state moving, in the group's turns (see below): about a
/// second.
constexpr int kLongestWait = 32;
/// A rest shorter than this, in chunks, saved less than its comparison cost.
constexpr int kShortestPayingRest = 16;

/// Chunks of 64 frames in which each of eight groups may compare once, each in a block of 256 frames of its own.
constexpr int kCompareRound = 32, kChunksPerBlock = 4;

int Longer(int wait) { return std::min(std::max(1, 2 * wait), kLongestWait); }

}  // namespace

void GroupRest::Prepare(std::size_t stateBytes, int index) {
  turn_ = index * kChunksPerBlock % kCompareRound;
  // Left unwritten: only a group that comes near rest ever touches it.
  if (stateBytes > capacity_) kept_ = std::make_unique_for_overwrite<std::byte[]>(stateBytes);
  capacity_ = std::max(capacity_, stateBytes);
  Break();
}

void GroupRest::EndRest() {
  if (resting_) wait_ = restedFor_ < kShortestPayingRest ? Longer(wait_) : 0;
  resting_ = false;
  stood_ = 0;
}

bool GroupRest::SameInputs(const GroupInputs& inputs, const TestParams& params) const {
  return inputs == inputs_ && std::memcmp(&params.notes, &notes_, sizeof(NoteTables)) == 0 &&
         std::memcmp(&params.data, &data_, sizeof(SoundData)) == 0;
}

void GroupRest::TakeInputs(const GroupInputs& inputs, const TestParams& params) {
  inputs_ = inputs;
  std::memcpy(&notes_, &params.notes, sizeof(NoteTables));
  std::memcpy(&data_, &params.data, sizeof(SoundData));
}

bool GroupRest::Passes(const GroupInputs& inputs, const TestParams& params) {
  if (SameInputs(inputs, params)) {
    if (resting_) {
      ++passed_;
      ++restedFor_;
    }
    ++stood_;
    return resting_;
  }
  Break();
  TakeInputs(inputs, params);
  return false;
}

void GroupRest::BeginChunk(bool likely, const Regions& state) {
  // Inputs that move from chunk to chunk would end a rest as soon as it was found.
  const bool turn = round_ == turn_;
  round_ = (round_ + 1) % kCompareRound;
  keeping_ = allowed_ && likely && stood_ > 0 && turn && waited_++ >= wait_;
  if (!keeping_) return;
  std::byte* kept = kept_.get();
  for (const auto region : state) kept = std::ranges::copy(region, kept).out;
}

void GroupRest::EndChunk(bool comparable, const Regions& state) {
  if (!std::exchange(keeping_, false)) return;
  const std::byte* kept = kept_.get();
  bool still = comparable;
  for (const auto region : state) {
    still = still && std::memcmp(kept, region.data(), region.size()) == 0;
    kept += region.size();
  }
  resting_ = still;
  restedFor_ = 0;
  waited_ = 0;
  if (!still) wait_ = Longer(wait_);
}

}  // namespace kvnode
