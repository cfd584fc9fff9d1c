#include "engine/sampler/voice/sample_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/sub_block.h"

namespace kvnode {
namespace {

constexpr double kShortestCrossfadeFrames = 8;
// Each head has a second cursor for its right channel.
constexpr int kHeadCursor = 0, kTailCursor = 2;

/// `region.Passes(head)` as two bounds, for a head that moves on without a jump: it passes at `high` or above, and
/// below `low`.
struct PassBounds {
  double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();

  PassBounds(const PlayRegion& region, const Playhead& head) {
    if (!head.loops) return;
    if (!region.Loops()) {
      low = region.start;
      high = region.end;
    } else if (head.direction > 0) {
      high = region.loopEnd;
    } else {
      low = std::nextafter(region.loopStart, high);
    }
  }
  bool Passes(double position) const { return position >= high || position < low; }
};

/// The places worked out before the bounds are checked.
constexpr int kRunFrames = 8;

}  // namespace

void SamplePlayer::Start(const Zone& zone, double offset, int rightDelay) {
  const SamplerSettings& settings = context_.settings;
  const FrameRange range = PlayRange(zone, settings.sampleStart, settings.sampleEnd);
  const double last = std::max(range.start, range.end - 1);
  const bool reverse = settings.reverse || zone.reverse;
  head_ = {std::clamp(reverse ? last - offset : range.start + offset, range.start, last), reverse ? -1 : 1};
  ended_ = false;
  rightDelay_ = rightDelay;
  tailShare_ = 0;

  region_.Forget();
  reader_.Start(zone, settings.interpolationMode == 1);
  stretch_.Reset();
  feed_.SetStreamTiming(context_.sampleRate);
  feed_.Start();
}

int SamplePlayer::Render(const Zone& zone, float increment, StereoSpan audio) {
  const PlayRegion& region = region_.Of(zone, context_.settings);
  reader_.BeginChunk(increment);
  if (reader_.IsStreamed()) {
    ring_.SetOffline(context_.offline);
    feed_.Advance(Heads(), region, increment, audio.frames);
  }

  int endedAt;
  if (const float stretch = context_.settings.timeStretch; TimeStretch::IsAudible(stretch)) {
    tailShare_ = 0;
    endedAt = stretch_.Render({region, context_.stretchWindow, increment, stretch}, reader_, head_, audio);
  } else {
    stretch_.Stop();
    endedAt = RenderDirect(region, increment, audio);
  }

  if (reader_.IsStreamed()) feed_.ApplyUnderrunFade(audio);
  return endedAt;
}

int SamplePlayer::RenderDirect(const PlayRegion& region, float increment, StereoSpan audio) {
  const double rightLag = static_cast<double>(rightDelay_) * increment;
  int endedAt = ended_ ? 0 : -1;
  for (int i = 0; i < audio.frames;) {
    if (tailShare_ <= 0 && rightLag <= 0) {
      i = RenderPlain(region, increment, audio, i, endedAt);
      continue;
    }
    SampleFrame frame = ReadAt(kHeadCursor, head_.position, rightLag);
    if (tailShare_ > 0) {
      const SampleFrame tail = ReadAt(kTailCursor, tail_.position, rightLag);
      frame = {Lerp(frame.left, tail.left, tailShare_), Lerp(frame.right, tail.right, tailShare_)};
      tail_.position += tail_.direction * increment;
      tailShare_ -= tailStep_;
    }
    audio.left[i] = frame.left;
    audio.right[i] = frame.right;
    if (Advance(region, increment)) endedAt = i;
    ++i;
  }
  return endedAt;
}

/// From frame `from` on, while no loop tail sounds and both channels read one place: first the places, then the
/// frames, several at a time. Returns the frame at which it stopped.
int SamplePlayer::RenderPlain(const PlayRegion& region, float increment, StereoSpan audio, int from, int& endedAt) {
  std::array<double, kMaxSubBlock + 1> positions;
  const int end = std::min(audio.frames, from + kMaxSubBlock);
  int frame = from;
  if (ended_) {
    std::fill(positions.begin(), positions.begin() + (end - from), head_.position);
    frame = end;
  }
  while (frame < end && tailShare_ <= 0) {
    // The head is kept in a local between the jumps round the loop, which are rare.
    Playhead head = head_;
    const float step = static_cast<float>(head.direction) * increment;
    const PassBounds bounds(region, head);
    bool passes = false;
    // The places move one way, so a run of them that starts and ends within the bounds lies within them throughout.
    // Each is written one place ahead, where the next run or the frame-by-frame loop overwrites it if need be.
    while (frame + kRunFrames <= end) {
      double* run = &positions[frame - from];
      run[0] = head.position;
#pragma GCC unroll 8
      for (int i = 1; i <= kRunFrames; ++i) run[i] = run[i - 1] + step;
      if (bounds.Passes(run[1]) || bounds.Passes(run[kRunFrames])) break;
      head.position = run[kRunFrames];
      frame += kRunFrames;
    }
    while (frame < end && !passes) {
      positions[frame++ - from] = head.position;
      head.position += step;
      passes = bounds.Passes(head.position);
    }
    head_ = head;
    if (!passes) break;
    WrapAround(region, increment);
    if (ended_) endedAt = frame - 1;
    if (ended_ && tailShare_ <= 0) {
      std::fill(positions.begin() + (frame - from), positions.begin() + (end - from), head_.position);
      frame = end;
    }
  }
  reader_.ReadRun(kHeadCursor, std::span(positions).first(frame - from), audio.Slice(from, frame - from));
  return frame;
}

// Moves the head on by one sample. True when that ends the sample.
bool SamplePlayer::Advance(const PlayRegion& region, float increment) {
  // At its end the sample stays on its last frame while the voice is released, since a jump to 0 would click.
  if (ended_) return false;
  head_.position += head_.direction * increment;
  if (!region.Passes(head_)) return false;
  WrapAround(region, increment);
  return ended_;
}

void SamplePlayer::WrapAround(const PlayRegion& region, float increment) {
  const double framesBeyond = head_.direction > 0 ? region.length - region.loopEnd : region.loopStart;
  const double crossfade = std::min(region.crossfade, framesBeyond);
  if (crossfade > kShortestCrossfadeFrames) {
    tail_ = {head_.position, head_.direction, false};
    tailShare_ = 1;
    tailStep_ = static_cast<float>(increment / crossfade);
  }
  head_ = region.After(head_, 0);
  ended_ = !region.Loops();
}

SampleFrame SamplePlayer::ReadAt(int cursor, double position, double rightLag) {
  SampleFrame frame = reader_.Read(cursor, position);
  if (rightLag > 0 && position >= rightLag) frame.right = reader_.Read(cursor + 1, position - rightLag).right;
  return frame;
}

StreamFeed::Heads SamplePlayer::Heads() const {
  StreamFeed::Heads heads;
  heads.Add(head_);
  if (tailShare_ > 0) heads.Add(tail_);
  stretch_.AddHeads(heads);
  return heads;
}

}  // namespace kvnode
