#include "engine/sampler/stream/stream_engine.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "platform/thread_priority.h"

namespace kvnode {
namespace {

using namespace std::chrono_literals;

constexpr auto kPassInterval = 2ms;
/// Without streamed zones there is only the arrival of some to look out for, and their heads cover far longer.
constexpr auto kRestingInterval = 20ms;
constexpr auto kTrimInterval = 1s;
constexpr int kBlocksPerPass = 2;

}  // namespace

StreamEngine::~StreamEngine() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(stopMutex_);
    stop_ = true;
  }
  stopSignal_.notify_one();
  thread_.join();
}

void StreamEngine::StartStreamThread() {
  if (!thread_.joinable()) thread_ = std::thread(&StreamEngine::StreamThreadMain, this);
}

void StreamEngine::StreamThreadMain() {
  platform::LowerThreadPriority(platform::BackgroundWork::Streaming);
  auto nextTrim = std::chrono::steady_clock::now() + kTrimInterval;
  for (;;) {
    try {
      FollowZones();
      RefillRings();
      content_.Overview().BuildStep();
    } catch (const std::bad_alloc&) {
      // The next pass tries again.
    }
    if (const auto now = std::chrono::steady_clock::now(); now >= nextTrim) {
      for (const StreamedSampleRef& sample : samples_) sample->TrimCache();
      nextTrim = now + kTrimInterval;
    }
    std::unique_lock lock(stopMutex_);
    if (stopSignal_.wait_for(lock, samples_.empty() ? kRestingInterval : kPassInterval, [&] { return stop_; })) return;
  }
}

void StreamEngine::FollowZones() {
  const auto zones = content_.Published();
  if (zones->editGeneration == samplesGeneration_) return;
  std::vector<StreamedSampleRef> samples;
  for (const Zone& zone : zones->zones)
    if (zone.IsStreamed()) samples.push_back(zone.streamSample);
  std::ranges::sort(samples);
  samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
  samples_ = std::move(samples);
  samplesGeneration_ = zones->editGeneration;
}

// One block of every ring before the second of any, and another ring first each time, so that no voice starves.
void StreamEngine::RefillRings() {
  if (samples_.empty()) return;
  const std::function<bool(const StreamedSample*)> isAlive = [this](const StreamedSample* sample) {
    return std::ranges::binary_search(samples_, sample, {}, &StreamedSampleRef::get);
  };
  for (int round = 0; round < kBlocksPerPass; ++round)
    for (int i = 0; i < kSamplerVoices; ++i) rings_[(firstRing_ + i) % kSamplerVoices].RefillOne(isAlive);
  firstRing_ = (firstRing_ + 1) % kSamplerVoices;
}

}  // namespace kvnode
