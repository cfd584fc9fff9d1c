#include "engine/voice/group_rest.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/test_params.h"

namespace kvnode {
namespace {

/// The longest wait between comparisons while they find the state moving, in chunks: about a second.
constexpr int kLongestWait = 1024;
/// A rest shorter than this, in chunks, saved less than its comparison cost.
constexpr int kShortestPayingRest = 16;

int Longer(int wait) { return std::min(std::max(1, 2 * wait), kLongestWait); }

/// Counts on, but stops short of overflowing: a note may be held for weeks.
void CountOn(int& count) { count += count < std::numeric_limits<int>::max(); }

}  // namespace

int GroupRest::AddRuns(Bytes whole, std::span<Bytes> gaps, Regions& regions, int count) {
  std::ranges::sort(gaps, std::less{}, &Bytes::data);
  const std::byte* from = whole.data();
  const std::byte* const end = whole.data() + whole.size();
  for (const Bytes gap : gaps) {
    if (gap.data() > from) regions[count++] = {from, gap.data()};
    from = std::max(from, gap.data() + gap.size());
  }
  if (end > from) regions[count++] = {from, end};
  return count;
}

void GroupRest::Prepare(std::size_t stateBytes) {
  // Written here, so that the first comparison does not fault its pages in on the audio thread.
  if (stateBytes > capacity_) kept_ = std::make_unique<std::byte[]>(stateBytes);
  capacity_ = std::max(capacity_, stateBytes);
  Break();
}

void GroupRest::EndRest() {
  if (resting_) wait_ = restedFor_ < kShortestPayingRest ? Longer(wait_) : 0;
  resting_ = false;
  stood_ = 0;
}

bool KeptInputs::Same(const GroupInputs& now, const TestParams& params) const {
  return now == inputs && std::memcmp(&params.notes, &notes, sizeof(NoteTables)) == 0 &&
         std::memcmp(&params.data, &data, sizeof(SoundData)) == 0;
}

void KeptInputs::Take(const GroupInputs& now, const TestParams& params) {
  inputs = now;
  std::memcpy(&notes, &params.notes, sizeof(NoteTables));
  std::memcpy(&data, &params.data, sizeof(SoundData));
}

void SharedGroupInputs::Take(const GroupInputs& inputs, const TestParams& params) {
  if (std::exchange(known_, true) && kept_.Same(inputs, params)) return;
  kept_.Take(inputs, params);
  ++serial_;
}

bool GroupRest::Stands() {
  if (resting_) {
    ++passed_;
    CountOn(restedFor_);
  }
  CountOn(stood_);
  return resting_;
}

bool GroupRest::Passes(const GroupInputs& inputs, const TestParams& params) {
  // Inputs last followed by their serial were not kept here.
  if (sharedSerial_ == 0 && inputs_.Same(inputs, params)) return Stands();
  Break();
  sharedSerial_ = 0;
  inputs_.Take(inputs, params);
  return false;
}

bool GroupRest::Passes(std::uint64_t sharedSerial) {
  if (sharedSerial == sharedSerial_) return Stands();
  Break();
  sharedSerial_ = sharedSerial;
  return false;
}

bool GroupRest::BeginChunk(bool likely) {
  // Inputs that move from chunk to chunk would end a rest as soon as it was found.
  const bool near = allowed_ && likely && stood_ > 0;
  keeping_ = near && waited_ >= wait_ && turnOpen_;
  if (near) CountOn(waited_);
  if (!keeping_) return false;
  turnOpen_ = false;
  usedTurn_ = openTurn_;
  return true;
}

void GroupRest::Keep(const Regions& state) {
  std::byte* kept = kept_.get();
  for (const auto region : state) kept = std::ranges::copy(region, kept).out;
}

void GroupRest::EndChunk(bool comparable, const Regions& state) {
  if (!std::exchange(keeping_, false)) return;
  const std::byte* kept = kept_.get();
  bool still = comparable;
  for (const auto region : state) {
    if (region.empty()) continue;  // The runs left unused hold no bytes, nor any address to compare.
    still = still && std::memcmp(kept, region.data(), region.size()) == 0;
    kept += region.size();
  }
  resting_ = still;
  restedFor_ = 0;
  waited_ = 0;
  if (!still) wait_ = Longer(wait_);
}

}  // namespace kvnode
