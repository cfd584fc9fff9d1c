#pragma once

#include "engine/effects/fx_context.h"
#include "engine/effects/fx_params.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {

/// An effect whose mix, wanted and smoothed, lies below this rests.
inline constexpr float kSilentMix = 0.001f;

/// The tail of an effect that is frozen or holding.
inline constexpr float kEndlessTailSeconds = 1e6f;

/// How an effect takes up its work.
enum class FxStart {
  FadeIn,   ///< Sound is passing: the mix rises from 0.
  Instant,  ///< After a reset or out of silence: the first sample already has the full effect.
};

/// One effect of the rack. The rack runs its life cycle (see EffectSlot):
///
///   resting --IsEnabled--> Start, then Process for each chunk --neither IsEnabled nor IsSounding, or bypassed--> Stop
///
/// and sees to bypass and onset fades, to delaying the dry signal by Latency while they run, and to non-finite
/// samples: an effect is never given one, and is started afresh if it ever produces one.
///
/// A new effect is one such class and one row in effect_table.cpp.
class Effect {
 public:
  virtual ~Effect() = default;

  // Set-up thread, audio stopped.

  /// Sizes every buffer. Start is called before the next Process.
  virtual void Prepare(double sampleRate) = 0;
  /// After Prepare: the longest block the host will give. An effect that writes memory while it rests maps what its
  /// first block writes, so that the block never waits for fresh pages from the system.
  virtual void MapFirstBlock(int /*maxBlockFrames*/) {}
  /// The most that Latency can return at the prepared rate.
  virtual int MaxLatency() const { return 0; }

  // Audio thread: questions, asked whether or not the effect runs.

  /// Whether the settings ask for the effect; as a rule, that its mix is at least kSilentMix.
  virtual bool IsEnabled(const FxParams& params) const = 0;
  /// Whether a running effect is still to be heard; as a rule, that its smoothed mix is at least kSilentMix.
  virtual bool IsSounding() const = 0;
  /// The samples by which the effect, when it runs with these settings, delays its output, dry part included.
  virtual int Latency(const FxParams&) const { return 0; }
  /// The time the output takes to fall by 120 dB after the input stops, where that exceeds a quarter of a second.
  virtual float TailSeconds(const FxParams&, const FxContext&) const { return 0; }
  /// The length of a crossfade with the dry signal that the rack adds when the effect fades in (once its latency has
  /// passed) and before it stops. An effect whose own mix does all the fading needs none.
  virtual float CrossfadeSeconds() const { return 0; }

  // Audio thread: running.

  /// Clears the signal state and takes the settings without gliding. It leaves the modulation clocks alone.
  virtual void Start(const FxParams& params, const FxContext& context, FxStart start) = 0;
  /// Processes 1 to kFxChunkSize samples in place.
  virtual void Process(const FxParams& params, const FxContext& context, StereoSpan audio) = 0;
  /// The effect comes to rest: its meters should fall to zero.
  virtual void Stop() {}

  // Audio thread: modulation clocks (LFO phases and random generators), which keep time while the bus sleeps, unless
  // the effect is switched out and back in meanwhile.

  /// Returns the clocks to their origin. It precedes every Start but one that ends a sleep, and is the restart of an
  /// effect switched in during one.
  virtual void RestartModulation() {}
  /// Moves the clocks of an enabled effect by 1 to kFxChunkSize samples of sleep.
  virtual void Advance(const FxParams&, const FxContext&, int /*count*/) {}
  /// Moves the clocks in one step by the part of a sleep during which the effect was off. It follows Start. Cycles that
  /// begin on the way take their random values as running would. A rate that the vintage jitter makes wander is taken
  /// bare: the wander has no mean, so the bare rate lands where the wandering one is likeliest to, and the random
  /// rates that an effect left on would have drawn depend on the chunks of the sleep, which are gone. Such a clock
  /// lands a little away from one that slept while on, by a distance that grows as the square root of the time: at 1 Hz
  /// and full jitter about 0.006 of a cycle (root mean square) after a second.
  virtual void CatchUp(const FxParams&, const FxContext&, double /*seconds*/) {}

  // Audio thread: for an effect that needs to know the signal from before its start.

  /// Receives the slot's input, at most kFxChunkSize samples at a time, while the effect rests or is bypassed.
  virtual void Listen(const FxParams&, StereoSpan /*input*/) {}
  /// Whether Listen does anything; asked once, when the effect is added to its slot.
  virtual bool Listens() const { return false; }
  /// Whether Listen, given only +0 samples, would change nothing.
  virtual bool IgnoresSilence() const { return true; }
  /// Forgets what Listen and Process recorded and Start would keep. Called when the rack is cleared.
  virtual void Forget() {}
};

}  // namespace kvnode
