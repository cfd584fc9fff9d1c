#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

enum class LfoShape : uint8_t;

namespace kvnode {

inline constexpr int kNumLfos = 8;

/// The settings of an LFO that modulation can move.
struct LfoKnobs {
  float rateHz = 0.5f;  ///< Already taken from the tempo when the LFO is synced.
  float depth = 1;      ///< 0..1.
  float phase = 0;      ///< Start phase, 0..1.
  float smooth = 0;     ///< 0..1.
  float fadeInMs = 0;   ///< 0..8000.
  float delayMs = 0;    ///< 0..4000.
  float stereo = 0;     ///< Phase offset between the channels in cycles, -0.5..0.5.
  float width = 0;      ///< 0..1.
};

/// One of the eight LFOs.
struct LfoSettings {
  // Written by the mapping.
  LfoKnobs plain;
  LfoShape shape{};
  int sync = 0;  ///< Tempo division; 0 is free.
  bool retrig = false;
  bool oneShot = false;
  bool unipolar = false;
  bool transport = false;        ///< Follows the song position whenever there is one.
  float wtStart = 0, wtEnd = 1;  ///< The part of a wavetable that it sweeps.
  float lockPhase = -1;          ///< Where the song position puts it at the start of the sub-block, 0..1; -1: nowhere.
  int lockCycles = 0;            ///< Whole cycles until then.

  // Written by the engine. The mapping reads the rate and the advance, to keep a free-running LFO locked to the song.
  LfoKnobs modulated;         ///< `plain` with the global modulation.
  double cyclesAdvanced = 0;  ///< By the global LFO, since the start of the sub-block.
  bool locked = false;        ///< `transport` is on and there is a lock phase.
  float notePhase = 0;        ///< Of the global LFO, for a note that starts now.
};

/// An unsynced rate moved by `offset` of the logarithmic scale from 0.01 to 50 Hz.
inline float ModulatedLfoRate(float rateHz, float offset) {
  constexpr float kSlowestHz = 0.01f, kFastestHz = 50;
  if (offset == 0 || !std::isfinite(offset)) return rateHz;
  const float moved = std::clamp(rateHz, kSlowestHz, kFastestHz) * std::pow(kFastestHz / kSlowestHz, offset);
  return std::clamp(moved, kSlowestHz, kFastestHz);
}

/// A phase moved by `offset`: a one-shot stops at the ends of its cycle, a loop wraps.
inline float ModulatedLfoPhase(float phase, float offset, bool oneShot) {
  if (offset == 0 || !std::isfinite(offset)) return phase;
  const float moved = phase + offset;
  return oneShot ? std::clamp(moved, 0.f, 1.f) : moved - std::floor(moved);
}

}  // namespace kvnode
