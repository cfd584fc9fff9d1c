/*
 * Moves one lane's read position through a region of the noise sample and returns one stereo frame
 * per output sample. Start fixes the mode and position, FollowRegion lets the region change while
 * the note plays, and Next hands over to the looped, one-way or ping-pong step. Each step reads at
 * the current position before it advances. Positions and the stored region are in mirrored
 * coordinates for the reverse modes, and are turned back only when the sample is read.
 */
#include "engine/voice/noise/noise_playhead.h"

#include <algorithm>
#include <cmath>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr double kLongestLoopFadeFrames = 512, kLoopFadeShare = 0.25;
constexpr int kEndFadeLength = 32;

NoiseFrame Scaled(NoiseFrame frame, double gain) {
  return {frame.left * static_cast<float>(gain), frame.right * static_cast<float>(gain)};
}

}  // namespace

void NoisePlayhead::Start(NoisePlayMode mode, const NoiseRegion& region, float offset) {
  *this = {};
  mode_ = mode;
  // Oriented looks at mode_, so the mode has to be set before this.
  region_ = Oriented(region);
  position_ = std::lerp(region_.start, region_.end, offset);
  finished_ = mode == NoisePlayMode::Off;
}

NoiseRegion NoisePlayhead::Oriented(const NoiseRegion& region) const {
  if (!IsMirrored()) return region;
  // With a last frame of 999, the region 100 to 400 becomes 599 to 899, and position 599 reads
  // frame 400.
  return {region.lastFrame - region.end, region.lastFrame - region.start, region.lastFrame};
}

void NoisePlayhead::FollowRegion(const NoiseRegion& wanted) {
  const NoiseRegion region = Oriented(wanted);
  if (region == region_) return;
  const bool inside = position_ >= region.start && position_ <= region.end;
  // A region that the present loop never touches would be waited for in vain.
  const bool reachable = region.start < region_.end && region.end > region_.start;
  // The old region stays in force for now; the player offers the new one again at each parameter
  // update.
  if (IsLoop() && !inside && reachable) return;
  region_ = region;
  if (IsLoop() && !inside) position_ = region.start;
}

NoiseFrame NoisePlayhead::Read(const NoiseSampleReader& reader, double position) const {
  return reader.At(IsMirrored() ? region_.lastFrame - position : position);
}

NoiseFrame NoisePlayhead::Next(const NoiseSampleReader& reader, double speed) {
  if (finished_) return {};
  if (IsLoop()) return NextLooped(reader, speed);
  return mode_ == NoisePlayMode::PingPong ? NextPingPong(reader, speed) : NextOnce(reader, speed);
}

NoiseFrame NoisePlayhead::NextLooped(const NoiseSampleReader& reader, double speed) {
  // At least one frame of length keeps the fade and the period above zero, as both are divided by
  // below.
  const double length = std::max(1.0, region_.end - region_.start);
  const double fade = std::min(kLongestLoopFadeFrames, length * kLoopFadeShare);
  // The end fades into what comes before the start. Where there is not enough of that, the loop begins a fade later.
  const double period = fade > region_.start ? length - fade : length;

  NoiseFrame frame = Read(reader, position_);
  // For a region of 1000 to 3000 the fade is 500 and the period 2000: position 2900 is blended
  // with 900, and the end meets frame 1000, where the wrap lands. For 100 to 2100 the period
  // shrinks to 1500, and the wrap lands on 600.
  if (const double intoFade = position_ - (region_.end - fade); intoFade > 0) {
    const NoiseFrame next = Read(reader, position_ - period);
    const float share = SmoothStep(static_cast<float>(Clamp01(intoFade / fade)));
    frame = {Lerp(frame.left, next.left, share), Lerp(frame.right, next.right, share)};
  }

  position_ += speed;
  // The remainder keeps the overshoot, and copes with a speed greater than the whole period.
  if (position_ >= region_.end) position_ = region_.end - period + std::fmod(position_ - region_.end, period);
  return frame;
}

NoiseFrame NoisePlayhead::NextOnce(const NoiseSampleReader& reader, double speed) {
  const NoiseFrame frame = Read(reader, position_);
  const double framesLeft = region_.end - position_;
  // The end was moved to a place already passed.
  if (endFadeLeft_ == 0 && framesLeft < 0) endFadeLeft_ = kEndFadeLength;
  position_ += speed;

  // Once begun, this fade runs to its end wherever the region moves. Its gains go from 32/32 down
  // to 1/32.
  if (endFadeLeft_ > 0) {
    finished_ = --endFadeLeft_ == 0;
    return Scaled(frame, (endFadeLeft_ + 1.0) / kEndFadeLength);
  }
  finished_ = position_ >= region_.end;
  // If the start was moved ahead of the playhead, playback skips forward to it.
  position_ = std::max(position_, region_.start);
  // The last 32 frames before the end ramp down: 8 frames left give a gain of 0.25.
  return Scaled(frame, std::min(framesLeft / kEndFadeLength, 1.0));
}

NoiseFrame NoisePlayhead::NextPingPong(const NoiseSampleReader& reader, double speed) {
  const NoiseFrame frame = Read(reader, position_);
  position_ += speed * direction_;
  if (position_ >= region_.end) {
    // The overshoot is reflected: with an end of 1000, a step to 1003 comes back to 997.
    position_ = 2 * region_.end - position_;
    direction_ = -1;
  } else if (position_ <= region_.start) {
    position_ = 2 * region_.start - position_;
    direction_ = 1;
  }
  // A step longer than the region, or a region that has moved, can leave even the reflected
  // position outside.
  position_ = std::clamp(position_, region_.start, region_.end);
  return frame;
}

}  // namespace kvnode
