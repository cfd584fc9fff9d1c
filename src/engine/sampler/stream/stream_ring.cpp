#include "engine/sampler/stream/stream_ring.h"

#include <algorithm>
#include <new>
#include <thread>

#include "base/realtime_checks.h"

namespace kvnode {
namespace {

constexpr int kUnwanted = StreamRing::kBlockCount;

std::span<const float> ChannelOf(const SampleBlock& block, int channel) {
  return channel == 0 ? block.Left() : block.Right();
}

}  // namespace

StreamRing::~StreamRing() {
  for (const Block& block : blocks_)
    if (block.state == State::Requested) StreamBlocksWaiting.Add(-1);
}

void StreamRing::Start(const StreamedSample* sample) {
  if (!sample && !sample_) return;
  for (int slot = 0; slot < kBlockCount; ++slot) Abandon(slot);
  sample_ = sample;
  headEnd_ = sample ? sample->Head()->FrameCount() : 0;
  tailStart_ = sample ? sample->FrameCount() - sample->Tail()->FrameCount() : 0;
}

void StreamRing::AddWish(WishList& wishes, std::int64_t frame) const {
  // The block in which the tail begins is needed by a voice that reads backwards out of the tail.
  const std::int64_t number = frame / kBlockFrames;
  const bool onDisk = frame >= 0 && (number + 1) * kBlockFrames > headEnd_ && number * kBlockFrames < tailStart_;
  if (onDisk && std::ranges::find(wishes, number) == wishes.end()) wishes.Add(number);
}

bool StreamRing::Request(const WishList& wishes) {
  for (int slot = 0; slot < kBlockCount; ++slot) {
    const auto wish = std::ranges::find(wishes, numbers_[slot]);
    blocks_[slot].urgency = wish == wishes.end() ? kUnwanted : static_cast<int>(wish - wishes.begin());
    // The thread would never read it; what waits for the disk is what is wanted.
    if (wish == wishes.end() && blocks_[slot].state == State::Requested) Withdraw(slot);
  }
  bool complete = true;
  for (int urgency = 0; urgency < wishes.size(); ++urgency)
    if (Find(wishes[urgency]) < 0) complete &= Assign(wishes[urgency], urgency, kUnwanted) >= 0;
  return complete;
}

bool StreamRing::ReadFrames(int channel, std::int64_t first, std::span<float> frames) {
  bool complete = true;
  while (!frames.empty()) {
    std::span<const float> source;
    std::int64_t count = std::ssize(frames);
    if (first < headEnd_) {
      source = ChannelOf(*sample_->Head(), channel).subspan(first);
    } else if (first >= tailStart_) {
      source = ChannelOf(*sample_->Tail(), channel).subspan(first - tailStart_);
    } else {
      const std::int64_t offset = first % kBlockFrames;
      count = std::min({count, kBlockFrames - offset, tailStart_ - first});
      if (const Block* block = ReadyBlock(first / kBlockFrames))
        source = std::span(block->channels[channel]).subspan(offset);
    }
    if (source.empty()) {
      std::fill_n(frames.begin(), count, 0.f);
      complete = false;
    } else {
      count = std::min<std::int64_t>(count, std::ssize(source));
      std::copy_n(source.begin(), count, frames.begin());
    }
    first += count;
    frames = frames.subspan(count);
  }
  return complete;
}

bool StreamRing::RefillOne(const std::function<bool(const StreamedSample*)>& isAlive) {
  Block* next = nullptr;
  for (Block& block : blocks_) {
    if (block.state != State::Requested || block.urgency == kUnwanted) continue;
    if (!next || block.urgency < next->urgency) next = &block;
  }
  if (!next || !next->Change(State::Requested, State::Loading)) return false;
  if (isAlive(next->sample)) return next->Load();
  next->LetGo(false);
  return false;
}

bool StreamRing::Block::Load() {
  const std::int64_t first = number * kBlockFrames;
  const int count = static_cast<int>(std::min<std::int64_t>(kBlockFrames, sample->FrameCount() - first));
  const bool stereo = sample->ChannelCount() > 1;
  bool loaded = false;
  try {
    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel) channels[channel].resize(kBlockFrames);
    loaded = sample->ReadFrames(first, count, channels[0].data(), stereo ? channels[1].data() : nullptr) == count;
  } catch (const std::bad_alloc&) {
    // Like a failed read: the voice fades, and the block is tried again.
  }
  LetGo(loaded);
  return loaded;
}

void StreamRing::Block::LetGo(bool loaded) {
  if (Change(State::Loading, loaded ? State::Ready : State::Requested)) {
    if (loaded) StreamBlocksWaiting.Add(-1);
    return;
  }
  // Abandoned: no number of the ring names it, so nothing would ever ask for it again or give it up.
  state = State::Free;
  StreamBlocksWaiting.Add(-1);
}

int StreamRing::Find(std::int64_t number) const {
  const auto found = std::ranges::find(numbers_, number);
  return found == numbers_.end() ? -1 : static_cast<int>(found - numbers_.begin());
}

bool StreamRing::Withdraw(int slot) {
  Block& block = blocks_[slot];
  const bool withdrawn = block.Change(State::Requested, State::Free);
  if (withdrawn) StreamBlocksWaiting.Add(-1);
  const bool free = withdrawn || block.Change(State::Ready, State::Free) || block.state == State::Free;
  if (free) numbers_[slot] = kNoBlock;
  return free;
}

// Forgets the block. One that is being loaded is left to its loader, which frees it. Each turn that fails follows a
// step of the streaming thread's, which takes up no block once it is unwanted, so this ends within a few turns.
void StreamRing::Abandon(int slot) {
  Block& block = blocks_[slot];
  block.urgency = kUnwanted;
  while (!Withdraw(slot) && !block.Change(State::Loading, State::Abandoned) && block.state != State::Abandoned) {
  }
  numbers_[slot] = kNoBlock;
}

// Takes a free block, or else the least urgent one that is not being loaded. One that is ready may be asked for again,
// as a loop comes round.
int StreamRing::Assign(std::int64_t number, int urgency, int keepBelowUrgency) {
  const auto take = [&](int slot) {
    Block& block = blocks_[slot];
    numbers_[slot] = block.number = number;
    block.sample = sample_;
    block.urgency = urgency;
    block.state = State::Requested;
    StreamBlocksWaiting.Add(1);
    return slot;
  };
  for (int slot = 0; slot < kBlockCount; ++slot)
    if (blocks_[slot].state == State::Free) return take(slot);
  for (int victimUrgency = kUnwanted; victimUrgency >= keepBelowUrgency; --victimUrgency) {
    for (int slot = 0; slot < kBlockCount; ++slot)
      if (blocks_[slot].urgency == victimUrgency && Withdraw(slot)) return take(slot);
  }
  return -1;
}

const StreamRing::Block* StreamRing::ReadyBlock(std::int64_t number) {
  int slot = Find(number);
  if (slot < 0 && offline_) slot = Assign(number, 0, 0);
  if (slot < 0) return nullptr;
  Block& block = blocks_[slot];
  while (offline_ && block.state != State::Ready) {
    OSTRALUNE_MAY_BLOCK("an offline render reads or waits for the frames that it needs");
    if (block.Change(State::Requested, State::Loading)) return block.Load() ? &block : nullptr;
    std::this_thread::yield();
  }
  return block.state == State::Ready ? &block : nullptr;
}

}  // namespace kvnode
