#pragma once

#include "engine/core/settings/osc_settings.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/oscillator/oscillator_rates.h"
#include "engine/voice/oscillator/unison_layout.h"

namespace kvnode {

/// The settings of one oscillator of one voice: the knobs with the voice's modulation added, smoothed from chunk to
/// chunk.
struct OscLaneSettings {
  // Pitch.
  float increment = 0;   ///< Cycles per sample at the centre of the stack, without drift and bend.
  float pitchRatio = 1;  ///< The voice's drift and the pitch wheel.
  float subRatio = 1;
  float driftCents = 0, jitterCents = 0;

  // The stack.
  UnisonInputs unison;
  float position = 0, positionLow = 0, positionHigh = 1;  ///< In the table, 0..1.
  float phaseOffset = 0;                                  ///< Cycles.
  float stackPhase = 0;                                   ///< 0..1, the fan of the start phases.
  /// Right phases of their own. The binaural beat does not detune them: the master's `BinauralShifter` moves the whole
  /// right channel, so that the beat is heard once, and alike for every source.
  bool trueStereo = false;

  // The output.
  float level = 0;  ///< Negative when the phase is reversed.
  float pan = 0, velocitySens = 1;
  float stackMatrix = 0;  ///< 0..1: a single copy leaves out the stack's stereo matrix.
  float stereoSpread = 0, width = 1, stereo = 1;
  OscEqSettings eq;
};

/// Keeps the `OscLaneSettings` of one oscillator of one voice up to date. Audio thread.
class OscLaneControls {
 public:
  struct Place {
    const GroupContext& context;
    const OscillatorRates& rates;
    int oscillator, lane;
    /// What the spectral warp does to the pitch.
    float pitchFactor = 1;
  };

  /// Takes the modulation of the unison count, which then holds for the whole note.
  void LatchUnisonCount(const Place& place);
  /// With `atOnce`, nothing glides.
  void Update(const Place& place, const LaneNote& note, bool atOnce);

  const OscLaneSettings& Settings() const { return settings_; }

 private:
  class Reader;

  void UpdatePitch(const Reader& in, const LaneNote& note, float pitchFactor);
  void UpdateUnisonShape(const Reader& in);
  void UpdateUnisonSpreads(const Reader& in);
  void UpdatePosition(const Reader& in);
  void UpdateOutput(const Reader& in, const LaneOscillator& voice);
  void UpdateEq(const Reader& in);

  OscLaneSettings settings_;
  float countMod_ = 0;
  float pitchCents_ = 0, centsRatio_ = 1;
  float waveSpread_ = 0, waveScatter_ = 0, ownVelocitySens_ = 1;
};

/// How far a retriggered oscillator's start phases are drawn toward random ones, 0..1.
float RandomPhaseAmount(const OscLaneControls::Place& place);

}  // namespace kvnode
