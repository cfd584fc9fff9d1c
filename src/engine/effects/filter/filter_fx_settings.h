/*
 * Holds the plain settings of the filter effect and the auto-wah, which clamp frequencies and
 * other ranges where they use them.
 */
#pragma once

namespace kvnode {

enum class FilterFxType : int { LowPass, HighPass, BandPass, Notch };

struct FilterFxSettings {
  float mix = 0;
  float cutoffHz = 1000;
  float resonance = 0.2f;  ///< 0..1
  float driveDb = 0;       ///< 0..24
  FilterFxType type = FilterFxType::LowPass;
};

enum class WahType : int { LowPass, BandPass, HighPass };
enum class WahDirection : int { Up, Down };
// The values index the ladders in auto_wah.cpp, so a new one needs a row at the same place there.
enum class WahSacred : int { Free, Phi, Fibonacci, Tesla369 };

struct AutoWahSettings {
  float mix = 0;
  float sensitivity = 0.5f;  ///< 0..1
  float frequencyHz = 300;
  float resonance = 0.5f;  ///< 0..1
  float attackMs = 5;
  float releaseMs = 120;
  WahType type = WahType::BandPass;
  WahDirection direction = WahDirection::Up;
  WahSacred sacred = WahSacred::Free;
};

}  // namespace kvnode
