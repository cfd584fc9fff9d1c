#pragma once

#include "dsp/float8.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/faded_switch.h"
#include "engine/effects/modulation/rate_jitter.h"
#include "engine/modulation/lfo.h"

namespace kvnode {

/// A voice of the chorus is a lane.
inline constexpr int kMostChorusVoices = kLanes;

/// The settings with the rate, depth, voices, spread and stereo offset that their ensemble mode fixes, and with these
/// and the delay limited to their ranges.
ChorusSettings WithEnsemble(ChorusSettings settings);

/// The furthest back that a voice reads with such settings.
float LongestChorusDelaySeconds(const ChorusSettings& settings);

/// Where the voices read during one chunk. Delays are in samples.
struct ChorusMotion {
  int voices;
  float spread;
  ChunkRamp base, offset, depth, flutter, throughZero;
  float settledDepth;  ///< Where depth times flutter is heading.
  ChunkRamp fade;      ///< The gain that hides a change of topology.
  /// Whether the fade also scales the feedback: not while a lone voice stays alone, whose delay does not move.
  bool fadesLoop;
  std::array<Float8, kFxChunkSize> sweep;  ///< -1..1
};

/// Everything in the chorus that moves without audio: the LFOs, the delay times and the fade between topologies.
class ChorusModulator {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  /// Takes the settings at once. When fading in, the wet signal waits for the delay lines to fill.
  void Start(const ChorusSettings& settings, FxStart start);
  ChorusMotion Update(const ChorusSettings& settings, float jitter, int frames);

  void RestartModulation();
  /// Moves the clocks as Update would.
  void Run(const ChorusSettings& settings, float jitter, int frames);
  void CatchUp(const ChorusSettings& settings, double seconds);

 private:
  enum class Gliding { Depth, Spread, Offset, ThroughZero, Count };
  struct Topology {
    int voices;
    ChorusEnsemble ensemble;
    ChorusSacred spacing;

    static Topology Of(const ChorusSettings& settings);
    bool operator==(const Topology&) const = default;
  };

  float Samples(float ms) const { return ms * static_cast<float>(0.001 * sampleRate_); }
  /// Sets the rate of the main LFO for a chunk and returns the factor that flutter puts on the depth.
  float Wander(const ChorusSettings& settings, float jitter, int frames);
  ChunkRamp Slew(float& value, float target, float mostStep, int frames) const;
  void RenderSweep(const ChorusSettings& settings, ChorusMotion& motion, int frames);

  double sampleRate_ = 48000;
  FadedSwitch<Topology> topology_;
  GlidingSettings<Gliding> gliding_;
  Lfo lfo_, wow_, flutter_;
  RateJitter jitter_;

  bool isFresh_ = true;  ///< The slewed values take their targets at once.
  bool loopFades_ = false;
  float base_ = 0, offset_ = 0, depth_ = 0, flutterFactor_ = 1;
  Float8 sweep_{};
};

}  // namespace kvnode
