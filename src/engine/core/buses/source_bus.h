#pragma once

#include <optional>

#include "engine/core/buses/fx_bus.h"
#include "engine/effects/latency_line.h"

namespace kvnode {

/// The path of a source to the mix: a rack that fades out when it loses its effects, and a delay that keeps the path
/// in step with the others.
class SourceBus {
 public:
  // Set-up thread, audio stopped.
  /// `extraLatency` is the most that a source can be late by itself.
  void Prepare(double sampleRate, int extraLatency, int maxBlockFrames = kAssumedMaxBlockFrames);

  // Audio thread. Each sub-block goes to Process or RingOut, and then to Align.
  void Reset();
  /// With no effects the rack fades out, tail and all, and the audio then passes dry. `silent` says that every sample
  /// of `audio` is known to be +0.
  void Process(FxSet effects, const FxParams& params, const FxContext& context, StereoSpan audio, bool silent = false);
  /// The source has moved to another bus: the rack keeps its effects until their tails have died away.
  void RingOut(const FxParams& params, const FxContext& context, StereoSpan audio, bool silent = false);
  /// Gives whether the audio it leaves is all +0, where it knows without looking.
  bool Align(StereoSpan audio, int delay);

  /// Whether Process with these effects (none for RingOut) would change nothing for a sub-block of +0 and leave it as
  /// it came, so that the sub-block may pass it by.
  bool RestsOnSilence(FxSet effects) const {
    // A dry line that has a whole reach of +0 to take from the alignment will hold only zeros.
    const bool dryLineSilent = owedFrames_ == 0 ? dryLine_.HoldsOnlyZeros()
                                                : owedFrames_ == dryLineReach_ && alignment_.EndsInZeros(dryLineReach_);
    return effects.none() && wet_ == 0 && !linesEmpty_ && dryLineSilent && bus_.Rack().IgnoresSilence();
  }
  /// On, a bus may leave out what changes nothing that is heard: recording sound twice, or its rack's slots each
  /// recording it. Off, it does all of that, which sounds the same.
  void TakeShortcuts(bool take);
  /// Whether Align, after a sub-block of +0 passed the bus by, would change nothing and leave +0.
  bool AlignsSilenceAsItIs(int delay) const { return alignment_.RestsOnZeros(delay); }
  /// Keeps the rack's modulation in time while the engine sleeps.
  void Idle(const FxParams& params, const FxContext& context, int frames);

  int Latency(const FxParams& params) const { return wet_ > 0 ? bus_.Rack().TotalLatency(params) : 0; }
  bool IsAsleep() const { return bus_.IsAsleep(); }
  FxRack& Rack() { return bus_.Rack(); }

 private:
  void Run(float wetTarget, const FxParams& params, const FxContext& context, StereoSpan audio, bool silent);
  void SwitchOut();
  /// Takes into the dry line what the alignment recorded for it.
  void CatchUpDryLine();

  FxBus bus_;
  LatencyLine dryLine_, alignment_;
  float wet_ = 0;  ///< 0 while the rack is out.
  float wetStep_ = 1;
  bool linesEmpty_ = true;
  bool takesShortcuts_ = true;
  /// The latest frames that passed while the dry line only recorded, which it left to the alignment, counted up to
  /// one more than it reaches.
  int owedFrames_ = 0;
  int dryLineReach_ = 1;
  /// Whether the audio that the last Run left is all +0, where it knows without looking again; Align takes it.
  std::optional<bool> zeros_;
};

}  // namespace kvnode
