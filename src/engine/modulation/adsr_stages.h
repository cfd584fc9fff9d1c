#pragma once

#include <optional>
#include <type_traits>

#include "engine/modulation/adsr_shape.h"

namespace kvnode {

/// The stretch of an envelope that is running: its level goes from `from` to `to` as its position goes from 0 to 1.
struct AdsrSegment {
  /// In place of a level: whatever the sustain level is at that sample, as it may be gliding.
  static constexpr float kSustain = -1;

  float from = 0;
  float to = 0;
  double step = 0;      ///< Position per sample; 0 for a stretch without an end.
  double end = 1;       ///< The position at which the next stage takes over.
  float curvature = 0;  ///< Of the curve law; 0 is straight.
  bool eased = false;   ///< Follows a smoothstep instead.
};

/// One run through the stages of an envelope: what `AdsrEnv` has once and `EnvLanes8` has for each lane. The sustain
/// level and the curves glide to new settings over 20 ms. Audio thread.
class AdsrStages {
 public:
  void Prepare(double sampleRate);
  /// Idle and silent; the settings stay.
  void Clear();

  void SetShape(const AdsrShape& shape);
  /// A factor on the speed of every stage, limited to 1/48..48.
  void SetSpeed(float speed);
  /// Ends the glides at their targets.
  void Settle();

  /// A soft trigger of a sounding envelope attacks from its level; any other starts from 0, with the delay.
  void Trigger(bool hard);
  /// Makes a coming or running attack last at least 2 ms, so that it does not click on a sounding voice.
  void DeclickAttack();
  void Release();
  /// A smooth fade in place of the release stage.
  void ReleaseOver(float seconds);

  /// Moves on by any number of samples at little cost, and returns the level at the last of them.
  float Advance(int samples) { return resting_ || samples <= 0 ? level_ : Step(samples); }
  /// `Advance` changes nothing until something else moves it.
  bool IsResting() const { return resting_; }

  /// Every byte is that of `other`, so every member holds the same bits and the same calls take both to the same
  /// place. Padding that differs only makes the answer a false no.
  bool HoldsTheBytesOf(const AdsrStages& other) const;

  const AdsrShape& Shape() const { return shape_; }
  EnvStage Stage() const { return stage_; }
  float Level() const { return level_; }
  /// How far the stage has come, 0..1.
  float Progress() const;
  /// The level stays as it is until a setting or a note changes.
  bool IsSteady() const { return stage_ == EnvStage::Idle || (stage_ == EnvStage::Sustain && SustainIsSettled()); }

  // For rendering several envelopes side by side.
  const AdsrSegment& Segment() const { return segment_; }
  double Position() const { return position_; }
  float Sustain() const { return sustain_; }
  float GlideCoefficient() const { return glide_; }
  /// How many of the next `limit` samples `Segment()` describes; the sample after them needs `Advance(1)`.
  int SamplesInSegment(int limit) const;

 private:
  struct Curvatures {
    float attack = 0, decay = 0, release = 0;
    bool operator==(const Curvatures&) const = default;
  };

  static constexpr float kCurvaturePerCurve = 20;

  bool SustainIsSettled() const { return sustain_ == shape_.sustain; }
  Curvatures CurveTargets() const {
    return {shape_.attackCurve * kCurvaturePerCurve, -shape_.decayCurve * kCurvaturePerCurve,
            -shape_.releaseCurve * kCurvaturePerCurve};
  }
  float Step(int samples);
  /// A sustain or idle stage moves nothing once its glides have ended and its level was taken: stepping through it
  /// would only work out the same level again.
  bool RestsSettled() const {
    return segment_.step == 0 && !isFresh_ && SustainIsSettled() &&
           level_ == (stage_ == EnvStage::Sustain ? sustain_ : 0) && curves_ == CurveTargets();
  }
  void Glide(int samples);
  int SamplesBeforeEnd(int limit) const;
  double Samples(float seconds) const { return seconds * sampleRate_ / speed_; }
  double RampStep(float seconds) const { return 1 / std::max(1.0, Samples(seconds)); }
  double WaitStep(float seconds) const;
  bool Lasts(float seconds) const { return Samples(seconds) >= 0.5; }

  void Enter(EnvStage stage, double position = 0);
  void EnterAttackFrom(float level);
  void EnterDecayFrom(float level);
  void FinishStage();
  void FinishDecay();
  AdsrSegment DescribeStage() const;
  void UpdateSegment();
  float SegmentLevel() const;

  double sampleRate_ = 44100;
  float glide_ = 1;
  AdsrShape shape_;
  /// The shape last asked for, before limiting: asked again, it changes nothing.
  std::optional<AdsrShape> asked_;
  float speed_ = 1;
  float sustain_ = shape_.sustain;
  Curvatures curves_;

  EnvStage stage_ = EnvStage::Idle;
  AdsrSegment segment_;
  double position_ = 0;
  float level_ = 0;
  float peak_ = 1;        ///< Where the attack ends: below 1 in a partial loop.
  float fallStart_ = 1;   ///< The level from which the decay or the release falls.
  bool looping_ = false;  ///< The delay is that of a loop, and holds the sustain level.
  bool declick_ = false;
  bool isFresh_ = false;  ///< Started from silence: the settings found at the first sample apply without a glide.
  double fadeStep_ = 0;   ///< Above 0 during `ReleaseOver`.
  /// The last step left it `RestsSettled`, and nothing has changed since: every change of stage, shape, speed or
  /// glide goes through `UpdateSegment`.
  bool resting_ = false;
};

static_assert(std::is_trivially_copyable_v<AdsrStages>);

/// The same bits in every field; padding is not compared.
bool SameBits(const AdsrShape& a, const AdsrShape& b);

}  // namespace kvnode
