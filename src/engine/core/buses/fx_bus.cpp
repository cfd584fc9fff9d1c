/*
 * Runs an effects rack only while it has something to sound. Run wakes the bus on audible input,
 * counts the frames in which input and output are both silent, and lets the bus sleep once these
 * outlast the rack's tail. A tail that never decays would prevent that, so the watchdog fades it
 * out and Run then resets the bus.
 */
#include "engine/core/buses/fx_bus.h"

#include <utility>

#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr double kShortestSilenceSeconds = 0.25;
constexpr double kTailMarginSeconds = 0.05;
/// Below this rate the silence before sleep is counted in its frames, so a slow bus waits longer.
constexpr double kLowestCountingRate = 8000;
constexpr double kWatchWindowSeconds = 10;
constexpr double kWatchFadeSeconds = 0.005;
/// A tail must fall to this share of its level from one window to the next.
constexpr float kLeastDecay = 0.97f;

}  // namespace

void TailWatchdog::Prepare(double sampleRate) {
  windowFrames_ = static_cast<int>(kWatchWindowSeconds * sampleRate);
  fadeFrames_ = std::max(1, static_cast<int>(kWatchFadeSeconds * sampleRate));
  Reset();
}

void TailWatchdog::Reset() {
  watchedFrames_ = fadeLeft_ = 0;
  peak_ = 0;
  previousPeak_ = -1;
}

bool TailWatchdog::Watch(StereoSpan output, float peak) {
  if (fadeLeft_ > 0) {
    // If the fade ends inside the block, the gain stays at 0 for the rest of it.
    ApplyGain(output, [this](int) { return static_cast<float>(std::max(--fadeLeft_, 0)) / fadeFrames_; });
    return fadeLeft_ <= 0;
  }
  peak_ = std::max(peak_, peak);
  watchedFrames_ += output.frames;
  if (watchedFrames_ < windowFrames_) return false;

  // After a window that peaked at 0.5, one at 0.49 exceeds 0.485 and starts the fade, while one at
  // 0.48 counts as decaying.
  if (previousPeak_ >= 0 && peak_ >= kBusSilence && peak_ > previousPeak_ * kLeastDecay) fadeLeft_ = fadeFrames_;
  previousPeak_ = std::exchange(peak_, 0.0f);
  watchedFrames_ = 0;
  return false;
}

void FxBus::Prepare(double sampleRate, int maxBlockFrames) {
  sampleRate_ = sampleRate;
  rack_.Prepare(sampleRate, maxBlockFrames);
  watchdog_.Prepare(sampleRate);
  Reset();
}

void FxBus::Reset() {
  rack_.Reset(false);
  watchdog_.Reset();
  silentFrames_ = 0;
  asleep_ = true;
}

void FxBus::Run(const FxParams& params, const FxContext& context, StereoSpan audio) {
  // Written as a negation so that a NaN peak, which fails any comparison, counts as sound and not
  // as silence.
  if (!(audio.Peak() <= kBusSilence)) {
    asleep_ = false;
    silentFrames_ = 0;
    watchdog_.Reset();
    return rack_.Process(params, context, audio);
  }

  const bool holding = rack_.IsHolding(params);
  asleep_ = !holding && (asleep_ || HasRungOut(params, context));
  if (asleep_) return rack_.Idle(params, context, audio.frames);

  rack_.Process(params, context, audio);
  const float peak = audio.Peak();
  silentFrames_ = peak > kBusSilence ? 0 : silentFrames_ + audio.frames;
  if (holding) {
    watchdog_.Reset();
  } else if (watchdog_.Watch(audio, peak)) {
    Reset();
  }
}

bool FxBus::HasRungOut(const FxParams& params, const FxContext& context) const {
  const double seconds = static_cast<double>(silentFrames_) / std::max(sampleRate_, kLowestCountingRate);
  // With a tail of 2 s at 48 kHz the bus sleeps after 2.05 s, or 98400 silent frames.
  return seconds >= kShortestSilenceSeconds && seconds >= rack_.TailSeconds(params, context) + kTailMarginSeconds;
}

}  // namespace kvnode
