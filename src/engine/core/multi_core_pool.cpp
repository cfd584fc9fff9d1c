#include "engine/core/multi_core_pool.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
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
/// A wait this long means that the helper lost its core; offering ours is then the quickest way on.
constexpr int kSpinsBeforeYield = 4096;

template <typename Condition>
void SpinUntil(Condition condition) {
  for (int spins = 0; !condition();) {
    if (spins < kSpinsBeforeYield) {
      ++spins;
      _mm_pause();
    } else {
      std::this_thread::yield();
    }
  }
}

/// One job under way. Only the thread that claimed the slot frees it, once every item is done. Items are claimed
/// through a ticket that holds the job's generation and item count beside the next item, so that a helper which looks
/// at the slot late can neither take an item of a later job nor hold up the caller: the caller waits for the items
/// under way alone.
class alignas(kCacheLineBytes) HelperJobSlot {
 public:
  static constexpr int kMostItems = 0xFFFF;

  bool TryPublish(int count, MultiCorePool::Job job, void* context) {
    State expected = State::Free;
    if (!state_.compare_exchange_strong(expected, State::Claimed)) return false;
    job_.store(job, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const Ticket last = ticket_.load(std::memory_order_relaxed);
    ticket_.store(Ticket{.generation = last.generation + 1, .count = static_cast<std::uint16_t>(count)},
                  std::memory_order_release);
    state_ = State::Published;
    return true;
  }

  /// Every item has been claimed once RunItems returns, so the job is done when the claimed ones are.
  void Finish() {
    const int count = RunItems();
    SpinUntil([this, count] { return done_.load(std::memory_order_acquire) == count; });
    state_ = State::Free;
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

  /// Returns the count of the job whose items it ran.
  int RunItems() {
    for (Ticket ticket = ticket_.load(std::memory_order_acquire);;) {
      if (ticket.next >= ticket.count) return ticket.count;
      Ticket claimed = ticket;
      ++claimed.next;
      // Fails when another thread took the item, or the job is over and the slot serves another.
      if (!ticket_.compare_exchange_weak(ticket, claimed, std::memory_order_acquire)) continue;
      job_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), ticket.next);
      done_.fetch_add(1, std::memory_order_release);
      ticket = ticket_.load(std::memory_order_acquire);
    }
  }

  std::atomic<State> state_{State::Free};
  std::atomic<Ticket> ticket_{};
  std::atomic<int> done_{0};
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

  /// False when every slot is taken, or the job has too many items.
  bool Run(int count, MultiCorePool::Job job, void* context) {
    if (count > HelperJobSlot::kMostItems) return false;
    for (HelperJobSlot& slot : slots_) {
      if (!slot.TryPublish(count, job, context)) continue;
      ++jobSequence_;
      {
        OSTRALUNE_MAY_BLOCK("waking helper threads");
        wake_.Release(std::min(count - 1, sleepers_.load()));
      }
      slot.Finish();
      return true;
    }
    return false;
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

void MultiCorePool::ParallelFor(int count, Job job, void* context) {
  if (count > 1 && RunningHelpers() > 0 && Pool().Run(count, job, context)) return;
  for (int item = 0; item < count; ++item) job(context, item);
}

}  // namespace kvnode
