#include "editor/pacing/animation_pacing.h"

#include <algorithm>

bool StoreTickBucket(int64_t& bucket, int periodMs, int64_t nowMs) {
  const int64_t current = nowMs / std::max(periodMs, 1);
  if (current == bucket) return false;
  bucket = current;
  return true;
}

std::optional<float> LowestOverlayTop(int openOverlays, std::span<const float> registeredTops) {
  if (openOverlays <= 0) return std::nullopt;
  if (registeredTops.size() < static_cast<size_t>(openOverlays)) return 0.0f;
  return *std::ranges::min_element(registeredTops);
}

bool AnimationPacer::AnimTickDue(const void* control, int periodMs, int64_t nowMs, bool covered) {
  if (covered) return false;
  if (buckets_.size() > kMaxControls) buckets_.clear();
  return StoreTickBucket(buckets_.try_emplace(control, 0).first->second, periodMs, nowMs);
}

bool EngineAudibility::IsEngineAudible(const EngineReadouts& readouts, int64_t nowMs) {
  if (const uint64_t blocks = readouts.renderedBlockCount; blocks != seenBlocks_) {
    seenBlocks_ = blocks;
    seenAtMs_ = nowMs;
  }
  return readouts.active && nowMs - seenAtMs_ < kStaleMs;
}
