#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/bytes.h"

namespace app {

/// Keeps the sound in its file while the program runs, so that a crash or a kill costs at most the last few seconds of
/// it. The sound is taken on the window's thread a while after it changed and written by a thread of its own, which
/// replaces the file in one step. Nothing is taken or written while the sound stays as it is. Window thread.
class SoundKeeper {
 public:
  using Clock = std::chrono::steady_clock;
  /// From the first change to its writing: a knob's turn or a run of edits makes one write, and a crash loses no more.
  static constexpr std::chrono::seconds kDelay{3};
  using Capture = std::function<std::optional<Bytes>()>;

  /// An empty path keeps nothing. `capture` gives the sound as it is now.
  SoundKeeper(std::string path, Capture capture);
  SoundKeeper(const SoundKeeper&) = delete;
  SoundKeeper& operator=(const SoundKeeper&) = delete;
  /// Waits for a write that is under way.
  ~SoundKeeper();

  /// The sound is as it was saved, at this revision: nothing needs writing yet.
  void Settle(std::uint64_t revision);
  /// Every tick, with the number that grows with each change of the sound.
  void Follow(std::uint64_t revision, Clock::time_point now = Clock::now());
  /// Writes the sound as it is now and waits until it is on disk, whether it changed or not: at the end of the run.
  void WriteNow();

 private:
  void Hand(Bytes state);
  void WriteAll();

  const std::string path_;
  const Capture capture_;
  std::uint64_t seen_ = 0;
  std::optional<std::size_t> keptHash_;  ///< Of the sound that was last handed over or restored.
  std::optional<Clock::time_point> due_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Bytes> pending_;  ///< The newest sound not yet written; under the mutex, as is `stopping_`.
  bool stopping_ = false;
  std::atomic<bool> writeFailed_{false};
  std::thread writer_;
};

}  // namespace app
