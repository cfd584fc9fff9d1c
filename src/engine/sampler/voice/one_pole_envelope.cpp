#include "engine/sampler/voice/one_pole_envelope.h"

#include <algorithm>
#include <cmath>

namespace kvnode {
namespace {

constexpr float kSustainReach = 0.001f;

}  // namespace

float RescaleOnePole(float coefficient, float ratio) {
  if (coefficient <= 0 || coefficient >= 1) return coefficient;
  return 1 - std::pow(1 - coefficient, ratio);
}

void OnePoleEnvelope::Rescale(float ratio) {
  for (float* coefficient : {&shape_.attack, &shape_.decay, &shape_.release})
    *coefficient = RescaleOnePole(*coefficient, ratio);
  for (int* samples : {&shape_.delaySamples, &shape_.holdSamples})
    *samples = static_cast<int>(std::lround(*samples / ratio));
}

OnePoleEnvelope::Shape OnePoleEnvelope::ShapeOf(const ZoneEnvelope& envelope, const SamplerContext& context) {
  const auto coefficient = [&](float ms) { return context.DecayCoefficient(ms >= 0 ? Max(ms, 0.5f) : 1); };
  return {.delaySamples = context.Samples(envelope.delayMs),
          .holdSamples = context.Samples(envelope.holdMs),
          .attack = coefficient(envelope.attackMs),
          .decay = coefficient(envelope.decayMs),
          .release = coefficient(envelope.releaseMs),
          .sustain = envelope.sustain >= 0 ? Min(envelope.sustain, 1) : 1};
}

void OnePoleEnvelope::Start(const Shape& shape) {
  shape_ = shape;
  stage_ = shape.delaySamples > 0 ? EnvStage::Delay : EnvStage::Attack;
  level_ = 0;
}

// Runs once a sample in the stages that move.
[[gnu::always_inline]] inline float OnePoleEnvelope::Tick() {
  // A slow stage stalls short of its target in single precision; it has arrived then.
  const float before = level_;
  switch (stage_) {
    case EnvStage::Idle: break;
    case EnvStage::Delay:
      if (--shape_.delaySamples <= 0) stage_ = EnvStage::Attack;
      break;
    case EnvStage::Attack:
      level_ += (1 - level_) * shape_.attack;
      if (level_ < kPeakLevel && level_ != before) break;
      level_ = 1;
      stage_ = EnvStage::Hold;
      if (shape_.holdSamples <= 0) EndHold();
      break;
    case EnvStage::Hold:
      if (--shape_.holdSamples <= 0) EndHold();
      break;
    case EnvStage::Decay:
      level_ += (shape_.sustain - level_) * shape_.decay;
      if (Abs(level_ - shape_.sustain) > kSustainReach && level_ != before) break;
      stage_ = EnvStage::Sustain;
      [[fallthrough]];
    case EnvStage::Sustain: level_ = shape_.sustain; break;
    case EnvStage::Release:
      // A release ends at -80 dB however briefly the note has sounded: holding that level on for a shortest note
      // would change nothing that is heard. A note let go before its first sample is kept to a shortest length
      // where it is released (`SamplerVoice::Release`).
      level_ -= level_ * shape_.release;
      if (level_ <= kSilentLevel || level_ == before) Reset();
      break;
  }
  return level_;
}

// The attack, decay and release each run in a loop of their own, with the level and the coefficient in registers,
// until the stage ends: the same steps as `Tick`, in the same order.
std::size_t OnePoleEnvelope::RenderStage(std::span<float> levels, std::size_t i) {
  float level = level_;
  const std::size_t frames = levels.size();
  switch (stage_) {
    case EnvStage::Attack:
      for (const float attack = shape_.attack; i < frames; ++i) {
        const float before = level;
        level += (1 - level) * attack;
        if (!(level < kPeakLevel && level != before)) return EndStage(levels, i, before);
        levels[i] = level;
      }
      break;
    case EnvStage::Decay:
      for (const float sustain = shape_.sustain, decay = shape_.decay; i < frames; ++i) {
        const float before = level;
        level += (sustain - level) * decay;
        if (!(Abs(level - sustain) > kSustainReach && level != before)) return EndStage(levels, i, before);
        levels[i] = level;
      }
      break;
    case EnvStage::Release:
      for (const float release = shape_.release; i < frames; ++i) {
        const float before = level;
        level -= level * release;
        if (level <= kSilentLevel || level == before) return EndStage(levels, i, before);
        levels[i] = level;
      }
      break;
    default: levels[i] = Tick(); return i + 1;
  }
  level_ = level;
  return i;
}

// The sample at which a stage ends goes through `Tick` again from the level before it, which changes the stage.
std::size_t OnePoleEnvelope::EndStage(std::span<float> levels, std::size_t i, float before) {
  level_ = before;
  levels[i] = Tick();
  return i + 1;
}

void OnePoleEnvelope::Render(std::span<float> levels) {
  if (stage_ == EnvStage::Sustain) {
    std::ranges::fill(levels, Tick());
    return;
  }
  for (std::size_t i = 0; i < levels.size();) {
    if (stage_ == EnvStage::Sustain) {
      std::ranges::fill(levels.subspan(i), Tick());
      return;
    }
    i = RenderStage(levels, i);
  }
}

bool OnePoleEnvelope::SameAs(const OnePoleEnvelope& other) const {
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  const Shape &mine = shape_, &theirs = other.shape_;
  return stage_ == other.stage_ && same(level_, other.level_) && mine.delaySamples == theirs.delaySamples &&
         mine.holdSamples == theirs.holdSamples && same(mine.attack, theirs.attack) && same(mine.decay, theirs.decay) &&
         same(mine.release, theirs.release) && same(mine.sustain, theirs.sustain);
}

void OnePoleEcho::Render(OnePoleEnvelope& envelope, std::span<float> levels) {
  if (levels.size() == frames_ && envelope.SameAs(before_)) {
    std::ranges::copy(std::span(levels_).first(frames_), levels.begin());
    envelope = after_;
    return;
  }
  frames_ = kNone;
  if (levels.size() > levels_.size()) return envelope.Render(levels);
  before_ = envelope;
  envelope.Render(levels);
  after_ = envelope;
  frames_ = levels.size();
  std::ranges::copy(levels, levels_.begin());
}

void OnePoleEnvelope::Advance(int samples) {
  if (stage_ == EnvStage::Idle) return;
  if (stage_ == EnvStage::Sustain) samples = 1;
  for (int i = 0; i < samples; ++i) Tick();
}

}  // namespace kvnode
