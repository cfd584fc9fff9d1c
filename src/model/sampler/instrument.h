#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <vector>

#include "model/sampler/zone.h"

namespace kvnode {

inline constexpr int kSamplerKeys = 128;
inline constexpr int kSamplerControllers = 128;

/// A response curve: the value at each of the controller values or velocities 0..127.
using InstrumentCurve = std::array<float, 128>;

/// The key switches of one section. Zones without a section, or with one above the last, use those of section 0.
struct KeySwitchSet {
  std::bitset<kSamplerKeys> keys;  ///< Each zone's switch keys, entered by `AddZone` and again at publishing.
  int defaultKey = -1;             ///< "sw_default": in force until one of the keys is played.

  bool operator==(const KeySwitchSet&) const = default;
};

/// All that the sampler plays from: what a file reader makes, and what `SamplerContent` is given in one step.
struct Instrument {
  static constexpr int kKeySwitchSections = 64;
  static constexpr int kMaxCurves = 256;

  std::vector<Zone> zones;

  /// By "curve_index". A curve that is missing leaves its input as it is. Curves 0 to 6 start as SFZ defines them.
  std::vector<std::optional<InstrumentCurve>> curves = StandardCurves();
  /// "set_cc": the controllers' values, 0..127, when the instrument is installed.
  std::array<std::uint8_t, kSamplerControllers> controllerDefaults = StandardControllers();
  int sustainController = 64, sostenutoController = 66;
  std::array<KeySwitchSet, kKeySwitchSections> keySwitches;

  /// Appends the zone, its keys, velocities, tuning, gain and pan put in order and in range, and returns its index.
  /// A zone without frames is refused with -1. A streamed zone needs only its `streamSample`.
  int AddZone(Zone zone);
  /// Enters the switch keys of the zones anew, so that an edited or erased zone's keys switch no longer.
  void EnterSwitchKeysOfZones();

  const KeySwitchSet& KeySwitchesOf(int section) const { return keySwitches[KeySwitchIndex(section)]; }
  KeySwitchSet& KeySwitchesOf(int section) { return keySwitches[KeySwitchIndex(section)]; }
  /// `x` is 0..1.
  float ApplyCurve(int index, float x) const;

  bool operator==(const Instrument&) const = default;

  static std::vector<std::optional<InstrumentCurve>> StandardCurves();
  /// 0, but for volume and expression at 127.
  static std::array<std::uint8_t, kSamplerControllers> StandardControllers();
  static int KeySwitchIndex(int section) { return section >= 0 && section < kKeySwitchSections ? section : 0; }
};

}  // namespace kvnode
