/*
 * Runs the effects of a slot in series and blends the result with a dry copy delayed to match.
 * Each chunk goes to one of Process, Listen or Sleep, and MustRun decides within Process between
 * running and resting. Two gains shape the blend: one follows the bypass switch, the other fades
 * effects that need a crossfade or have latency. Stop and Clear bring the slot back to a state
 * from which Begin can start it.
 */
#include "engine/effects/effect_slot.h"

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr float kBypassFadeSeconds = 0.02f;

// The change per sample of a fade from 0 to 1: 0.02 s at 48000 Hz is 960 samples, so 1/960. The
// lower bound of one sample keeps the step at 1 or less.
float StepFor(float seconds, double sampleRate) { return static_cast<float>(1 / std::max(1.0, seconds * sampleRate)); }

}  // namespace

void EffectSlot::Prepare(double sampleRate, int maxBlockFrames) {
  float crossfadeSeconds = 0;
  for (EffectRunner& runner : runners_) {
    runner.Prepare(sampleRate, maxBlockFrames);
    crossfadeSeconds = Max(crossfadeSeconds, runner.Module().CrossfadeSeconds());
  }
  hasLatency_ = MaxLatency() > 0;
  dryLineReach_ = MaxLatency() + 1;
  if (hasLatency_) crossfadeSeconds = Max(crossfadeSeconds, kLatencyFadeSeconds);
  crossfadeStep_ = crossfadeSeconds > 0 ? StepFor(crossfadeSeconds, sampleRate) : 0;
  bypassStep_ = StepFor(kBypassFadeSeconds, sampleRate);
  dryLine_.Prepare(sampleRate, MaxLatency());
  onset_.Prepare(sampleRate);
  runnersRest_ = false;
  Clear();
}

void EffectSlot::SetBypassed(bool bypassed) {
  // Only the change from out to in restarts the clocks; repeating the same state must not disturb
  // them.
  if (bypassed_ && !bypassed)
    for (EffectRunner& runner : runners_) runner.SwitchIn();
  bypassed_ = bypassed;
}

int EffectSlot::MaxLatency() const {
  int samples = 0;
  for (const EffectRunner& runner : runners_) samples += runner.Module().MaxLatency();
  return samples;
}

void EffectSlot::Process(const FxParams& params, const OnsetSettings& onset, const FxContext& context, FxStart start,
                         const StereoSpan& audio) {
  dozing_ = false;
  if (!MustRun(params)) return Rest(params, audio);
  if (!running_) Begin(params, start);

  // Taken before the effects run, since Process moves their smoothed mixes and could change the
  // answer within the chunk.
  const bool hasWork = HasWork(params);
  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  if (hasLatency_) dryLine_.Process(dry, EffectLatency(params));

  RunEffects(params, onset, context, start, audio);
  if (IsAllFinite(audio)) return FadeAgainstDry(hasWork, audio, dry);

  // A non-finite result is replaced by the dry signal. Clear also empties the effects' recorded
  // input and leaves the slot stopped, so the next chunk that wants it goes through Begin again.
  audio.CopyFrom(dry);
  Clear();
}

void EffectSlot::Begin(const FxParams& params, FxStart start) {
  running_ = true;
  const bool instant = start == FxStart::Instant;
  const bool crossfades = crossfadeStep_ > 0 && !instant;
  crossfadeGain_ = crossfades ? 0 : 1;
  // The crossfade waits until the latency has passed, because until then the effects have not yet
  // put out the input that came in since the start.
  warmUpSamples_ = crossfades ? EffectLatency(params) : 0;
  if (instant) {
    bypassGain_ = 1;
    dryLine_.Reset(EffectLatency(params));
  }
}

void EffectSlot::Rest(const FxParams& params, const StereoSpan& audio) {
  running_ = false;
  // A slot that is in but idle keeps a gain of 1, so an effect enabled later is not also slowed by
  // the bypass fade.
  bypassGain_ = bypassed_ ? 0 : 1;
  RestRunners(params, audio);
  if (hasLatency_) dryLine_.Process(audio, 0);
}

void EffectSlot::RestRunners(const FxParams& params, const StereoSpan& audio) {
  if (runnersRest_ && !listens_) return;
  for (EffectRunner& runner : runners_) runner.Rest(params, audio);
  runnersRest_ = true;
}

void EffectSlot::RunEffects(const FxParams& params, const OnsetSettings& onset, const FxContext& context, FxStart start,
                            StereoSpan audio) {
  StereoChunk heldBackChunk;
  const StereoSpan heldBack = heldBackChunk.Span(audio.frames);
  runnersRest_ = false;
  const bool splits = !onset_.IsOpen(onset);
  // The part held back skips the effects and is added again after them, so an onset fade takes
  // nothing away from the sound.
  if (splits) onset_.Split(onset, context, audio, heldBack);

  // Without work the slot is crossfading out, and what ran goes on until that is over.
  const bool leaving = !HasWork(params);
  for (EffectRunner& runner : runners_) {
    if (leaving ? runner.IsRunning() : runner.HasWork(params)) {
      runner.Run(params, context, start, audio);
    } else {
      runner.Rest(params, audio);
    }
  }

  for (int i = 0; splits && i < audio.frames; ++i) {
    audio.left[i] += heldBack.left[i];
    audio.right[i] += heldBack.right[i];
  }
}

void EffectSlot::FadeAgainstDry(bool hasWork, StereoSpan audio, StereoSpan dry) {
  const float bypassTarget = bypassed_ ? 0 : 1;
  if (!bypassed_ && hasWork && bypassGain_ == 1 && crossfadeGain_ == 1) return;
  BlendWithDry(audio, dry, [&](int) {
    // Both gains multiply: at 0.5 each, a quarter of the output comes from the effects. The bypass
    // gain moves during the warm-up too.
    bypassGain_ = MoveTowards(bypassGain_, bypassTarget, bypassStep_);
    if (warmUpSamples_ > 0) {
      --warmUpSamples_;
    } else {
      crossfadeGain_ = MoveTowards(crossfadeGain_, hasWork ? 1.0f : 0.0f, crossfadeStep_);
    }
    return bypassGain_ * crossfadeGain_;
  });
}

void EffectSlot::Listen(const FxParams& params, const StereoSpan& audio, bool allZeros, const LatencyLine* heard) {
  dozing_ = false;
  running_ = false;
  bypassGain_ = 0;
  RestRunners(params, audio);
  if (!hasLatency_) return;
  // While the dry line passes what it hears as it is, the rack's line records it for the slot.
  if (heard && dryLine_.IsTransparent()) {
    // The cap suffices because older frames lie beyond the dry line's reach. With a reach of 65,
    // two chunks of 40 leave 65 owed.
    owedFrames_ = std::min(owedFrames_ + audio.frames, dryLineReach_);
    return;
  }
  // What is owed must enter the line before this chunk, or the recorded input would be out of
  // order. `heard` does not hold this chunk yet.
  if (heard) CatchUp(*heard);
  allZeros ? dryLine_.FeedZeros(audio) : dryLine_.Feed(audio);
}

bool EffectSlot::IgnoresSilence(const LatencyLine* heard) const {
  // A dry line that has a whole reach of +0 to take from `heard` will hold only zeros.
  const bool holdsOnlyZeros = owedFrames_ == 0
                                  ? dryLine_.HoldsOnlyZeros()
                                  : heard && owedFrames_ == dryLineReach_ && heard->EndsInZeros(dryLineReach_);
  // Listen clears dozing_, running_ and bypassGain_, so each must already be at rest for it to
  // change nothing.
  return !dozing_ && !running_ && bypassGain_ == 0 && (!hasLatency_ || holdsOnlyZeros) &&
         std::ranges::all_of(runners_, &EffectRunner::IgnoresSilence);
}

void EffectSlot::Sleep(const FxParams& params, const FxContext& context, int frames) {
  if (SleepsOut(params)) return SleepOut(frames);
  running_ = false;
  bypassGain_ = 0;
  if (hasLatency_) dryLine_.Reset();
  // The runners now hold clocks or missed time, so the next rest has to visit them and drop these.
  runnersRest_ = false;
  for (EffectRunner& runner : runners_) runner.Sleep(params, context, frames, !bypassed_);
  dozing_ = true;
}

bool EffectSlot::HasEnabledEffect(const FxParams& params) const {
  return std::ranges::any_of(runners_, [&](const EffectRunner& runner) { return runner.Module().IsEnabled(params); });
}

void EffectSlot::Stop() {
  dozing_ = false;
  running_ = false;
  bypassGain_ = 0;
  onset_.Reset();
  dryLine_.Reset();
  owedFrames_ = 0;
  for (EffectRunner& runner : runners_) runner.Stop();
  runnersRest_ = true;
}

void EffectSlot::Clear() {
  Stop();
  for (EffectRunner& runner : runners_) runner.Module().Forget();
}

bool EffectSlot::HasWork(const FxParams& params) const {
  return std::ranges::any_of(runners_, [&](const EffectRunner& runner) { return runner.HasWork(params); });
}

bool EffectSlot::MustRun(const FxParams& params) const {
  if (!running_) return IsWanted(params);
  // A bypassed slot runs on until its fade reaches 0. After that even an enabled effect does not
  // keep it running.
  if (bypassed_ && bypassGain_ <= 0) return false;
  return HasWork(params) || (crossfadeStep_ > 0 && crossfadeGain_ > 0);
}

// Resting is not enough: the dry line may still be sliding back from its delay to the live input.
bool EffectSlot::IsTransparent(const FxParams& params) const { return !MustRun(params) && dryLine_.IsTransparent(); }

int EffectSlot::EffectLatency(const FxParams& params) const {
  int samples = 0;
  for (const EffectRunner& runner : runners_) samples += runner.Module().Latency(params);
  return samples;
}

float EffectSlot::TailSeconds(const FxParams& params, const FxContext& context) const {
  float seconds = 0;
  // In series the tails add up: 2 s into 3 s counts as 5 s. Disabled effects and a bypassed slot
  // add nothing.
  for (const EffectRunner& runner : runners_)
    if (!bypassed_ && runner.Module().IsEnabled(params)) seconds += runner.Module().TailSeconds(params, context);
  return seconds;
}

}  // namespace kvnode
