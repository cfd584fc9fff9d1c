/*
 * Runs one envelope as a chain of segments, each with start and end levels, a step per sample and
 * a curvature. Stage changes and changed settings rebuild the segment; `Step` moves a position
 * through it in strides, gliding sustain and curvatures on the way, and `FinishStage` picks the
 * next stage at its end. Within a stage the level is worked out only at the last sample asked for.
 * Once nothing moves, the envelope rests and advancing returns the stored level.
 */
#include "engine/modulation/adsr_stages.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "dsp/one_pole.h"
#include "engine/modulation/exp_curve.h"

namespace kvnode {
namespace {

constexpr float kShortestRampSeconds = 0.0005f;
constexpr float kLongestSeconds = 1e6f;
constexpr double kGlideSeconds = 0.02;
constexpr double kDeclickSeconds = 0.002;
/// Above this level a retrigger continues from it.
constexpr float kSoundingLevel = 0.001f;
/// A sustain below this level ends the envelope, and a release starts from at least it.
constexpr float kFaintLevel = 1e-4f;
constexpr float kSilentLevel = 1e-5f;
constexpr float kNoLoopAmount = 0.001f;
/// Keeps rounding in the sum of the steps from adding a sample to a stage.
constexpr double kEndTolerance = 1e-9;

const struct {
  float AdsrShape::*field;
  float low, high;
} kLimits[] = {
    {&AdsrShape::delaySeconds, 0, kLongestSeconds},
    {&AdsrShape::attackSeconds, kShortestRampSeconds, kLongestSeconds},
    {&AdsrShape::holdSeconds, 0, kLongestSeconds},
    {&AdsrShape::decaySeconds, kShortestRampSeconds, kLongestSeconds},
    {&AdsrShape::sustain, 0, 1},
    {&AdsrShape::releaseSeconds, kShortestRampSeconds, kLongestSeconds},
    {&AdsrShape::attackCurve, -1, 1},
    {&AdsrShape::decayCurve, -1, 1},
    {&AdsrShape::releaseCurve, -1, 1},
    {&AdsrShape::loopAmount, 0, 1},
};

/// A glide ends when it is close, or when a float can no longer resolve its step.
float Approach(float value, float target, float share, float closeEnough) {
  const float next = Lerp(value, target, share);
  return next == value || Abs(target - next) < closeEnough ? target : next;
}

}  // namespace

bool SameBits(const AdsrShape& a, const AdsrShape& b) {
  // The nine times, levels and curves lie one after another before `loop`.
  constexpr std::size_t kLeadingFloats = offsetof(AdsrShape, loop);
  static_assert(kLeadingFloats == 9 * sizeof(float) && sizeof(AdsrShape) == 11 * sizeof(float));
  // Unlike `==`, this tells 0 from -0 and matches a NaN with the same bits. `loop` is compared by
  // itself to leave out the padding after it.
  return std::memcmp(&a, &b, kLeadingFloats) == 0 && a.loop == b.loop &&
         std::bit_cast<std::uint32_t>(a.loopAmount) == std::bit_cast<std::uint32_t>(b.loopAmount);
}

bool AdsrStages::HoldsTheBytesOf(const AdsrStages& other) const {
  return std::memcmp(this, &other, sizeof(AdsrStages)) == 0;
}

void AdsrStages::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  glide_ = OnePoleCoefficient(kGlideSeconds, std::max(sampleRate, 8000.0));
  UpdateSegment();
}

void AdsrStages::Clear() {
  level_ = 0;
  Enter(EnvStage::Idle);
}

void AdsrStages::SetShape(const AdsrShape& shape) {
  if (asked_ == shape) return;
  asked_ = shape;
  AdsrShape limited = shape;
  for (const auto& [field, low, high] : kLimits)
    limited.*field = IsFinite(shape.*field) ? Clamp(shape.*field, low, high) : shape_.*field;
  // A request that differs only beyond the limits, such as a sustain of 1.5 after one of 2, stops
  // here and does not wake a resting envelope.
  if (limited == shape_) return;
  shape_ = limited;
  // The position stays, so a new time changes only the pace: a decay that is halfway remains
  // halfway.
  UpdateSegment();
}

void AdsrStages::SetSpeed(float speed) {
  speed = ClampTimeScale(speed);
  if (speed == speed_) return;
  speed_ = speed;
  UpdateSegment();
}

void AdsrStages::Settle() {
  sustain_ = shape_.sustain;
  curves_ = CurveTargets();
  UpdateSegment();
}

void AdsrStages::Trigger(bool hard) {
  peak_ = 1;
  looping_ = declick_ = false;
  fadeStep_ = 0;
  if (!hard && level_ > kSoundingLevel) return EnterAttackFrom(level_);
  level_ = 0;
  Enter(Lasts(shape_.delaySeconds) ? EnvStage::Delay : EnvStage::Attack);
  // The first `Step` settles sustain and curves, so settings that arrive between the trigger and
  // that sample do not glide.
  isFresh_ = true;
}

void AdsrStages::DeclickAttack() {
  if (stage_ != EnvStage::Delay && stage_ != EnvStage::Attack) return;
  // `Trigger` clears this flag, so the call has to follow it; the flag lapses when the attack
  // ends.
  declick_ = true;
  UpdateSegment();
}

void AdsrStages::Release() {
  if (stage_ == EnvStage::Idle) return;
  if (level_ <= kSilentLevel) return Clear();
  fallStart_ = Max(level_, kFaintLevel);
  Enter(EnvStage::Release);
}

void AdsrStages::ReleaseOver(float seconds) {
  // Set before `Release`, which builds the segment from it. The speed factor plays no part: 0.01 s
  // at 48 kHz takes 480 samples at any key tracking.
  fadeStep_ = 1 / std::max(1.0, seconds * sampleRate_);
  Release();
}

float AdsrStages::Step(int samples) {
  if (std::exchange(isFresh_, false)) Settle();
  while (samples > 0) {
    // When the very next sample ends the stage, `SamplesBeforeEnd` gives 0; the minimum of 1 takes
    // that sample, so the loop always moves on.
    const int run = std::max(1, SamplesBeforeEnd(samples));
    samples -= run;
    Glide(run);
    position_ += segment_.step * run;
    if (position_ >= segment_.end - kEndTolerance) {
      // This sets the level itself, so the sample that ends an attack lands exactly on the peak.
      FinishStage();
    } else if (samples == 0) {
      level_ = SegmentLevel();
    }
  }
  resting_ = RestsSettled();
  return level_;
}

float AdsrStages::Progress() const { return stage_ == EnvStage::Sustain ? 1 : static_cast<float>(Clamp01(position_)); }

int AdsrStages::SamplesInSegment(int limit) const {
  // The segment holds one fixed curvature, so while the curves glide a caller has to go sample by
  // sample. A stage with step 0 does not use them.
  const bool curveMoves = segment_.step > 0 && curves_ != CurveTargets();
  return isFresh_ || curveMoves ? 0 : SamplesBeforeEnd(limit);
}

void AdsrStages::Glide(int samples) {
  constexpr float kCloseLevel = 1e-6f, kCloseCurvature = 0.001f;
  const Curvatures targets = CurveTargets();
  if (SustainIsSettled() && curves_ == targets) return;
  // One stride equals that many single glide steps: a coefficient of 0.5 over 3 samples covers 1 -
  // 0.5^3 = 0.875 of the distance.
  const float share = samples == 1 ? glide_ : static_cast<float>(1 - std::pow(1.0 - glide_, samples));
  sustain_ = Approach(sustain_, shape_.sustain, share, kCloseLevel);
  if (curves_ == targets) return;
  curves_ = {Approach(curves_.attack, targets.attack, share, kCloseCurvature),
             Approach(curves_.decay, targets.decay, share, kCloseCurvature),
             Approach(curves_.release, targets.release, share, kCloseCurvature)};
  // The segment holds a copy of the curvature but looks sustain up through `kSustain`, so a glide
  // of sustain alone needs no rebuild.
  UpdateSegment();
}

int AdsrStages::SamplesBeforeEnd(int limit) const {
  const double remaining = segment_.end - kEndTolerance - position_;
  // This also catches step 0, which would otherwise divide by zero below.
  if (segment_.step * limit < remaining) return limit;
  // Leaves out the sample that ends the stage: from position 0 with a step of 0.25 the answer is
  // 3, and the fourth sample ends it.
  return static_cast<int>(std::clamp(std::ceil(remaining / segment_.step) - 1, 0.0, static_cast<double>(limit)));
}

// Waits last whole samples, where ramps keep the fraction: 10.4 samples become 10, while a ramp of
// 10.4 ends on its 11th.
double AdsrStages::WaitStep(float seconds) const { return 1 / std::max(1.0, std::round(Samples(seconds))); }

void AdsrStages::Enter(EnvStage stage, double position) {
  stage_ = stage;
  position_ = position;
  UpdateSegment();
}

// Starts where the attack curve passes this level, so the level does not jump; a straight attack
// from 0.5 takes half its time.
void AdsrStages::EnterAttackFrom(float level) { Enter(EnvStage::Attack, CurvePhaseForLevel(level, curves_.attack)); }

/// Joins the full decay at the point where it passes this level. With the sustain at full level the decay still
/// runs its time, holding that level, which sounds the same as going on to the sustain at once.
void AdsrStages::EnterDecayFrom(float level) {
  fallStart_ = level < sustain_ ? level : 1;
  const bool partial = level >= sustain_ && level < 1;
  // With sustain 0.5 and level 0.75, (1 - 0.75) / (1 - 0.5) = 0.5 of the fall is already done.
  // `partial` implies a sustain below 1, so the divisor is not 0.
  Enter(EnvStage::Decay, partial ? CurvePhaseForLevel((1 - level) / (1 - sustain_), curves_.decay) : 0);
}

void AdsrStages::FinishStage() {
  switch (stage_) {
    case EnvStage::Delay: level_ = looping_ ? sustain_ : 0; return EnterAttackFrom(level_);
    case EnvStage::Attack:
      level_ = peak_;
      declick_ = false;
      return Lasts(shape_.holdSeconds) ? Enter(EnvStage::Hold) : EnterDecayFrom(peak_);
    case EnvStage::Hold: return EnterDecayFrom(peak_);
    case EnvStage::Decay: return FinishDecay();
    default: return Clear();
  }
}

void AdsrStages::FinishDecay() {
  level_ = sustain_;
  if (shape_.loop && shape_.loopAmount > kNoLoopAmount) {
    looping_ = true;
    // A sustain of 0.5 with an amount of 0.5 gives a peak of 0.75.
    peak_ = shape_.loopAmount > 1 - kNoLoopAmount ? 1 : Lerp(sustain_, 1, shape_.loopAmount);
    return Lasts(shape_.delaySeconds) ? Enter(EnvStage::Delay) : EnterAttackFrom(sustain_);
  }
  // The loop is checked first, so a looping envelope with sustain 0 keeps running; without a loop
  // it goes idle here, with no release needed.
  return sustain_ < kFaintLevel ? Clear() : Enter(EnvStage::Sustain);
}

AdsrSegment AdsrStages::DescribeStage() const {
  constexpr float kSustain = AdsrSegment::kSustain;
  switch (stage_) {
    case EnvStage::Delay: {
      const float level = looping_ ? kSustain : 0;
      return {.from = level, .to = level, .step = WaitStep(shape_.delaySeconds)};
    }
    case EnvStage::Attack: {
      // At 48 kHz the 2 ms floor is 96 samples, whatever the speed factor. Without declicking, 1
      // limits nothing, as no ramp step exceeds it.
      const double fastest = declick_ ? 1 / std::max(1.0, kDeclickSeconds * sampleRate_) : 1;
      // A partial loop follows the full rise to 1 but stops where it passes the peak: a straight
      // curve with peak 0.75 ends at position 0.75.
      return {.to = 1,
              .step = std::min(RampStep(shape_.attackSeconds), fastest),
              .end = peak_ < 1 ? CurvePhaseForLevel(peak_, curves_.attack) : 1,
              .curvature = curves_.attack};
    }
    case EnvStage::Hold: return {.from = peak_, .to = peak_, .step = WaitStep(shape_.holdSeconds)};
    case EnvStage::Decay:
      return {.from = fallStart_, .to = kSustain, .step = RampStep(shape_.decaySeconds), .curvature = curves_.decay};
    case EnvStage::Sustain: return {.from = kSustain, .to = kSustain};
    case EnvStage::Release:
      if (fadeStep_ > 0) return {.from = fallStart_, .step = fadeStep_, .eased = true};
      return {.from = fallStart_, .step = RampStep(shape_.releaseSeconds), .curvature = curves_.release};
    default: return {};
  }
}

void AdsrStages::UpdateSegment() {
  segment_ = DescribeStage();
  resting_ = false;
}

float AdsrStages::SegmentLevel() const {
  // Resolved at each call, so the level follows a sustain that glides during the stage.
  const auto resolve = [&](float level) { return level == AdsrSegment::kSustain ? sustain_ : level; };
  float progress = static_cast<float>(position_);
  if (segment_.eased) progress = SmoothStep(progress);
  if (segment_.curvature != 0) progress = ExpCurve(progress, segment_.curvature);
  return Lerp(resolve(segment_.from), resolve(segment_.to), progress);
}

}  // namespace kvnode
