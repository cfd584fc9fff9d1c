#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "model/sampler/streamed_sample.h"

namespace test {

/// Waits until the streaming thread has read every block that voices asked of the disk, for at most five seconds. A
/// render far faster than real time stays ahead of the thread on a busy machine only so. False after the five seconds.
/// Blocks of a sample that the zones have given up meanwhile are never read: they wait for their voice to move on in
/// the next render, so the wait ends as well once `voicesMoveOn` says so.
inline bool AwaitStreaming(const std::function<bool()>& voicesMoveOn = [] { return false; }) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (kvnode::StreamBlocksWaiting.Get() > 0 && !voicesMoveOn()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace test
