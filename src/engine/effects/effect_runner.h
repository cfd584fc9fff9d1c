#pragma once

#include <memory>

#include "engine/effects/effect.h"

namespace kvnode {

/// Owns one effect and knows whether it runs, so that it is started, stopped and kept in time correctly.
class EffectRunner {
 public:
  explicit EffectRunner(std::unique_ptr<Effect> effect) : effect_(std::move(effect)), listens_(effect_->Listens()) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, int maxBlockFrames);

  // Audio thread.
  bool IsRunning() const { return running_; }
  bool HasWork(const FxParams& params) const {
    return effect_->IsEnabled(params) || (running_ && effect_->IsSounding());
  }

  /// Processes a chunk; an effect that rested is first started in the given way.
  void Run(const FxParams& params, const FxContext& context, FxStart start, StereoSpan audio);
  /// Lets a chunk pass. Every slot of every bus does this for each chunk, so it is kept inline.
  void Rest(const FxParams& params, const StereoSpan& audio) {
    Stop();
    if (listens_) effect_->Listen(params, audio);
  }
  /// Lets a chunk of sleep pass. The clocks of an effect that is `in` and enabled move on.
  void Sleep(const FxParams& params, const FxContext& context, int frames, bool in);
  /// The slot is switched in again. Its effect starts from the origin of its clocks, as one switched in awake does;
  /// while the bus sleeps they then keep time from here. An effect caught fading out goes on as it was, without a jump.
  void SwitchIn() {
    if (running_ || !clocksValid_) return;
    effect_->RestartModulation();
    missedSamples_ = 0;
  }
  /// A further chunk of sleep for an effect that is out and slept through the last one.
  void SleepOut(int frames) { missedSamples_ += frames; }
  /// Stops the effect; its next start also restarts its modulation.
  void Stop() {
    if (running_) effect_->Stop();
    running_ = clocksValid_ = false;
    missedSamples_ = 0;
  }

  /// Whether Rest, given only +0 samples, would change nothing: stopped, and the effect ignores silence.
  bool IgnoresSilence() const { return !running_ && !clocksValid_ && missedSamples_ == 0 && effect_->IgnoresSilence(); }

  Effect& Module() const { return *effect_; }

 private:
  void Start(const FxParams& params, const FxContext& context, FxStart start);

  std::unique_ptr<Effect> effect_;
  bool listens_;
  double sampleRate_ = 48000;
  bool running_ = false;
  bool clocksValid_ = false;  ///< The effect has run or slept without a break since its modulation was restarted.
  std::int64_t missedSamples_ = 0;
};

}  // namespace kvnode
