#pragma once

#include <bitset>
#include <string_view>

/// The slots of the effects rack. The numbers are stored in saved sounds.
enum class FxId : int {
  Eq,
  Distortion,
  Compressor,
  Chorus,
  Delay,
  Reverb,
  Retired,  ///< Keeps its place in stored orders and never sounds.
  Flanger,
  Phaser,  ///< The phaser, then the rotary speaker.
  Tremolo,
  Bitcrusher,
  RingMod,
  Granular,
  Limiter,
  Stereo,
  Transient,
  AutoWah,
  Gate,
  Filter,
};

inline constexpr int kNumFx = 19;

constexpr int FxIndex(FxId id) { return static_cast<int>(id); }

/// A set of effects, addressed by FxIndex.
using FxSet = std::bitset<kNumFx>;

/// The short name shown in the signal chain; empty for the retired slot.
constexpr std::string_view FxName(FxId id) {
  constexpr std::string_view kNames[kNumFx] = {"EQ",         "Distortion", "Compressor", "Chorus",  "Delay",
                                               "Reverb",     "",           "Flanger",    "Phaser",  "Tremolo",
                                               "Bitcrusher", "Ring Mod",   "Granular",   "Limiter", "Stereo",
                                               "Transient",  "Auto Wah",   "Gate",       "Filter"};
  return kNames[FxIndex(id)];
}
