/*
 * Ramps the output down to silence and up again around the moment when the caller cuts the voices.
 * BeginSubBlock takes a waiting request, Process moves the gain sample by sample, and a later
 * BeginSubBlock returns true once at the bottom and turns the ramp upwards. A separate one-way
 * ramp covers the start after a reset.
 */
#include "plugin/audio/restore_fade.h"

#include "dsp/scalar.h"
#include "engine/effects/stereo_chunk.h"

namespace {

constexpr double kFadeOutSeconds = 0.004;
constexpr double kFadeInSeconds = 0.015;
constexpr double kDeclickSeconds = 0.01;
// Repeated float steps may end just above 0; this tolerance still counts that as silence.
constexpr float kSilentPosition = 0.0005f;

float RaisedCosine(float position) { return 0.5f - 0.5f * std::cos(kvnode::kPi * position); }

float StepFor(double seconds, double sampleRate) { return 1.0f / std::max(1, static_cast<int>(seconds * sampleRate)); }

}  // namespace

void RestoreFade::Request(Keep keep) {
  // Stored before the flag, so that whoever takes the request finds it. Nothing leaves an earlier
  // PedalsAndPads in place.
  if (keep != Keep::Nothing) keep_ = keep;
  requested_ = true;
}

bool RestoreFade::Reset(double sampleRate) {
  const bool unfinished = requested_.exchange(false) || state_ == State::FadingOut;
  state_ = State::Idle;
  position_ = 1;
  outStep_ = StepFor(kFadeOutSeconds, sampleRate);
  inStep_ = StepFor(kFadeInSeconds, sampleRate);
  return unfinished;
}

bool RestoreFade::BeginSubBlock(bool immediate) {
  if (requested_ && requested_.exchange(false)) {
    const bool skipsFade = immediate && position_ >= 1;
    // A request during the fade-in turns round at the present position, so the gain does not jump.
    state_ = skipsFade ? State::Idle : State::FadingOut;
    if (skipsFade) return true;
  }
  if (state_ != State::FadingOut || position_ > kSilentPosition) return false;
  state_ = State::FadingIn;
  return true;
}

void RestoreFade::Process(kvnode::StereoSpan audio) {
  if (!IsRunning()) return;
  const float step = state_ == State::FadingOut ? -outStep_ : inStep_;
  kvnode::ApplyGain(audio, [&](int) {
    position_ = kvnode::Clamp01(position_ + step);
    return RaisedCosine(position_);
  });
  if (state_ == State::FadingIn && position_ >= 1) state_ = State::Idle;
}

void Declick::Reset(double sampleRate, bool fadeIn) {
  position_ = 0;
  frames_ = fadeIn ? static_cast<int>(kDeclickSeconds * sampleRate) : 0;
}

void Declick::Process(kvnode::StereoSpan audio) {
  // Once position_ reaches frames_ the slice is empty, so a frames_ of 0 is never divided by.
  kvnode::ApplyGain(audio.Slice(0, std::min(audio.frames, frames_ - position_)),
                    [this](int) { return RaisedCosine(static_cast<float>(position_++) / frames_); });
}
