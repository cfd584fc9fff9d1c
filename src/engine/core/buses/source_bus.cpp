#include "engine/core/buses/source_bus.h"

#include <limits>
#include <utility>

#include "dsp/smoothed.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr double kSwitchFadeSeconds = 0.09;

}  // namespace

void SourceBus::Prepare(double sampleRate, int extraLatency, int maxBlockFrames) {
  bus_.Prepare(sampleRate, maxBlockFrames);
  dryLine_.Prepare(sampleRate, Rack().MaxLatency());
  dryLineReach_ = Rack().MaxLatency() + 1;
  alignment_.Prepare(sampleRate, Rack().MaxLatency() + extraLatency);
  wetStep_ = static_cast<float>(1 / std::max(1.0, kSwitchFadeSeconds * sampleRate));
  Reset();
}

void SourceBus::Reset() {
  SwitchOut();
  dryLine_.Reset();
  owedFrames_ = 0;
  linesEmpty_ = true;
}

void SourceBus::TakeShortcuts(bool take) {
  CatchUpDryLine();
  takesShortcuts_ = take;
  Rack().ShareListening(take);
}

void SourceBus::CatchUpDryLine() {
  if (owedFrames_ > 0) dryLine_.FeedRecent(alignment_, std::exchange(owedFrames_, 0));
}

void SourceBus::SwitchOut() {
  wet_ = 0;
  bus_.Reset();
  Rack().SetEffects({});
}

void SourceBus::Process(FxSet effects, const FxParams& params, const FxContext& context, StereoSpan audio,
                        bool silent) {
  if (effects.none()) {
    if (wet_ > 0 && bus_.IsAsleep()) SwitchOut();
    return Run(0, params, context, audio, silent);
  }
  Rack().SetEffects(effects);
  // A rack that comes in while sound passes fades in as a whole over the effects' own fades, as one caught fading out
  // comes back. After only silence it starts at once, as its effects do: there is nothing to click.
  if (wet_ == 0) wet_ = Rack().StartsWithFades() ? std::numeric_limits<float>::min() : 1;
  Run(1, params, context, audio, silent);
}

void SourceBus::RingOut(const FxParams& params, const FxContext& context, StereoSpan audio, bool silent) {
  if (wet_ > 0 && bus_.IsAsleep()) SwitchOut();
  Run(wet_ < 1 ? 0 : 1, params, context, audio, silent);
}

void SourceBus::Run(float wetTarget, const FxParams& params, const FxContext& context, StereoSpan audio, bool silent) {
  zeros_.reset();
  if (wet_ == 0) {
    const bool zeros = silent || IsAllPositiveZero(audio);
    // A transparent line only records what passes, so the audio leaves as it came, and the alignment records it too.
    if (dryLine_.IsTransparent()) zeros_ = zeros;
    Rack().IdleFeed(params, audio, zeros);
    if (takesShortcuts_ && dryLine_.IsTransparent()) {
      owedFrames_ = std::min(owedFrames_ + audio.frames, dryLineReach_);
      return;
    }
    CatchUpDryLine();
    return zeros ? dryLine_.ProcessZeros(audio, 0) : dryLine_.Process(audio, 0);
  }
  CatchUpDryLine();

  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  dryLine_.Process(dry, Latency(params));
  bus_.Run(params, context, audio);
  if (wet_ == wetTarget) return;
  BlendWithDry(audio, dry, [&](int) { return wet_ = MoveTowards(wet_, wetTarget, wetStep_); });
  if (wet_ == 0) SwitchOut();
}

bool SourceBus::Align(StereoSpan audio, int delay) {
  if (std::exchange(linesEmpty_, false)) alignment_.Reset(delay);
  const std::optional<bool> known = std::exchange(zeros_, std::nullopt);
  if (!(known ? *known : IsAllPositiveZero(audio))) {
    alignment_.Process(audio, delay);
    return false;
  }
  // A line that delays or fades may replay what it held.
  const bool staysZeros = alignment_.PassesZeros(delay);
  alignment_.ProcessZeros(audio, delay);
  return staysZeros;
}

void SourceBus::Idle(const FxParams& params, const FxContext& context, int frames) {
  if (wet_ > 0) Rack().Idle(params, context, frames);
}

}  // namespace kvnode
