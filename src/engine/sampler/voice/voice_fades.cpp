/*
 * Multiplies fades into per-sample gains and plays back a tail rendered ahead. Both gain fades
 * keep their progress between calls, so a fade may span many blocks. The tail is extended first,
 * then added to the output piece by piece from its read position.
 */
#include "engine/sampler/voice/voice_fades.h"

#include "engine/sampler/sampler_context.h"

namespace kvnode {
namespace {

constexpr float kLevelDropSeconds = 0.005f;

}  // namespace

void LegatoFade::Start(const LegatoTransition& transition) {
  left_ = length_ = transition.samples;
  dipGain_ = transition.dipGain;
  decay_ = length_ > 0 ? std::exp(-kSixtyDbDecay / static_cast<float>(length_)) : 0;
  oldNote_ = 1;
}

void LegatoFade::Fade(std::span<float> gains) {
  for (std::size_t i = 0; i < gains.size() && left_ > 0; ++i, --left_) {
    oldNote_ *= decay_;
    const float progress = 1 - static_cast<float>(left_) / static_cast<float>(length_);
    // Old and new power sum to one. The dip is deepest halfway, where the sine is 1 and the factor
    // is dipGain_.
    gains[i] *= Sqrt(1 - oldNote_ * oldNote_) * Lerp(1.f, dipGain_, std::sin(progress * kPi));
  }
}

void LevelDrop::DropTo(float level, float sampleRate) {
  floor_ = Clamp01(level);
  step_ = (1 - floor_) / Max(kLevelDropSeconds * sampleRate, 8);
}

void LevelDrop::Drop(std::span<float> gains) {
  for (float& gain : gains) gain *= gain_ = Max(gain_ - step_, floor_);
}

StereoSpan StolenTail::Extend(int frames) {
  const int remaining = length_ - position_;
  // With 300 frames left and 500 wanted, the 300 move to the front and 200 zeros follow; a longer
  // remainder is not cut.
  length_ = std::max(remaining, std::min(frames, kMaxFrames));
  for (auto* channel : {&left_, &right_}) {
    std::shift_left(channel->begin(), channel->begin() + position_ + remaining, position_);
    std::fill(channel->begin() + remaining, channel->begin() + length_, 0.f);
  }
  position_ = 0;
  return {left_.data(), right_.data(), length_};
}

void StolenTail::Add(StereoSpan output) {
  const int frames = std::min(output.frames, length_ - position_);
  output.Slice(0, frames).Add({&left_[position_], &right_[position_], frames});
  position_ += frames;
}

}  // namespace kvnode
