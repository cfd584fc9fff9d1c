#pragma once

#include <span>

#include "dsp/stereo_span.h"
#include "engine/sampler/stream/stream_ring.h"
#include "engine/sampler/voice/play_region.h"

namespace kvnode {

/// Keeps a voice's ring supplied along the way that it is going to play, and fades the voice out before it runs into
/// frames that have not arrived. Audio thread.
class StreamFeed {
 public:
  static constexpr int kMaxHeads = 3;
  /// The places at which a voice reads, or will soon.
  using Heads = FixedVector<Playhead, kMaxHeads>;

  explicit StreamFeed(StreamRing& ring) : ring_(ring) {}

  void SetStreamTiming(float sampleRate);
  void Start();
  /// Before each chunk. `increment` is in frames a sample.
  void Advance(const Heads& heads, const PlayRegion& region, float increment, int frames);
  /// After the chunk was read.
  void ApplyUnderrunFade(StereoSpan audio);

 private:
  bool IsPlanStale(const Heads& heads, const PlayRegion& region) const;
  void Plan(const Heads& heads, const PlayRegion& region);

  StreamRing& ring_;
  Heads plannedHeads_;
  PlayRegion plannedRegion_;

  float fadeOutSamples_ = 48, edgeFadeSamples_ = 144, fadeInStep_ = 1.f / 240;
  float gain_ = 1, fadeOutStep_ = 0;
  bool started_ = false, present_ = true;
};

}  // namespace kvnode
