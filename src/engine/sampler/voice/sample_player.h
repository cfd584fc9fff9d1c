#pragma once

#include "dsp/stereo_span.h"
#include "engine/sampler/sampler_context.h"
#include "engine/sampler/stream/stream_feed.h"
#include "engine/sampler/voice/play_region.h"
#include "engine/sampler/voice/sample_reader.h"
#include "engine/sampler/voice/time_stretch.h"

namespace kvnode {

/// Moves through a zone's sample: in either direction, round its loop with a crossfade, stretched or not, from memory
/// or from disk. Audio thread.
class SamplePlayer {
 public:
  SamplePlayer(const SamplerContext& context, StreamRing& ring)
      : context_(context), ring_(ring), reader_(ring), feed_(ring) {}

  /// Starts `offset` frames into the region. The right channel lags by `rightDelay` samples.
  void Start(const Zone& zone, double offset, int rightDelay);
  void Stop() { reader_.Stop(); }
  /// Goes on at another rate: a stretch begins anew, since its windows change.
  void ChangeRate(double sampleRate) {
    feed_.SetStreamTiming(sampleRate);
    stretch_.Stop();
  }
  /// Reads on at the same place from the same sample, which `zone` holds in memory.
  void TakeOver(const Zone& zone) {
    region_.Forget();
    reader_.Start(zone, context_.settings.interpolationMode == 1);
  }
  /// Plays on from an edited copy of its zone.
  void FollowZone() { region_.Forget(); }

  /// Overwrites `audio`, moving `increment` frames a sample. Returns the index from which the sample has ended, or -1.
  int Render(const Zone& zone, float increment, StereoSpan audio);
  double Position() const { return head_.position; }

 private:
  int RenderDirect(const PlayRegion& region, float increment, StereoSpan audio);
  int RenderPlain(const PlayRegion& region, float increment, StereoSpan audio, int from, int& endedAt);
  bool Advance(const PlayRegion& region, float increment);
  void WrapAround(const PlayRegion& region, float increment);
  SampleFrame ReadAt(int cursor, double position, double rightLag);
  StreamFeed::Heads Heads() const;

  const SamplerContext& context_;
  StreamRing& ring_;
  SampleReader reader_;
  StreamFeed feed_;
  TimeStretch stretch_;
  PlayRegionMemo region_;

  Playhead head_;
  bool ended_ = false;
  int rightDelay_ = 0;

  /// The loop tail: after a jump it plays on from the old place, and fades as the new place fades in.
  Playhead tail_;
  float tailShare_ = 0, tailStep_ = 0;
};

}  // namespace kvnode
