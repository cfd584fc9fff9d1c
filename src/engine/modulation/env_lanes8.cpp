#include "engine/modulation/env_lanes8.h"

#include <algorithm>
#include <cstring>

#include "engine/modulation/exp_curve.h"

namespace kvnode {

void EnvLanes8::Prepare(double sampleRate) {
  for (AdsrStages& lane : lanes_) lane.Prepare(sampleRate);
  Reset();
}

void EnvLanes8::Reset() {
  resting_ = false;
  for (AdsrStages& lane : lanes_) {
    lane.Clear();
    lane.SetSpeed(1);
  }
}

void EnvLanes8::SetShape(const AdsrShape& shape) {
  sharedLanes_ = 0;
  resting_ = false;
  for (AdsrStages& lane : lanes_) lane.SetShape(shape);
}

// A shape with a value that is not a number never equals itself, so its lanes take it each time, as before.
void EnvLanes8::OfferSharedShape(const AdsrShape& shape) {
  if (shape == shared_) return;
  shared_ = shape;
  sharedLanes_ = 0;
}

void EnvLanes8::TakeSharedShape(int lane) {
  if (sharedLanes_ >> lane & 1) return;
  resting_ = false;
  lanes_[lane].SetShape(shared_);
  sharedLanes_ |= 1u << lane;
}

void EnvLanes8::StartLane(int lane, const AdsrShape& shape, bool hard, bool declick, StartEcho& echo) {
  AdsrStages& stages = lanes_[lane];
  if (echo.known && echo.hard == hard && echo.declick == declick && SameBits(echo.shape, shape) &&
      stages.HoldsTheBytesOf(echo.before)) {
    sharedLanes_ &= ~(1u << lane);
    resting_ = false;
    stages = echo.after;
    return;
  }
  echo.before = stages;
  SetShape(lane, shape);
  Trigger(lane, hard);
  if (declick) LegatoRefresh(lane);
  echo.after = stages;
  echo.shape = shape;
  echo.hard = hard;
  echo.declick = declick;
  echo.known = true;
}

void EnvLanes8::RefreshCurves() {
  resting_ = false;
  for (AdsrStages& lane : lanes_) lane.Settle();
}

void EnvLanes8::Trigger(int lane, bool hard) {
  resting_ = false;
  lanes_[lane].Trigger(hard);
  if (lanes_[lane].Level() > 0) lanes_[lane].DeclickAttack();
}

void EnvLanes8::Render(Float8* out, int samples) {
  while (samples > 0) {
    int run = samples;
    for (const AdsrStages& lane : lanes_) run = lane.SamplesInSegment(run);
    if (run > 0) {
      RenderSegments(out, run);
      Advance(run);
    } else {
      run = 1;
      *out = Advance(1);
    }
    out += run;
    samples -= run;
  }
}

Float8 EnvLanes8::Advance(int samples) {
  if (resting_) return restLevels_;
  if (shareAlikeLanes_) {
    StepAlikeLanes(samples);
  } else {
    for (AdsrStages& lane : lanes_) lane.Advance(samples);
  }
  const Float8 levels = Levels();
  if (std::ranges::all_of(lanes_, &AdsrStages::IsResting)) {
    resting_ = true;
    restLevels_ = levels;
    restSteady_ = std::ranges::all_of(lanes_, &AdsrStages::IsSteady);
  }
  return levels;
}

// A moving lane that holds the bytes of the lane before it, before either steps, would take the same steps to the same
// place: the lanes of a chord mostly do, and take that place instead of stepping again.
void EnvLanes8::StepAlikeLanes(int samples) {
  std::array<bool, kLanes> twin{};
  for (int i = 1; i < kLanes; ++i) twin[i] = !lanes_[i].IsResting() && lanes_[i].HoldsTheBytesOf(lanes_[i - 1]);
  for (int i = 0; i < kLanes; ++i) {
    if (twin[i]) {
      lanes_[i] = lanes_[i - 1];
    } else {
      lanes_[i].Advance(samples);
    }
  }
}

bool EnvLanes8::IsSteady() const { return resting_ ? restSteady_ : std::ranges::all_of(lanes_, &AdsrStages::IsSteady); }

// Each lane's stepping reads nothing but its own members, so equal bytes step alike. Bytes that differ only in
// padding or in a shape never given make the two look different, which costs only the saving.
bool EnvLanes8::RunsAs(const EnvLanes8& other) const {
  if (resting_ || other.resting_) return false;
  if (std::ranges::count_if(lanes_, &AdsrStages::IsResting) > kLanes - kFewestMovingLanesToShare) return false;
  return std::memcmp(lanes_.data(), other.lanes_.data(), sizeof(lanes_)) == 0;
}

void EnvLanes8::TakeRunOf(const EnvLanes8& other) {
  lanes_ = other.lanes_;
  resting_ = other.resting_;
  restSteady_ = other.restSteady_;
  restLevels_ = other.restLevels_;
}

Float8 EnvLanes8::Levels() const {
  Float8 levels{};
  for (int i = 0; i < kLanes; ++i) levels[i] = lanes_[i].Level();
  return levels;
}

void EnvLanes8::RenderSegments(Float8* out, int samples) const {
  Float8 from{}, to{}, start{}, step{}, curvature{}, sustain{}, sustainTarget{};
  unsigned easedBits = 0;
  for (int i = 0; i < kLanes; ++i) {
    const AdsrSegment& segment = lanes_[i].Segment();
    from[i] = segment.from;
    to[i] = segment.to;
    start[i] = static_cast<float>(lanes_[i].Position());
    step[i] = static_cast<float>(segment.step);
    curvature[i] = segment.curvature;
    easedBits |= static_cast<unsigned>(segment.eased) << i;
    sustain[i] = lanes_[i].Sustain();
    sustainTarget[i] = lanes_[i].Shape().sustain;
  }
  const Mask8 fromSustain = from == AdsrSegment::kSustain, toSustain = to == AdsrSegment::kSustain;
  const Mask8 eased = Mask8::FromBits(easedBits);
  const bool anyCurved = Any(Abs(curvature) >= kStraightCurvature);
  const float glide = lanes_[0].GlideCoefficient();

  for (int n = 0; n < samples; ++n) {
    sustain = Lerp(sustain, sustainTarget, glide);
    Float8 progress = start + step * static_cast<float>(n + 1);
    if (anyCurved) progress = ExpCurve(progress, curvature);
    if (easedBits) progress = Select(eased, SmoothStep(progress), progress);
    out[n] = Lerp(Select(fromSustain, sustain, from), Select(toSustain, sustain, to), Clamp01(progress));
  }
}

}  // namespace kvnode
