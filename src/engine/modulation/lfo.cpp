#include "engine/modulation/lfo.h"

#include "dsp/one_pole.h"
#include "engine/modulation/lfo_waves.h"

namespace kvnode {
namespace {

/// The glide of the smooth random shape, the crossfade over a jump, and the fade-in after a delay that has none.
constexpr double kShortFadeSeconds = 0.005;
constexpr float kNoSmoothing = 1e-4f;

double Wrap(double cycles) {
  const double fraction = cycles - std::floor(cycles);
  return fraction < 1 ? fraction : 0;
}

float FiniteAndPositive(float value) { return Max(FiniteOrZero(value), 0); }

int32_t AddCycles(int32_t cycle, double count) {
  return static_cast<int32_t>(static_cast<uint32_t>(cycle) + static_cast<uint32_t>(static_cast<int64_t>(count)));
}

}  // namespace

void Lfo::Prepare(double sampleRate) {
  sampleRate_ = std::max(sampleRate, 1.0);
  glide_ = OnePoleCoefficient(kShortFadeSeconds, sampleRate_);
  shortFadeSamples_ = static_cast<float>(std::max(1.0, kShortFadeSeconds * sampleRate_));
  SetRate(rateHz_);
}

void Lfo::SetSeeds(uint32_t own, uint32_t shared) {
  seed_ = restartRandom_.state = own;
  sharedSeed_ = shared;
}

void Lfo::Reset() {
  phase_ = age_ = 0;
  value_ = output_ = 0;
  restartRandom_.state = seed_;
  cycle_ = kNoCycle;
  cycleIsSynced_ = false;
  cycleValue_ = glidedValue_ = 0;
  sideValue_ = {};
  syncIncrement_ = -1;
  jumpWeight_ = 0;
}

void Lfo::SetRate(float hz) {
  rateHz_ = FiniteAndPositive(hz);
  increment_ = rateHz_ / sampleRate_;
}

void Lfo::SetDepth(float depth) { depth_ = FiniteOrZero(depth); }

void Lfo::SetPhaseOffset(float cycles) { phaseOffset_ = static_cast<float>(Wrap(cycles)); }

void Lfo::SetDelay(float seconds) { delaySamples_ = static_cast<float>(FiniteAndPositive(seconds) * sampleRate_); }

void Lfo::SetFadeIn(float seconds) { fadeSamples_ = static_cast<float>(FiniteAndPositive(seconds) * sampleRate_); }

void Lfo::SetOneShot(bool on) { oneShot_ = on; }

void Lfo::SetPhase(double cycles) { phase_ = Wrap(cycles); }

void Lfo::Restart(double startPhase) {
  SetPhase(startPhase);
  RestartOnset();
  if (IsRandom()) cycleValue_ = restartRandom_.NextBipolar();
  cycleIsSynced_ = false;
  syncIncrement_ = -1;
  jumpWeight_ = 0;
}

void Lfo::RestartOnset() { age_ = 0; }

void Lfo::SyncToPosition(double phase, int32_t cycle, double cyclesPerSample) {
  constexpr double kSmallestJump = 1e-4, kJumpInSamples = 4;
  if (!(cyclesPerSample >= 0)) cyclesPerSample = increment_;
  const double forward = Wrap(phase - phase_);
  const bool jumps = std::min(forward, 1 - forward) > std::max(kJumpInSamples * cyclesPerSample, kSmallestJump);
  if (jumps && syncIncrement_ >= 0 && syncIncrement_ != cyclesPerSample) {
    jumpValue_ = value_;
    jumpPhase_ = PhaseWithOffset();
    jumpWeight_ = 1;
  }
  locked_ = true;
  syncIncrement_ = cyclesPerSample;
  SetPhase(phase);

  if (cycle == kNoCycle) return;
  // The transport counts the cycles of the phase; the random values belong to those of the phase with its offset.
  cycle = AddCycles(cycle, std::floor(UnwrappedPhaseWithOffset()));
  cycleValue_ = DrawForCycle(cycle);
  // One cycle back is only this LFO having wrapped a moment before the transport, and must not cut the glide short.
  const bool continues = cycleIsSynced_ && (cycle >= cycle_ || !jumps);
  if (!continues) sideValue_.fill(glidedValue_ = cycleValue_);
  cycle_ = cycle;
  cycleIsSynced_ = true;
}

float Lfo::Tick() {
  const bool delayed = InDelay();
  const float gain = DelayFadeGain();
  age_ += 1;
  if (delayed) return output_ = 0;
  const float value = Emit(1);
  MovePhase(increment_);
  return value * gain;
}

// The phase moves only by the samples after the end of a delay, so that it stands where as many `Tick`s would have
// taken it, whatever the size of the blocks.
float Lfo::AdvanceBlock(int samples) {
  if (samples < 1) return output_ * DelayFadeGain();
  const double delayLeft = std::clamp(std::ceil(delaySamples_ - age_), 0.0, static_cast<double>(samples));
  const int running = samples - static_cast<int>(delayLeft);
  const float gain = DelayFadeGain();
  age_ += samples;
  if (running == 0) return output_ = 0;
  MovePhase(increment_ * running);
  return Emit(running) * gain;
}

float Lfo::EvaluateAtOffset(float offset, int side, int samples) {
  const bool ended = oneShot_ && phase_ >= 1;
  const auto shifted = [&](float phase) { return ended ? 1.0f : Fraction(phase + offset); };
  float value = IsRandom() ? WithPolarity(RandomAtOffset(ended ? 0 : offset, side, samples))
                           : ValueAt(shifted(PhaseWithOffset()));
  // A random shape fades from the value that it had at the jump, as `Tick` does.
  if (jumpWeight_ > 0) value = Lerp(value, IsRandom() ? jumpValue_ : ValueAt(shifted(jumpPhase_)), jumpWeight_);
  return value * depth_ * DelayFadeGain();
}

float Lfo::Shape(float phase) const {
  switch (shape_) {
    case LfoShape::SampleAndHold: return cycleValue_;
    case LfoShape::SmoothRandom: return glidedValue_;
    case LfoShape::UserTable: return user_ ? ReadLfoTable(user_->table, phase) : 0;
    case LfoShape::StepSequence: return user_ ? StepSeqValueAt(user_->table, user_->steps, phase, false) : 0;
    default: return FixedLfoWave(shape_, phase);
  }
}

float Lfo::DelayFadeGain() const {
  if (InDelay()) return 0;
  const float fade = fadeSamples_ > 0 ? fadeSamples_ : delaySamples_ > 0 ? shortFadeSamples_ : 0;
  const double elapsed = age_ - delaySamples_;
  return fade > elapsed ? static_cast<float>(elapsed / fade) : 1;
}

float Lfo::PhaseWithOffset() const { return static_cast<float>(oneShot_ ? phase_ : Wrap(phase_ + phaseOffset_)); }

double Lfo::UnwrappedPhaseWithOffset() const { return oneShot_ ? phase_ : phase_ + phaseOffset_; }

/// A silent step gives 0 in either polarity.
float Lfo::ValueAt(float phase) const {
  if (shape_ == LfoShape::StepSequence && user_ && user_->steps.IsOffAt(phase)) return 0;
  return WithPolarity(Shape(phase));
}

/// The offset may reach into the next or the last cycle, which has a random value of its own. Each side glides to its
/// target by the law and the time of the centre's glide, also across a change of cycle, so it never steps.
float Lfo::RandomAtOffset(float offset, int side, int samples) {
  if (offset == 0) return sideValue_[side] = Shape(0);
  const double read = UnwrappedPhaseWithOffset();
  const double cyclesAway = cycle_ == kNoCycle ? 0 : std::floor(read + offset) - std::floor(read);
  const float target = cyclesAway == 0 ? cycleValue_ : DrawForCycle(AddCycles(cycle_, cyclesAway));
  if (shape_ == LfoShape::SampleAndHold) return target;
  return sideValue_[side] = Glided(sideValue_[side], target, samples);
}

float Lfo::DrawForCycle(int32_t cycle) const {
  const uint32_t hash = (locked_ ? sharedSeed_ : seed_) - static_cast<uint32_t>(cycle) * 0x61C8864Fu;
  return static_cast<float>(static_cast<int32_t>(MixBits(hash))) * 0x1p-31f;
}

float Lfo::Glided(float value, float target, int samples) const {
  const float kept = samples == 1 ? 1 - glide_ : std::pow(1 - glide_, static_cast<float>(samples));
  return target + (value - target) * kept;
}

/// The value at the present phase times the depth, with the glide and the crossfade moved on by `samples`.
float Lfo::Emit(int samples) {
  if (shape_ == LfoShape::SmoothRandom) glidedValue_ = Glided(glidedValue_, cycleValue_, samples);
  value_ = ValueAt(PhaseWithOffset());
  output_ = Lerp(value_, jumpValue_, jumpWeight_) * depth_;
  if (jumpWeight_ > 0) jumpWeight_ = Max(jumpWeight_ - samples / shortFadeSamples_, 0);
  return output_;
}

// A random shape steps where the phase that it is read at, the phase with its offset, begins a cycle. A new offset
// moves that place without a draw of its own, so turning the offset knob never makes a step.
void Lfo::MovePhase(double cycles) {
  const double before = UnwrappedPhaseWithOffset();
  phase_ += cycles;
  if (phase_ >= 1 && oneShot_) {
    phase_ = 1;
    return;
  }
  if (const double passed = std::floor(before + cycles) - std::floor(before); passed > 0) {
    cycle_ = AddCycles(cycle_, std::min(passed, 1e9));
    cycleValue_ = DrawForCycle(cycle_);
  }
  if (phase_ >= 1) phase_ = Wrap(phase_);
}

float UnitToFreqRatio(float amount) { return std::exp2(14 * Clamp01(amount) - 10); }

// In double precision: for the long times, 1 - exp in single precision would keep only two or three digits.
float LfoSmoothCoefficient(float amount, double sampleRate, int samples) {
  return amount > kNoSmoothing ? OnePoleCoefficient(UnitToFreqRatio(amount), sampleRate / samples) : 1;
}

}  // namespace kvnode
