#pragma once

#include <chrono>
#include <thread>

#include "model/sampler/streamed_sample.h"

namespace test {

/// Waits until the streaming thread has read every block that voices asked of the disk, for at most five seconds. A
/// render far faster than real time stays ahead of the thread on a busy machine only so. False after the five seconds.
inline bool AwaitStreaming() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (kvnode::StreamBlocksWaiting.Get() > 0) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test
