#pragma once

#include <algorithm>
#include <cstdint>

namespace kvnode {

enum class EnvStage : uint8_t { Idle, Delay, Attack, Hold, Decay, Sustain, Release };

/// The settings of a delay-attack-hold-decay-sustain-release envelope, with tempo sync already applied to its times.
/// An envelope limits each value to its range, and keeps its previous value in place of one that is not finite.
struct AdsrShape {
  float delaySeconds = 0;
  /// Attack, decay and release last at least 0.5 ms, as every setter of an envelope's times has it: an attack of 0
  /// rises over 0.5 ms, not in one sample.
  float attackSeconds = 0.01f;
  float holdSeconds = 0;
  float decaySeconds = 0.1f;
  float sustain = 0.7f;  ///< 0..1.
  float releaseSeconds = 0.3f;
  float attackCurve = 0;   ///< -1..1; positive starts slowly.
  float decayCurve = 0;    ///< -1..1; positive falls fast first, as does a positive release curve.
  float releaseCurve = 0;  ///< -1..1.
  bool loop = false;       ///< The attack starts again at the end of the decay.
  float loopAmount = 1;    ///< 0..1: how far from the sustain level towards 1 a repeated attack rises.

  bool operator==(const AdsrShape&) const = default;
};

/// Limits a factor on an envelope's times or speed to 1/48..48; NaN counts as 1.
inline float ClampTimeScale(float scale) { return scale == scale ? std::clamp(scale, 1.0f / 48, 48.0f) : 1.0f; }

/// The factor by which key tracking (-1..1) speeds an envelope up at a pitch in semitones: 1 at note 60. It is
/// exact, where `FastExp2` would miss by up to 7 cents, and so by up to 0.4 % in every time that it scales.
float KeytrackTimeScale(float keyTrack, float pitch);

}  // namespace kvnode
