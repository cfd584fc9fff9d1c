/*
 * Keeps each lane's four largest sample-to-sample phase jumps; at the first chunk end after 64 or
 * more frames the fourth becomes an index, and `peak_` takes the largest of the last 16.
 */
#include "engine/voice/oscillator/fm_bandwidth.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr int kTickFrames = 64;
constexpr float kSafetyMargin = 1.25f;
constexpr float kSmallestIncrement = 1e-6f;

}  // namespace

void FmBandwidth::ClearLane(int lane) {
  previous_[lane] = peak_[lane] = 0;
  for (Float8& jump : jumps_) jump[lane] = 0;
  for (Float8& index : recent_) index[lane] = 0;
  // The tick under way may be partial for this lane, so two must end before its peak counts.
  ticksToWait_[lane] = kTicksToSettle;
}

void FmBandwidth::TrackPhaseJump(Float8 modulation) {
  Float8 jump = Abs(modulation - previous_);
  previous_ = modulation;
  for (Float8& kept : jumps_) {
    const Float8 smaller = Min(jump, kept);
    kept = Max(jump, kept);
    jump = smaller;
  }
}

void FmBandwidth::EndChunk(int frames, Float8 increment) {
  framesSinceTick_ += frames;
  if (framesSinceTick_ < kTickFrames) return;
  framesSinceTick_ = 0;

  // A jump of 0.02 cycles at an increment of 0.01 gives 2 * 1.25 / (2 pi), about 0.4.
  recent_[next_] = jumps_.back() / Max(increment, kSmallestIncrement) * (kSafetyMargin / kTwoPi);
  next_ = (next_ + 1) % kTicksRemembered;
  jumps_ = {};
  peak_ = 0.0f;
  for (Float8 index : recent_) peak_ = Max(index, peak_);
  ticksToWait_ = Max(ticksToWait_ - 1.0f, 0.0f);
}

}  // namespace kvnode
