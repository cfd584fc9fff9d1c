#include "files/instruments/sample_loads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/thread_priority.h"

namespace {

using namespace std::chrono_literals;

/// Past this many the loads wait for the disk and memory, not for a core.
constexpr unsigned kMostThreads = 8;
/// How often the waiting thread asks whether the load was given up.
constexpr auto kCancelCheck = 50ms;

unsigned ThreadsFor(std::size_t loads) {
  // One core stays for the audio thread and the window; held to one core, the loads take one thread beside them.
  const unsigned cores = std::max(2u, platform::UsableCores());
  return static_cast<unsigned>(std::min<std::size_t>({cores - 1, kMostThreads, loads}));
}

}  // namespace

std::map<std::string, Result<LoadedSample>> LoadSamplesAtOnce(
    std::span<const std::string> paths, const SampleLoader& load, const std::function<bool()>& cancelled,
    const std::function<void(int done, int total)>& progress) {
  const int total = static_cast<int>(paths.size());
  std::vector<std::optional<Result<LoadedSample>>> results(paths.size());
  std::atomic<int> next = 0;
  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0, running = 0;
  std::exception_ptr thrown;

  const auto work = [&](bool ownThread) {
    if (ownThread) platform::LowerThreadPriority(platform::BackgroundWork::Loading);
    for (int index; !stop && (index = next++) < total;) {
      try {
        results[index] = load(paths[index]);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (!thrown) thrown = std::current_exception();
        stop = true;
      }
      const std::lock_guard lock(mutex);
      ++done;
      changed.notify_one();
    }
    const std::lock_guard lock(mutex);
    --running;
    changed.notify_one();
  };

  std::vector<std::thread> threads;
  for (unsigned i = 0; i < ThreadsFor(paths.size()) && !(cancelled && cancelled()); ++i) {
    try {
      {
        const std::lock_guard lock(mutex);
        ++running;
      }
      threads.emplace_back(work, true);
    } catch (const std::system_error&) {
      const std::lock_guard lock(mutex);
      --running;
      break;
    }
  }
  if (threads.empty() && !(cancelled && cancelled())) {
    ++running;
    work(false);  // no thread could be had: this one loads them all
  }

  {
    std::unique_lock lock(mutex);
    for (int told = -1;;) {
      if (told < done && progress) {
        lock.unlock();
        progress(++told, total);  // each count once, as the sequential reading tells it
        lock.lock();
        continue;
      }
      if (running == 0) break;
      if (cancelled && !stop && cancelled()) stop = true;
      changed.wait_for(lock, kCancelCheck);
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (thrown) std::rethrow_exception(thrown);

  std::map<std::string, Result<LoadedSample>> loaded;
  for (int i = 0; i < total; ++i)
    if (results[i]) loaded.emplace(paths[i], std::move(*results[i]));
  return loaded;
}
