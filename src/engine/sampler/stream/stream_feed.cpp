#include "engine/sampler/stream/stream_feed.h"

#include <cmath>

#include "dsp/scalar.h"
#include "model/sampler/sample_decimation.h"

namespace kvnode {
namespace {

/// Frames kept on either side of a head and of a loop's ends, for the readers' filters. Also the step in which the way
/// ahead is followed: two such steps cannot skip a block.
constexpr int kMarginFrames = StreamRing::kBlockFrames / 2;
constexpr int kFarthestFrames = StreamRing::kBlockFrames * StreamRing::kBlockCount;
constexpr int kReplanFrames = 1024;
constexpr float kEdgeFadeSeconds = 0.003f, kFadeInSeconds = 0.005f;
/// What the decimation and the interpolation read beyond a position, in samples of the output.
constexpr int kReachSamples = 2 * kDecimationReach;

std::int64_t FrameAt(double position) { return static_cast<std::int64_t>(std::floor(position)); }

}  // namespace

void StreamFeed::SetStreamTiming(float sampleRate) {
  fadeOutSamples_ = Clamp(std::round(sampleRate / 1000), 8, 1024);
  edgeFadeSamples_ = Max(sampleRate * kEdgeFadeSeconds, 8);
  fadeInStep_ = 1 / Max(sampleRate * kFadeInSeconds, 16);
}

void StreamFeed::Start() {
  plannedHeads_.Clear();
  started_ = false;
}

void StreamFeed::Advance(const Heads& heads, const PlayRegion& region, float increment, int frames) {
  if (IsPlanStale(heads, region)) Plan(heads, region);

  const float fadeSamples = ring_.NeedsNoDisk(FrameAt(heads[0].position)) ? edgeFadeSamples_ : fadeOutSamples_;
  const double ahead = (static_cast<float>(frames + kReachSamples) + fadeSamples) * increment;
  bool present = true;
  for (const Playhead& head : heads) {
    present &= ring_.HasFrame(FrameAt(head.position));
    present &= ring_.HasFrame(FrameAt(region.After(head, ahead).position));
  }

  // A voice that starts far from the sample's ends has to wait for its first frames; that is no drop-out.
  if (!started_) gain_ = present ? 1 : 0;
  if (started_ && present_ && !present) StreamDropCount.Add(1);
  started_ = true;
  present_ = present;
  fadeOutStep_ = 1 / fadeSamples;
}

void StreamFeed::ApplyUnderrunFade(StereoSpan audio) {
  if (present_ && gain_ == 1) return;
  const float step = present_ ? fadeInStep_ : -fadeOutStep_;
  for (int i = 0; i < audio.frames; ++i) {
    gain_ = Clamp01(gain_ + step);
    audio.left[i] *= gain_;
    audio.right[i] *= gain_;
  }
}

bool StreamFeed::IsPlanStale(const Heads& heads, const PlayRegion& region) const {
  const auto near = [](const Playhead& now, const Playhead& planned) {
    return now.direction == planned.direction && std::abs(now.position - planned.position) < kReplanFrames;
  };
  return region != plannedRegion_ || !std::ranges::equal(heads, plannedHeads_, near);
}

void StreamFeed::Plan(const Heads& heads, const PlayRegion& region) {
  StreamRing::WishList wishes;
  const auto wishAround = [&](double position) {
    for (const int offset : {0, -kMarginFrames, kMarginFrames}) ring_.AddWish(wishes, FrameAt(position) + offset);
  };
  for (const Playhead& head : heads) ring_.AddWish(wishes, FrameAt(head.position));

  for (int distance = 0; distance < kFarthestFrames && !wishes.Full(); distance += kMarginFrames) {
    for (const Playhead& head : heads) {
      // The other heads do not last long.
      if (&head != heads.begin() && distance > kFarthestFrames / 4) continue;
      if (region.Passes(head, distance + kMarginFrames)) {
        if (!region.Loops()) {
          wishAround(head.direction > 0 ? region.end : region.start);
          continue;
        }
        wishAround(region.loopEnd);
        wishAround(region.loopStart);
      }
      wishAround(region.After(head, distance).position);
    }
  }
  plannedRegion_ = region;
  plannedHeads_ = ring_.Request(wishes) ? heads : Heads();
}

}  // namespace kvnode
