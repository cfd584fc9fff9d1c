/*
 * Makes eight LFO values per sample, one per lane, and smooths them with a one-pole filter, with
 * left and right copies at shifted phases when some lane has a stereo offset. `Render` fills a
 * block, by vector when the lanes share one plain wave and lane by lane otherwise, while `Advance`
 * jumps over a block for a single value. Both end in `Smooth`, which leaves the last value of a
 * copy in `smoothing_` for `Values`, `Left` and `Right`. Without stereo the main state is copied
 * to the sides, so they carry on from it once an offset is set.
 */
#include "engine/modulation/lfo_lanes8.h"

#include <algorithm>

#include "engine/modulation/lfo_waves.h"

namespace kvnode {
namespace {

constexpr float kLeftShare = 0.5f, kRightShare = -0.5f;
constexpr int kLeftSide = 0, kRightSide = 1;
constexpr float kNoStereo = 1e-6f;
constexpr unsigned kEveryLane = 0xFF;

}  // namespace

void LfoLanes8::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  for (int i = 0; i < kLanes; ++i) {
    lanes_[i].Prepare(sampleRate);
    // The coefficient depends on the sample rate, and `SetSmooth` skips an unchanged amount, so a
    // new rate has to renew it here.
    smoothCoefficient_[i] = LfoSmoothCoefficient(smoothAmount_[i], sampleRate, 1);
  }
  Reset();
}

void LfoLanes8::Reset() {
  for (Lfo& lane : lanes_) lane.Reset();
  smoothing_ = {};
}

void LfoLanes8::SetSmooth(int lane, float amount) {
  if (amount == smoothAmount_[lane]) return;
  smoothAmount_[lane] = amount;
  smoothCoefficient_[lane] = LfoSmoothCoefficient(amount, sampleRate_, 1);
}

void LfoLanes8::RestartSmoothing(int lane) {
  // Only the started bit goes. The old state stays but is ignored, as `Smooth` then begins from
  // the lane's next value.
  for (Smoothing& copy : smoothing_) copy.startedLanes &= ~(1u << lane);
}

bool LfoLanes8::HasStereo() const { return Any(Abs(stereoOffset_) > kNoStereo); }

void LfoLanes8::Render(Float8* out, int samples) {
  if (RunsAsVector()) {
    RenderVector(out, 0, samples);
    for (Lfo& lane : lanes_) lane.AdvanceBlock(samples);
  } else {
    RenderLanes(out, nullptr, nullptr, samples);
  }
  Smooth(kMain, out, samples, smoothCoefficient_);
  CopyMainToSides();
}

void LfoLanes8::Render(Float8* out, Float8* left, Float8* right, int samples) {
  if (!HasStereo()) {
    Render(out, samples);
    std::copy_n(out, samples, left);
    std::copy_n(out, samples, right);
    return;
  }
  if (RunsAsVector()) {
    RenderVector(out, 0, samples);
    RenderVector(left, kLeftShare, samples);
    RenderVector(right, kRightShare, samples);
    // `RenderVector` reads the phases without moving them, so the lanes advance once, after all
    // three copies have started from the same phase.
    for (Lfo& lane : lanes_) lane.AdvanceBlock(samples);
  } else {
    RenderLanes(out, left, right, samples);
  }
  Smooth(kMain, out, samples, smoothCoefficient_);
  Smooth(kLeft, left, samples, smoothCoefficient_);
  Smooth(kRight, right, samples, smoothCoefficient_);
}

Float8 LfoLanes8::Advance(int samples) {
  if (samples < 1) return Values();
  Float8 values{}, coefficients = smoothCoefficient_;
  for (int i = 0; i < kLanes; ++i) {
    values[i] = lanes_[i].AdvanceBlock(samples);
    // One smoothing step must cover the time of `samples` steps, so the coefficient is worked out
    // anew for that length. A coefficient of 1 means no smoothing and stays as it is.
    if (coefficients[i] < 1) coefficients[i] = LfoSmoothCoefficient(smoothAmount_[i], sampleRate_, samples);
  }
  Smooth(kMain, &values, 1, coefficients);
  if (!HasStereo()) {
    CopyMainToSides();
    return values;
  }
  Float8 left{}, right{};
  for (int i = 0; i < kLanes; ++i) {
    left[i] = lanes_[i].EvaluateAtOffset(stereoOffset_[i] * kLeftShare, kLeftSide, samples);
    right[i] = lanes_[i].EvaluateAtOffset(stereoOffset_[i] * kRightShare, kRightSide, samples);
  }
  Smooth(kLeft, &left, 1, coefficients);
  Smooth(kRight, &right, 1, coefficients);
  return values;
}

/// Every lane loops the same fixed wave at its full gain.
bool LfoLanes8::RunsAsVector() const {
  const LfoShape shape = lanes_[0].shape_;
  return IsFixedLfoWave(shape) && std::ranges::all_of(lanes_, [&](const Lfo& lane) {
           return lane.shape_ == shape && !lane.oneShot_ && lane.jumpWeight_ == 0 && lane.DelayFadeGain() == 1;
         });
}

void LfoLanes8::RenderVector(Float8* out, float stereoShare, int samples) const {
  Float8 start = stereoOffset_ * stereoShare, step{}, scale{}, centre{};
  for (int i = 0; i < kLanes; ++i) {
    const Lfo& lane = lanes_[i];
    start[i] += lane.PhaseWithOffset();
    step[i] = static_cast<float>(lane.increment_);
    // A unipolar wave is moved from -1..1 to 0..depth: depth 0.8 gives centre 0.4 and scale 0.4,
    // so 0..0.8. A bipolar one has centre 0 and scale 0.8, so -0.8..0.8.
    centre[i] = lane.unipolar_ ? lane.depth_ / 2 : 0;
    scale[i] = lane.depth_ - centre[i];
  }
  const LfoShape shape = lanes_[0].shape_;
  // Each phase is computed from n instead of summed step by step, so rounding errors do not pile
  // up over the block.
  for (int n = 0; n < samples; ++n)
    out[n] = FixedLfoWave(shape, Fraction(start + step * static_cast<float>(n))) * scale + centre;
}

void LfoLanes8::RenderLanes(Float8* out, Float8* left, Float8* right, int samples) {
  for (int i = 0; i < kLanes; ++i) {
    Lfo& lane = lanes_[i];
    for (int n = 0; n < samples; ++n) {
      if (left) {
        // The side copies are read before `Tick` moves the lane on, so that they belong to the
        // same sample as the main value.
        left[n][i] = lane.EvaluateAtOffset(stereoOffset_[i] * kLeftShare, kLeftSide);
        right[n][i] = lane.EvaluateAtOffset(stereoOffset_[i] * kRightShare, kRightSide);
      }
      out[n][i] = lane.Tick();
    }
  }
}

void LfoLanes8::CopyMainToSides() { smoothing_[kLeft] = smoothing_[kRight] = smoothing_[kMain]; }

void LfoLanes8::Smooth(Copy copy, Float8* values, int count, Float8 coefficients) {
  if (count < 1) return;
  Smoothing& smoothing = smoothing_[copy];
  const Mask8 smoothed = coefficients < 1.0f;
  if (Any(smoothed)) {
    // A lane not yet started takes its first value as the state, so that value passes unchanged. A
    // started one glides: from 0 towards 1 with coefficient 0.25 it gives 0.25, then 0.4375.
    Float8 state = Select(Mask8::FromBits(smoothing.startedLanes), smoothing.state, values[0]);
    for (int n = 0; n < count; ++n)
      values[n] = state = Select(smoothed, Lerp(state, values[n], coefficients), values[n]);
  }
  // Stored even when no lane is smoothed, so smoothing switched on later glides from the last
  // output and not from an old state.
  smoothing = {values[count - 1], kEveryLane};
}

}  // namespace kvnode
