#pragma once

// The settings of the modulation sources that are no LFO or envelope.

namespace kvnode {

inline constexpr int kNumMacros = 4;
inline constexpr int kNumXyPads = 2;
inline constexpr int kNumXMorphs = 2;
inline constexpr int kNumRandomSources = 4;

struct MacroSettings {
  float value = 0;  ///< 0..1, with the global modulation.
  float raw = 0;    ///< The knob alone.
  bool bipolar = false;
};

/// 0..1; both 0 while the pad is off.
struct XyPadSettings {
  float x = 0.5f, y = 0.5f;
};

struct XMorphSettings {
  float value = 0;  ///< 0..1, with the global modulation.
  float raw = 0;    ///< The knob alone.
  bool on = false;
};

/// With the global modulation applied.
struct RandomSettings {
  int mode = 0;  ///< Perlin, S&H, Lorenz, Gauss, Walk, Phi.
  int sync = 0;  ///< See RandomSyncBeats.
  bool unipolar = false;
  float rateHz = 0.8f;  ///< 0.01..40, for a source that is not synced.
  float stereo = 0;     ///< 0..1.
  float smooth = 0;     ///< 0..1.
  bool inUse = false;   ///< An active route reads it.
};

}  // namespace kvnode
