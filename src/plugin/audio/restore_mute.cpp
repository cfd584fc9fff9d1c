/*
 * Mutes the output for as long as a holder is counted, within a time limit. Hold raises a request
 * from another thread, Process takes it on the audio thread, and NextGain then steps through
 * fade-out, silence and fade-in for each sample. In the Off state the audio passes untouched.
 */
#include "plugin/audio/restore_mute.h"

#include "dsp/scalar.h"
#include "engine/effects/stereo_chunk.h"

namespace {

constexpr double kFadeOutSeconds = 0.012;
constexpr double kHoldSeconds = 0.035;
constexpr double kFadeInSeconds = 0.09;
constexpr double kTimeoutSeconds = 2;
constexpr double kLowestRate = 8000;

}  // namespace

UseCount::Use RestoreMute::Hold() {
  UseCount::Use use = holders_.Begin();
  requested_ = true;
  return use;
}

void RestoreMute::Reset(double sampleRate) {
  // The floor keeps both steps finite even for a rate of 0.
  sampleRate_ = std::max(sampleRate, kLowestRate);
  outStep_ = static_cast<float>(1 / (kFadeOutSeconds * sampleRate_));
  inStep_ = static_cast<float>(1 / (kFadeInSeconds * sampleRate_));
  requested_ = false;
  state_ = State::Off;
  level_ = 1;
}

void RestoreMute::CancelIfReleased() {
  // Only a request not yet taken is dropped; a mute already under way runs its course.
  if (!holders_.InUse()) requested_ = false;
}

void RestoreMute::Process(kvnode::StereoSpan audio) {
  if (requested_ && requested_.Exchange(false)) Engage();
  if (state_ == State::Off) return;
  const bool held = holders_.InUse();
  kvnode::ApplyGain(audio, [&](int) { return NextGain(held); });
}

void RestoreMute::Engage() {
  // When already silent, only the two counters restart; a fade-in turns down again from its
  // current level.
  if (state_ != State::Muted) state_ = State::FadingOut;
  holdFrames_ = static_cast<int>(kHoldSeconds * sampleRate_);
  timeoutFrames_ = static_cast<int>(kTimeoutSeconds * sampleRate_);
}

float RestoreMute::NextGain(bool held) {
  switch (state_) {
    case State::Off: break;
    case State::FadingOut:
      level_ = kvnode::Max(level_ - outStep_, 0);
      if (level_ == 0) state_ = State::Muted;
      break;
    case State::Muted:
      // At 48 kHz a holder can keep the silence for 96000 frames; after that, or once released,
      // about 1680 more pass before the fade-in.
      if (held && timeoutFrames_ > 0) {
        --timeoutFrames_;
      } else if (--holdFrames_ < 1) {
        state_ = State::FadingIn;
      }
      break;
    case State::FadingIn:
      level_ = kvnode::Min(level_ + inStep_, 1);
      if (level_ == 1) state_ = State::Off;
      break;
  }
  return kvnode::SmoothStep(level_);
}
