/*
 * Tracks whether the effect runs and whether its modulation clocks are still good, and calls its
 * life cycle in the matching order. Time slept while the effect is out or disabled is only
 * counted, and handed over at the next start.
 */
#include "engine/effects/effect_runner.h"

namespace kvnode {

void EffectRunner::Prepare(double sampleRate, int maxBlockFrames) {
  sampleRate_ = sampleRate;
  effect_->Prepare(sampleRate);
  effect_->MapFirstBlock(maxBlockFrames);
  Stop();
}

void EffectRunner::Run(const FxParams& params, const FxContext& context, FxStart start, StereoSpan audio) {
  if (!running_) Start(params, context, start);
  effect_->Process(params, context, audio);
}

void EffectRunner::Start(const FxParams& params, const FxContext& context, FxStart start) {
  if (!clocksValid_) effect_->RestartModulation();
  effect_->Start(params, context, start);
  // CatchUp has to follow Start. At 48000 Hz, 96000 missed samples become one step of 2 seconds.
  if (missedSamples_ > 0) effect_->CatchUp(params, context, static_cast<double>(missedSamples_) / sampleRate_);
  missedSamples_ = 0;
  running_ = clocksValid_ = true;
}

void EffectRunner::Sleep(const FxParams& params, const FxContext& context, int frames, bool in) {
  if (running_) effect_->Stop();
  if (!clocksValid_) effect_->RestartModulation();
  running_ = false;
  clocksValid_ = true;
  if (in && effect_->IsEnabled(params)) {
    effect_->Advance(params, context, frames);
  } else {
    // The count survives later chunks in which the effect is enabled and advances, until Start
    // settles it.
    missedSamples_ += frames;
  }
}

}  // namespace kvnode
