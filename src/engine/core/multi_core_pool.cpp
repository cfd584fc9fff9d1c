#include "engine/core/multi_core_pool.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/realtime_checks.h"
#include "dsp/denormals.h"
#include "platform/semaphore.h"
#include "platform/thread_priority.h"

namespace kvnode {
namespace {

constexpr int kJobSlots = 16;
constexpr int kCacheLineBytes = 64;
constexpr int kPausesPerClockLook = 32;
constexpr int kPausesBeforeSleep = 4096;
constexpr std::chrono::microseconds kSleepForHelper{50};

/// One job under way. Items are claimed through a ticket that holds the job's generation and item count beside the next
/// item, so that a helper which looks at the slot late can neither take an item of a later job nor hold up the caller.
/// The slot is held by the caller and by every item not yet ended; whoever lets go last frees it, so a caller may leave
/// while a helper is still inside an item.
class alignas(kCacheLineBytes) HelperJobSlot {
 public:
  static constexpr int kMostItems = 0xFFFF;

  bool TryPublish(int count, MultiCorePool::Job job, void* context) {
    State expected = State::Free;
    if (!state_.compare_exchange_strong(expected, State::Claimed)) return false;
    job_.store(job, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    holders_.store(count + 1, std::memory_order_relaxed);
    const Ticket last = ticket_.load(std::memory_order_relaxed);
    ticket_.store(Ticket{.generation = last.generation + 1, .count = static_cast<std::uint16_t>(count)},
                  std::memory_order_release);
    state_ = State::Published;
    return true;
  }

  /// Takes every item not yet begun, then waits for the items that helpers are inside, for twice the time that its own
  /// items took and `patience` more at most. Returns how many of those had not ended by then.
  int Finish(std::chrono::nanoseconds patience) {
    if (patience == MultiCorePool::kUntilDone) {
      RunItems();
      WaitForHelpers();
      return LetGo() - 1;
    }
    const auto begun = std::chrono::steady_clock::now();
    RunItems();
    const auto ran = std::chrono::steady_clock::now();
    const auto deadline = ran + patience + 2 * (ran - begun);
    for (int pauses = 0; holders_.load(std::memory_order_acquire) > 1; ++pauses) {
      if (pauses % kPausesPerClockLook == 0 && std::chrono::steady_clock::now() >= deadline) break;
      _mm_pause();
    }
    const int running = LetGo() - 1;
    return running;
  }

  void Help() {
    if (state_ == State::Published) RunItems();
  }

 private:
  enum class State { Free, Claimed, Published };
  struct Ticket {
    std::uint32_t generation = 0;
    std::uint16_t count = 0, next = 0;
  };

  /// Waits for as long as helpers are inside items. A helper without a core is then offered ours by sleeping, which,
  /// unlike a yield, also lets one of a lower priority run.
  void WaitForHelpers() {
    for (int pauses = 0; holders_.load(std::memory_order_acquire) > 1; ++pauses) {
      if (pauses < kPausesBeforeSleep) {
        _mm_pause();
      } else {
        OSTRALUNE_MAY_BLOCK("waiting for a helper thread in an offline render");
        std::this_thread::sleep_for(kSleepForHelper);
      }
    }
  }

  /// Returns how many held the slot before.
  int LetGo() {
    const int before = holders_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) state_.store(State::Free, std::memory_order_release);
    return before;
  }

  void RunItems() {
    for (Ticket ticket = ticket_.load(std::memory_order_acquire);;) {
      if (ticket.next >= ticket.count) return;
      Ticket claimed = ticket;
      ++claimed.next;
      // Fails when another thread took the item, or the job is over and the slot serves another.
      if (!ticket_.compare_exchange_weak(ticket, claimed, std::memory_order_acquire)) continue;
      job_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), ticket.next);
      LetGo();
      ticket = ticket_.load(std::memory_order_acquire);
    }
  }

  std::atomic<State> state_{State::Free};
  std::atomic<Ticket> ticket_{};
  std::atomic<int> holders_{0};
  std::atomic<MultiCorePool::Job> job_{nullptr};
  std::atomic<void*> context_{nullptr};
};

class HelperPool {
 public:
  void AddEngine() {
    const std::lock_guard lock(mutex_);
    if (engineCount_++ == 0) StartHelperThreads();
  }

  void RemoveEngine() {
    const std::lock_guard lock(mutex_);
    if (--engineCount_ == 0) StopHelperThreads();
  }

  void SetWorkerCount(int count) {
    const std::lock_guard lock(mutex_);
    if (count == workerCount_) return;
    StopHelperThreads();
    workerCount_ = count;
    if (engineCount_ > 0) StartHelperThreads();
  }

  int WorkerCount() {
    const std::lock_guard lock(mutex_);
    return workerCount_;
  }

  int Running() const { return running_.load(std::memory_order_relaxed); }

  /// Empty when every slot is taken, or the job has too many items; else how many items were still running.
  std::optional<int> Run(int count, MultiCorePool::Job job, void* context, std::chrono::nanoseconds patience) {
    if (count > HelperJobSlot::kMostItems) return std::nullopt;
    for (HelperJobSlot& slot : slots_) {
      if (!slot.TryPublish(count, job, context)) continue;
      ++jobSequence_;
      {
        OSTRALUNE_MAY_BLOCK("waking helper threads");
        wake_.Release(std::min(count - 1, sleepers_.load()));
      }
      return slot.Finish(patience);
    }
    return std::nullopt;
  }

 private:
  void StartHelperThreads() {
    threads_.reserve(workerCount_);
    try {
      while (std::ssize(threads_) < workerCount_) threads_.emplace_back([this] { HelperThreadMain(); });
    } catch (const std::system_error&) {
      // The pool works with as many helpers as the system grants.
    }
    running_ = static_cast<int>(threads_.size());
  }

  void StopHelperThreads() {
    running_ = 0;
    stop_ = true;
    wake_.Release(static_cast<int>(threads_.size()));
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    stop_ = false;
  }

  void HelperThreadMain() {
    const platform::RealTimePriority priority;
    DisableDenormals();
    while (!stop_) {
      const unsigned seen = jobSequence_;
      for (HelperJobSlot& slot : slots_) slot.Help();
      // Counted as a sleeper before the last look, so that a job published in between wakes this thread.
      ++sleepers_;
      if (seen == jobSequence_ && !stop_) wake_.Acquire();
      --sleepers_;
    }
  }

  std::array<HelperJobSlot, kJobSlots> slots_;
  std::atomic<unsigned> jobSequence_{0};
  std::atomic<int> sleepers_{0};
  std::atomic<int> running_{0};
  std::atomic<bool> stop_{false};
  platform::Semaphore wake_;

  std::mutex mutex_;
  std::vector<std::thread> threads_;
  int workerCount_ = 0;
  int engineCount_ = 0;
};

HelperPool& Pool() {
  static HelperPool pool;
  return pool;
}

}  // namespace

MultiCorePool::Registration::Registration() { Pool().AddEngine(); }

MultiCorePool::Registration::~Registration() { Pool().RemoveEngine(); }

void MultiCorePool::SetWorkerCount(int count) { Pool().SetWorkerCount(std::clamp(count, 0, kMaxWorkers)); }

int MultiCorePool::HelperThreadCount() { return Pool().WorkerCount(); }

int MultiCorePool::RunningHelpers() { return Pool().Running(); }

int MultiCorePool::ParallelFor(int count, Job job, void* context, std::chrono::nanoseconds patience) {
  if (count > 1 && RunningHelpers() > 0) {
    if (const std::optional<int> running = Pool().Run(count, job, context, patience)) return *running;
  }
  for (int item = 0; item < count; ++item) job(context, item);
  return 0;
}

}  // namespace kvnode
