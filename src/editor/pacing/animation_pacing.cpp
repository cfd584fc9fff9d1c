/*
 * Divides a steady clock into numbered periods and reports a tick when the number changes, so
 * nothing here waits or sets a timer. The pacer keeps such numbers for each control, while the
 * audibility check remembers when the block count last moved.
 */
#include "editor/pacing/animation_pacing.h"

#include <algorithm>

bool StoreTickBucket(int64_t& bucket, int periodMs, int64_t nowMs) {
  // Periods are counted from time 0, not from the last tick: at 33 ms, 65 lies in bucket 1 and 66
  // in bucket 2.
  const int64_t current = nowMs / std::max(periodMs, 1);
  if (current == bucket) return false;
  bucket = current;
  return true;
}

int PacedDrawsSince(int64_t lastMs, int64_t nowMs, int periodMs, int64_t longestMs) {
  if (lastMs < 0 || nowMs - lastMs > longestMs) return 1;
  const int64_t period = std::max(periodMs, 1);
  // Counts the period borders crossed: from 30 to 100 at 33 ms gives 3 - 0 = 3 draws.
  return static_cast<int>(std::max<int64_t>(nowMs / period - lastMs / period, 1));
}

bool AnimationPacer::AnimTickDue(const void* control, int periodMs, int64_t nowMs, bool covered) {
  if (buckets_.size() > kMaxControls) buckets_.clear();
  Buckets& buckets = buckets_.try_emplace(control).first->second;
  // Each pace has a bucket of its own, so that a display just uncovered is due at once.
  return covered ? StoreTickBucket(buckets.covered, std::max(periodMs, kCoveredPeriodMs), nowMs)
                 : StoreTickBucket(buckets.shown, periodMs, nowMs);
}

bool EngineAudibility::IsEngineAudible(const EngineReadouts& readouts, int64_t nowMs) {
  if (const uint64_t blocks = readouts.renderedBlockCount; blocks != seenBlocks_) {
    seenBlocks_ = blocks;
    seenAtMs_ = nowMs;
  }
  return readouts.active && nowMs - seenAtMs_ < kStaleMs;
}
