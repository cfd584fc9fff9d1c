#include "engine/core/buses/master_finish.h"

#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

/// The volume glides by the one-pole law of every other smoothing, as the input stage's copy of it does: a step of
/// 1 / (rate x 8 ms) would be 0.13 % larger at 48 kHz, which nobody hears.
constexpr double kVolumeSmoothingSeconds = 0.008;
constexpr double kTailHoldSeconds = 0.25;
constexpr double kFadeInSeconds = 0.01;
constexpr float kSilentLevel = 1e-5f;
constexpr float kLoudLevel = 3e-4f;

}  // namespace

void MasterFinish::Prepare(double sampleRate, bool fadeIn) {
  gain_.Prepare(kVolumeSmoothingSeconds, sampleRate);
  tailHoldFrames_ = static_cast<int>(kTailHoldSeconds * sampleRate);
  fadeFrames_ = static_cast<int>(kFadeInSeconds * sampleRate);
  fadePosition_ = fadeIn ? 0 : fadeFrames_;
  Reset();
}

void MasterFinish::Reset() {
  gain_.Reset();
  tailCountdown_ = 0;
}

MasterFinish::Result MasterFinish::Process(float gain, StereoSpan audio) {
  ApplyVolume(Max(gain, 0), audio);
  const float peak = audio.Peak();
  // A block that is not finite is emptied and then counts as silence: the tail hold runs down and the fade-in moves on.
  const bool broken = !IsFinite(peak);
  if (broken) {
    audio.Clear();
    gain_.Reset();
  }
  tailCountdown_ = !broken && peak > kLoudLevel ? tailHoldFrames_ : std::max(0, tailCountdown_ - audio.frames);
  FadeIn(audio);
  if (broken) return Result::Broken;
  return peak > kSilentLevel ? Result::Audible : Result::Silent;
}

void MasterFinish::ApplyVolume(float gain, StereoSpan audio) {
  const bool silent = audio.Peak() <= kSilentLevel;
  gain_.SetTarget(gain);
  if (gain_.Settled()) {
    audio.Scale(gain);
  } else {
    ApplyGain(audio, [this](int) { return gain_.Next(); });
  }
  // Sound that follows silence starts at the volume set by then.
  if (silent) gain_.Reset();
}

void MasterFinish::FadeIn(StereoSpan audio) {
  const int frames = std::min(audio.frames, fadeFrames_ - fadePosition_);
  ApplyGain(audio.Slice(0, frames), [this](int) {
    return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(fadePosition_++) / static_cast<float>(fadeFrames_));
  });
}

}  // namespace kvnode
