#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "engine/core/sub_block.h"
#include "engine/modulation/adsr_shape.h"
#include "engine/sampler/sampler_context.h"

namespace kvnode {

/// The coefficient of a one-pole step that covers in one sample at a new rate what `coefficient` covered at the old
/// one; `ratio` is the old rate over the new.
float RescaleOnePole(float coefficient, float ratio);

/// The envelope of a zone: delay, attack, hold, decay, sustain and release, with exponential stages. Audio thread.
class OnePoleEnvelope {
 public:
  static constexpr float kSilentLevel = 1e-4f;

  struct Shape {
    int delaySamples = 0, holdSamples = 0;
    float attack = 1, decay = 1, release = 1;  ///< Coefficients.
    float sustain = 1;
  };

  /// For a filter or pitch envelope.
  static Shape ShapeOf(const ZoneEnvelope& envelope, const SamplerContext& context);

  void Start(const Shape& shape);
  void Reset() { *this = {}; }
  void Release() {
    if (stage_ != EnvStage::Idle) stage_ = EnvStage::Release;
  }
  void SetRelease(float coefficient) { shape_.release = coefficient; }
  /// Goes on at another sample rate, with the same times: `ratio` is the old rate over the new one.
  void Rescale(float ratio);

  /// A level for each sample, moving on by as many.
  void Render(std::span<float> levels);
  void Advance(int samples);
  EnvStage Stage() const { return stage_; }
  float Level() const { return level_; }
  /// In a sustain it has reached, to the bit, and above silence: its level stands until a release or a new start.
  bool Stands() const { return stage_ == EnvStage::Sustain && Holds() && !(level_ < kSilentLevel); }
  /// In the same state as `other`, to the bit: the two render the same levels.
  bool SameAs(const OnePoleEnvelope& other) const;
  /// Its level stands, to the bit, until a release or a new start.
  bool Holds() const {
    return stage_ == EnvStage::Idle ||
           (stage_ == EnvStage::Sustain &&
            std::bit_cast<std::uint32_t>(level_) == std::bit_cast<std::uint32_t>(shape_.sustain));
  }

 private:
  /// Defined where `Render` and `Advance` are, into which it is inlined.
  inline float Tick();
  /// Renders from `i` while the stage holds, or one sample; returns where it stopped.
  std::size_t RenderStage(std::span<float> levels, std::size_t i);
  std::size_t EndStage(std::span<float> levels, std::size_t i, float before);
  void EndHold() { stage_ = shape_.sustain >= kPeakLevel ? EnvStage::Sustain : EnvStage::Decay; }

  static constexpr float kPeakLevel = 0.999f;

  Shape shape_;  ///< Its delay and hold count down.
  EnvStage stage_ = EnvStage::Idle;
  float level_ = 0;
};

/// The levels that an envelope rendered last, with its state before and after. Another envelope in the state that
/// one was in renders the same levels to the bit, and takes them from here: the voices of a chord that start together
/// step through their attacks alike. Audio thread.
class OnePoleEcho {
 public:
  void Render(OnePoleEnvelope& envelope, std::span<float> levels);

 private:
  static constexpr std::size_t kNone = SIZE_MAX;

  OnePoleEnvelope before_, after_;
  std::size_t frames_ = kNone;
  std::array<float, kMaxSubBlock> levels_;
};

}  // namespace kvnode
