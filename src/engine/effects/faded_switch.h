#pragma once

#include <algorithm>

#include "dsp/scalar.h"
#include "dsp/stereo_span.h"

namespace kvnode {

/// A dip in level that hides a change.
struct FadeShape {
  float outSeconds;
  float inSeconds;
  float floor = 0;  ///< The gain at the bottom.
  bool raisedCosine = false;
};

/// Quickly down to nothing and back.
inline constexpr FadeShape kDeepSwitchFade = {.outSeconds = 0.002f, .inSeconds = 0.008f, .raisedCosine = true};
/// A shallow dip, for changes that click only a little.
inline constexpr FadeShape kShallowSwitchFade = {.outSeconds = 0.005f, .inSeconds = 0.01f, .floor = 0.35f};

/// The gain of such a dip. It turns round wherever it is told to, so a change of mind never jumps.
class SwitchFade {
 public:
  void Prepare(const FadeShape& shape, double sampleRate) {
    shape_ = shape;
    outSamples_ = std::max(1, static_cast<int>(shape.outSeconds * sampleRate));
    inStep_ = 1 / static_cast<float>(std::max(1, static_cast<int>(shape.inSeconds * sampleRate)));
    Reset();
  }
  void Reset() {
    height_ = 1;
    falling_ = false;
    heldSamples_ = 0;
  }

  void SetFalling(bool falling) { falling_ = falling; }
  void DropToBottom() { height_ = 0; }
  /// Keeps the gain where it is for a while: at the bottom, until the new state has something to play.
  void Hold(int samples) { heldSamples_ = samples; }
  bool IsAtBottom() const { return height_ <= 0; }
  /// While true the gain is 1 and need not be applied.
  bool IsAtRest() const { return !falling_ && height_ >= 1; }
  /// How many of the next `frames` samples come before the bottom; at least one.
  int FramesUntilBottom(int frames) const {
    if (!falling_) return frames;
    return std::clamp(static_cast<int>(std::ceil(height_ * static_cast<float>(outSamples_))), 1, frames);
  }

  float Next() { return Advance(1); }
  /// Moves on by a run of samples and returns the gain at its end.
  float Advance(int samples) {
    const int held = std::min(samples, heldSamples_);
    heldSamples_ -= held;
    const float step = falling_ ? -1 / static_cast<float>(outSamples_) : inStep_;
    height_ = Clamp01(height_ + step * static_cast<float>(samples - held));
    return Gain();
  }
  float Gain() const {
    return Lerp(shape_.floor, 1.0f, shape_.raisedCosine ? 0.5f - 0.5f * std::cos(kPi * height_) : height_);
  }

 private:
  FadeShape shape_ = kDeepSwitchFade;
  int outSamples_ = 1;
  float inStep_ = 1;
  float height_ = 1;
  bool falling_ = false;
  int heldSamples_ = 0;
};

/// A choice, or a struct of choices, that changes only at the bottom of a fade. Once a chunk the owner calls Follow,
/// works with Current, and applies the gain of Fade to what the change would make click.
template <class Choice>
class FadedSwitch {
 public:
  void Prepare(const FadeShape& shape, double sampleRate) { fade_.Prepare(shape, sampleRate); }
  /// Takes a choice without a fade and ends any that runs.
  void JumpTo(const Choice& choice) {
    current_ = choice;
    fade_.Reset();
  }

  /// True when the wanted choice has become the current one just now.
  bool Follow(const Choice& wanted) {
    const bool switches = wanted != current_ && fade_.IsAtBottom();
    if (switches) current_ = wanted;
    fade_.SetFalling(wanted != current_);
    return switches;
  }

  /// Follow to the very sample: calls `process(stretch, offset, switched)` for the audio before and after a switch.
  /// It must advance the fade.
  template <class Process>
  void FollowThrough(const Choice& wanted, StereoSpan audio, Process process) {
    for (int offset = 0; offset < audio.frames;) {
      const bool switched = Follow(wanted);
      const int frames = fade_.FramesUntilBottom(audio.frames - offset);
      process(audio.Slice(offset, frames), offset, switched);
      offset += frames;
    }
  }

  const Choice& Current() const { return current_; }
  SwitchFade& Fade() { return fade_; }
  const SwitchFade& Fade() const { return fade_; }

 private:
  Choice current_{};
  SwitchFade fade_;
};

}  // namespace kvnode
