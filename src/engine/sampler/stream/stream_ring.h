#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/fixed_vector.h"
#include "model/sampler/streamed_sample.h"

namespace kvnode {

/// The part of a streamed sample that one voice has in memory: blocks of the file, which are reused as the voice moves
/// on. The audio thread alone decides which block holds what, so nothing is ever overwritten while it reads; the
/// streaming thread only fills the blocks that were asked for. That serves any direction and any loop.
class StreamRing {
 public:
  static constexpr int kBlockFrames = 8192;
  static constexpr int kBlockCount = 16;
  /// Numbers of blocks in the file, the most urgent first.
  using WishList = FixedVector<std::int64_t, kBlockCount>;

  StreamRing() = default;
  StreamRing(const StreamRing&) = delete;
  StreamRing& operator=(const StreamRing&) = delete;
  /// After the streaming thread has stopped.
  ~StreamRing();

  // Audio thread.
  /// Forgets all frames. The sample, which may be null, must live until the next call.
  void Start(const StreamedSample* sample);
  /// Offline, frames that are missing are read at once by the caller.
  void SetOffline(bool offline) { offline_ = offline; }
  /// Adds the block of this frame to the list, unless the frame is none of the file's or always in memory.
  void AddWish(WishList& wishes, std::int64_t frame) const;
  /// Asks for these blocks, and gives up others to make room. False when some must be asked for again.
  bool Request(const WishList& wishes);
  /// The frame is in the sample's head or tail, or outside the sample.
  bool NeedsNoDisk(std::int64_t frame) const { return frame < headEnd_ || frame >= tailStart_; }
  bool HasFrame(std::int64_t frame) { return NeedsNoDisk(frame) || ReadyBlock(frame / kBlockFrames); }
  /// Copies frames that lie within the sample. Those that are missing read 0, and the result is false.
  bool ReadFrames(int channel, std::int64_t first, std::span<float> frames);

  // Streaming thread.
  /// Fills the most urgent block that was asked for. `isAlive` says whether a sample may still be used, and keeps it so
  /// during the call. False when there was nothing to fill, or it failed.
  bool RefillOne(const std::function<bool(const StreamedSample*)>& isAlive);

 private:
  /// The audio thread owns a block that is `Free` or `Ready`; whoever made it `Loading` owns it then, and still when
  /// the audio thread has let go of it meanwhile (`Abandoned`): the loader frees it when it is done.
  enum class State { Free, Requested, Loading, Abandoned, Ready };
  static constexpr std::int64_t kNoBlock = -1;

  struct Block {
    std::atomic<State> state{State::Free};
    std::atomic<int> urgency{0};  ///< Lowest first.
    const StreamedSample* sample = nullptr;
    std::int64_t number = 0;
    std::array<std::vector<float>, 2> channels;  ///< Made by the first load; the second stays empty for mono.

    bool Change(State from, State to) { return state.compare_exchange_strong(from, to); }
    bool Load();
    /// By its loader: ready when loaded, else asked for again, or free when the audio thread no longer wants it.
    void LetGo(bool loaded);
  };

  int Find(std::int64_t number) const;
  bool Withdraw(int slot);
  void Abandon(int slot);
  int Assign(std::int64_t number, int urgency, int keepBelowUrgency);
  const Block* ReadyBlock(std::int64_t number);

  std::array<Block, kBlockCount> blocks_;
  std::array<std::int64_t, kBlockCount> numbers_{};  ///< The audio thread's view of what each block is for.
  const StreamedSample* sample_ = nullptr;
  std::int64_t headEnd_ = 0, tailStart_ = 0;
  bool offline_ = false;
};

}  // namespace kvnode
