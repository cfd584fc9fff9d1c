#pragma once

#include <utility>
#include <vector>

#include "engine/effects/effect_runner.h"
#include "engine/effects/latency_line.h"
#include "engine/effects/onset_fade.h"

namespace kvnode {

/// One place in the rack: its effects in series (nearly always one) inside the fades that bring them in and out.
///
/// While the effects run, the dry signal they are faded against is delayed by their latency; it slides back to the
/// live input once they have stopped.
class EffectSlot {
 public:
  // Set-up thread, audio stopped.
  void Add(std::unique_ptr<Effect> effect) {
    listens_ = listens_ || effect->Listens();
    runners_.emplace_back(std::move(effect));
  }
  void Prepare(double sampleRate, int maxBlockFrames);
  int MaxLatency() const;

  // Audio thread. Audio comes in finite and in chunks.
  void SetBypassed(bool bypassed);
  bool IsBypassed() const { return bypassed_; }

  /// With FxStart::Instant, which is only for a stopped slot, every fade is skipped.
  void Process(const FxParams& params, const OnsetSettings& onset, const FxContext& context, FxStart start,
               const StereoSpan& audio);
  /// Records input while the slot is out; `allZeros` says that every sample is +0. Given `heard`, a line that the
  /// rack feeds with the same input after its slots have listened, the slot may leave its own dry line behind and
  /// take what it missed from `heard` in CatchUp.
  void Listen(const FxParams& params, const StereoSpan& audio, bool allZeros, const LatencyLine* heard = nullptr);
  /// Takes into the dry line what Listen left to `heard`. Anything but Listen must come after it.
  void CatchUp(const LatencyLine& heard) {
    if (owedFrames_ > 0) dryLine_.FeedRecent(heard, std::exchange(owedFrames_, 0));
  }
  /// Whether Listen, given only +0 samples and the same `heard`, would change nothing.
  bool IgnoresSilence(const LatencyLine* heard = nullptr) const;
  void Sleep(const FxParams& params, const FxContext& context, int frames);
  /// Whether a further Sleep would only count the frames, as SleepOut does.
  bool SleepsOut(const FxParams& params) const { return dozing_ && (bypassed_ || !HasEnabledEffect(params)); }
  bool HasEnabledEffect(const FxParams& params) const;
  void SleepOut(int frames) {
    runnersRest_ = false;
    for (EffectRunner& runner : runners_) runner.SleepOut(frames);
  }
  /// Stops the effects at once and opens the onset.
  void Stop();
  /// Also drops all recorded input.
  void Clear();

  bool IsRunning() const { return running_; }
  /// Whether Process, with any settings, and Listen would change nothing until the slot is switched in or anything
  /// else reaches it: out, stopped, its runners at rest, with no listener and no dry line to feed.
  bool StaysOut() const {
    return bypassed_ && !running_ && !dozing_ && bypassGain_ == 0 && runnersRest_ && !listens_ && !hasLatency_;
  }
  /// Whether Process would leave the audio untouched.
  bool IsTransparent(const FxParams& params) const;
  int Latency(const FxParams& params) const { return bypassed_ ? 0 : LatencyWhenIn(params); }
  int LatencyWhenIn(const FxParams& params) const { return HasWork(params) ? EffectLatency(params) : 0; }
  float TailSeconds(const FxParams& params, const FxContext& context) const;

 private:
  bool HasWork(const FxParams& params) const;
  bool IsWanted(const FxParams& params) const { return !bypassed_ && HasWork(params); }
  bool MustRun(const FxParams& params) const;
  int EffectLatency(const FxParams& params) const;

  void Begin(const FxParams& params, FxStart start);
  void Rest(const FxParams& params, const StereoSpan& audio);
  void RunEffects(const FxParams& params, const OnsetSettings& onset, const FxContext& context, FxStart start,
                  StereoSpan audio);
  void FadeAgainstDry(bool hasWork, StereoSpan audio, StereoSpan dry);
  /// Lets the runners rest. Once they have, a further rest changes nothing unless one listens, and the runners are
  /// not visited: a rack passes every resting slot each chunk.
  void RestRunners(const FxParams& params, const StereoSpan& audio);

  std::vector<EffectRunner> runners_;
  LatencyLine dryLine_;
  OnsetFade onset_;
  bool hasLatency_ = false;
  /// The latest frames that Listen left to the rack's line, counted up to one more than the dry line reaches.
  int owedFrames_ = 0;
  int dryLineReach_ = 1;
  bool listens_ = false;  ///< An effect listens to its input while it rests.
  /// Every runner is stopped with nothing missed, as Rest leaves it, since the last Rest or Stop.
  bool runnersRest_ = false;
  float bypassStep_ = 1;
  float crossfadeStep_ = 0;  ///< 0 when the effects need no crossfade to start and stop.

  bool bypassed_ = true;
  bool running_ = false;
  float bypassGain_ = 0;  ///< 1 is fully in.
  float crossfadeGain_ = 0;
  int warmUpSamples_ = 0;
  /// Nothing but sleep has happened since the last sleep, so that a further sleep only counts time unless an effect
  /// of a slot that is in is enabled.
  bool dozing_ = false;
};

}  // namespace kvnode
