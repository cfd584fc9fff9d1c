#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "dsp/xorshift.h"
#include "model/shapes/lfo_shape.h"

namespace kvnode {

/// A low-frequency oscillator: nine shapes, a start delay with fade-in, a one-shot mode and a lock to the transport.
/// Phases are in cycles. The output is -1..1, or 0..1 when unipolar, times the depth.
class Lfo {
 public:
  static constexpr uint32_t kDefaultSeed = 0xA25D1337;
  static constexpr int32_t kNoCycle = std::numeric_limits<int32_t>::min();

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);
  /// The random shapes draw from `own` while the LFO runs free, and from `shared` while it is locked, so that every
  /// voice agrees with the global LFO then.
  void SetSeeds(uint32_t own, uint32_t shared);

  // The thread that renders its owner. The settings survive `Reset`; a value that is not finite counts as 0.
  void Reset();
  void SetShape(LfoShape shape) { shape_ = shape; }
  /// The table and steps of the "Custom" and "Step" shapes. Not owned: it must last until it is replaced.
  void SetUserShape(const LfoUserShape* shape) { user_ = shape; }
  void SetRate(float hz);
  void SetDepth(float depth);
  /// Added to the phase when the shape is read, except in one-shot mode.
  void SetPhaseOffset(float cycles);
  void SetDelay(float seconds);
  void SetFadeIn(float seconds);
  /// Stops at the end of the cycle and holds its value.
  void SetOneShot(bool on);
  void SetUnipolar(bool on) { unipolar_ = on; }
  /// Whether it follows the transport; `SyncToPosition` also turns this on.
  void SetLocked(bool locked) { locked_ = locked; }

  /// Moves the phase and nothing else.
  void SetPhase(double cycles);
  /// Moves the phase on by any distance, into the cycles it passes and their random values, as running would; the
  /// delay, the fade-in and the glides stand still.
  void Skip(double cycles) {
    if (cycles > 0) MovePhase(cycles);
  }
  /// A retrigger: starts at this phase with a new random value, and runs the delay and fade-in again.
  void Restart(double startPhase);
  /// Runs the delay and fade-in again from where the phase is.
  void RestartOnset();
  /// Locks to a place in cycle `cycle` (or `kNoCycle`) of the transport. When a change of `cyclesPerSample` (negative:
  /// the LFO's own) makes the phase jump, the jump is hidden by a 5 ms crossfade.
  void SyncToPosition(double phase, int32_t cycle, double cyclesPerSample);

  /// One sample: the value at the phase before it moves.
  float Tick();
  /// Many samples at the cost of one: the value at the phase after it has moved.
  float AdvanceBlock(int samples);
  /// The value `offset` cycles away from the phase, which stays. `side` (0 or 1) names the memory in which the smooth
  /// random shape glides, by `samples` with each call.
  float EvaluateAtOffset(float offset, int side, int samples = 1);
  /// The bare shape, -1..1, at `phase` (0..1). The random shapes give their present value.
  float Shape(float phase) const;

  double Phase() const { return phase_; }
  double CyclesPerSample() const { return increment_; }
  float Depth() const { return depth_; }
  /// The last value, before the gain of delay and fade-in.
  float Output() const { return output_; }
  /// 0 during the delay, then rising to 1.
  float DelayFadeGain() const;
  /// The phase at which the shape is read.
  float PhaseWithOffset() const;

 private:
  friend class LfoLanes8;

  bool InDelay() const { return delaySamples_ > age_; }
  bool IsRandom() const { return shape_ == LfoShape::SampleAndHold || shape_ == LfoShape::SmoothRandom; }
  float WithPolarity(float value) const { return unipolar_ ? value * 0.5f + 0.5f : value; }
  float ValueAt(float phase) const;
  float RandomAtOffset(float offset, int side, int samples);
  float DrawForCycle(int32_t cycle) const;
  float Glided(float value, float target, int samples) const;
  float Emit(int samples);
  void MovePhase(double cycles);
  /// 0..2 cycles.
  double UnwrappedPhaseWithOffset() const;

  double sampleRate_ = 44100;
  float glide_ = 0.005f;
  float shortFadeSamples_ = 240;

  LfoShape shape_ = LfoShape::Sine;
  const LfoUserShape* user_ = nullptr;
  float rateHz_ = 1;
  double increment_ = 1 / sampleRate_;
  float depth_ = 1;
  float phaseOffset_ = 0;
  float delaySamples_ = 0;
  float fadeSamples_ = 0;
  bool oneShot_ = false;
  bool unipolar_ = false;
  bool locked_ = false;

  double phase_ = 0;  ///< Exactly 1 once a one-shot has ended.
  double age_ = 0;    ///< Samples since the start, for the delay and fade-in.
  float value_ = 0;   ///< The last value before the crossfade and the depth.
  float output_ = 0;

  uint32_t seed_ = kDefaultSeed;
  uint32_t sharedSeed_ = kDefaultSeed;
  Xorshift32 restartRandom_{kDefaultSeed};
  int32_t cycle_ = kNoCycle;
  bool cycleIsSynced_ = false;
  float cycleValue_ = 0;
  float glidedValue_ = 0;
  std::array<float, 2> sideValue_{};

  double syncIncrement_ = -1;  ///< Negative before the first `SyncToPosition`.
  float jumpWeight_ = 0;
  float jumpValue_ = 0;
  float jumpPhase_ = 0;
};

/// The time constant in seconds, from 1 ms to 16 s, that an LFO's "Smooth" amount (0..1) stands for.
float UnitToFreqRatio(float amount);

/// The one-pole coefficient with which that amount smooths an output over `samples`; exactly 1 for no smoothing.
float LfoSmoothCoefficient(float amount, double sampleRate, int samples);

}  // namespace kvnode
