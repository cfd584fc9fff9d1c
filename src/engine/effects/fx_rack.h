#pragma once

#include <memory>

#include "dsp/stereo_span.h"
#include "engine/effects/fx_context.h"
#include "engine/effects/fx_params.h"
#include "model/effects/fx_order.h"

namespace kvnode {

struct FxMeters;

/// The effect chain of one bus: every effect in a chosen order, each with a click-free bypass.
class FxRack {
 public:
  enum class Role {
    Source,  ///< Starts with every slot bypassed.
    Master,  ///< Starts with only the stereo tool and the limiter in. It also runs the output stage (binaural shift,
             ///< soft clip, DC blocker) ahead of the limiter, and the spectrum analyser.
  };

  explicit FxRack(Role role = Role::Source);
  ~FxRack();

  // Set-up thread, audio stopped.

  /// Sizes and clears everything. The order and the bypass switches stay.
  void Prepare(double sampleRate, int maxBlockFrames = kAssumedMaxBlockFrames);
  /// The most that TotalLatency can return at the prepared rate.
  int MaxLatency() const;

  // Audio thread: routing. A change takes effect, with its fades, in the next Process.

  void SetOrder(const FxOrder& order);
  void SetBypass(FxId id, bool bypassed);
  /// Bypasses every effect outside the set.
  void SetEffects(FxSet effects);
  bool IsBypassed(FxId id) const;

  // Audio thread: every sub-block goes to one of these three. Any length will do.

  /// Runs the chain in place. A rack in which every effect rests costs little, so the master needs no other path.
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio);
  /// The bus sleeps: the effects rest and only their modulation keeps time. The next Process starts them without
  /// fades.
  void Idle(const FxParams& params, const FxContext& context, int count);
  /// The audio goes past the rack unchanged. The rack only listens, so that it can come in later without a click.
  void IdleFeed(const FxParams& params, StereoSpan audio);
  /// The same, told whether every sample of `audio` is +0.
  void IdleFeed(const FxParams& params, StereoSpan audio, bool allPositiveZero);

  // Audio thread: other operations.

  /// Silences all tails and restarts the modulation. Unless `full`, a rack that has seen only silence since it was
  /// last cleared skips the clearing. The next Process starts the effects without fades, unless IdleFeed hears sound
  /// before it.
  void Reset(bool full);
  /// Shows the audio in the master's spectrum, unless the equalizer is in: then the spectrum shows that one's input.
  void FeedSpectrum(const FxContext& context, StereoSpan audio);

  // Audio thread: questions. They already reflect new settings and bypass switches that Process has not seen.

  int TotalLatency(const FxParams& params) const;
  /// What that would be with these effects in.
  int LatencyWith(const FxParams& params, FxSet effects) const;
  /// The sum of the tails of the effects that are in, since each feeds the next; at least kEndlessTailSeconds with a
  /// frozen one.
  float TailSeconds(const FxParams& params, const FxContext& context) const;
  /// Whether an effect that is in is told to hold or freeze its sound, so that the bus must not sleep.
  bool IsHolding(const FxParams& params) const;
  /// Whether every slot passes its input untouched and has no fade left to run.
  bool IsIdleForDirectPath(const FxParams& params) const;
  /// Whether the next Process fades its effects in, as sound has passed the rack since it last stopped.
  bool StartsWithFades() const;
  /// Whether IdleFeed, given only +0 samples, would change nothing.
  bool IgnoresSilence() const;
  /// On, IdleFeed records sound once for every slot whose dry line would only record it, and each takes it when
  /// anything else reaches it. Off, each slot records it itself, which sounds the same.
  void ShareListening(bool share);

  // Any thread.

  FxMeters& Meters();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace kvnode
