/*
 * Holds the equalizer's settings as plain values from which its filters are designed; as they
 * stand by default, every band is off and the tilt is flat.
 */
#pragma once

#include <array>

namespace kvnode {

enum class EqBandType : int { Peak, LowShelf, HighShelf, LowPass, HighPass, Notch, BandPass, Tilt };
enum class EqRouting : int { Stereo, Mid, Side };
// The order matters: SectionsFor takes the value as a power of two, so these give 1, 2, 4 and 8
// sections. A band-pass uses twice as many, and its 16 at Db96 just fill kMostEqSections.
enum class EqSlope : int { Db12, Db24, Db48, Db96 };
enum class EqPhase : int { Minimum, Linear };

inline constexpr int kNumEqBands = 8;

struct EqBandSettings {
  bool on = false;
  EqBandType type = EqBandType::Peak;
  EqRouting routing = EqRouting::Stereo;  ///< "MS"
  float frequencyHz = 1000;
  float gainDb = 0;
  float q = 1;
  EqSlope slope = EqSlope::Db12;  ///< Of the low-, high- and band-pass types.

  bool operator==(const EqBandSettings&) const = default;
};

struct EqSettings {
  std::array<EqBandSettings, kNumEqBands> bands = {{{.frequencyHz = 30},
                                                    {.frequencyHz = 120},
                                                    {.frequencyHz = 500},
                                                    {.frequencyHz = 2000},
                                                    {.frequencyHz = 5000},
                                                    {.frequencyHz = 8000},
                                                    {.frequencyHz = 16000},
                                                    {.frequencyHz = 10000}}};
  bool autoGain = false;
  // Split evenly about the pivot: 6 lowers the lows by 3 dB and raises the highs by 3 dB.
  float tiltDb = 0;
  float pivotHz = 1000;
  EqPhase phase = EqPhase::Minimum;
};

}  // namespace kvnode
