#include "model/sampler/memory_release.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/memory_pages.h"
#include "platform/thread_priority.h"

namespace kvnode {
namespace {

/// Set once the release thread has stopped, as the program (or the plug-in's library) ends: a sample let go after
/// that is freed where it is let go. Trivially destroyed, so that it is still there when the last statics go.
constinit std::atomic<bool> stopped{false};

}  // namespace

class MemoryRelease::Thread {
 public:
  Thread() : thread_([this] { Run(); }) {}
  ~Thread() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    stopped.store(true);
  }

  void Queue(std::unique_ptr<Item> item) {
    {
      const std::lock_guard lock(mutex_);
      queued_.push_back(std::move(item));
      ++given_;
    }
    wake_.notify_all();
  }

  void Finish() {
    std::unique_lock lock(mutex_);
    const std::uint64_t given = given_;
    done_.wait(lock, [&] { return released_ >= given; });
  }

  std::uint64_t Released() {
    const std::lock_guard lock(mutex_);
    return released_;
  }

 private:
  void Run() {
    platform::LowerThreadPriority(platform::BackgroundWork::Loading);
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
      if (queued_.empty()) return;
      std::unique_ptr<Item> item = std::move(queued_.front());
      queued_.pop_front();
      lock.unlock();
      platform::GiveBackPages(item->memory.data(), item->memory.size_bytes());
      item.reset();
      lock.lock();
      ++released_;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::unique_ptr<Item>> queued_;
  std::uint64_t given_ = 0, released_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

MemoryRelease::Thread* MemoryRelease::Instance() {
  if (stopped.load()) return nullptr;
  static Thread thread;
  return &thread;
}

void MemoryRelease::Queue(std::unique_ptr<Item> item) {
  // Once the thread has stopped, `item` is destroyed here.
  if (Thread* thread = Instance()) thread->Queue(std::move(item));
}

void MemoryRelease::Finish() {
  if (Thread* thread = Instance()) thread->Finish();
}

std::uint64_t MemoryRelease::ReleasedCount() {
  Thread* thread = Instance();
  return thread ? thread->Released() : 0;
}

}  // namespace kvnode
