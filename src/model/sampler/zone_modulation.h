#pragma once

#include <cstdint>

// The parts of a zone that move or shape its sound.
namespace kvnode {

/// A stage that is negative is not given.
struct ZoneEnvelope {
  float delayMs = -1, attackMs = -1, holdMs = -1, decayMs = -1;
  float sustain = -1;  ///< 0..1.
  float releaseMs = -1;
  float depthCents = 0;

  bool operator==(const ZoneEnvelope&) const = default;
};

enum class ZoneLfoWave : std::uint8_t { Sine, Triangle, SawUp, SawDown, Square, SampleAndHold };

struct ZoneLfo {
  float rateHz = 0;  ///< 0 is off.
  float delayMs = 0, fadeMs = 0;
  float pitchCents = 0, cutoffCents = 0, volumeDb = 0, panPercent = 0;
  ZoneLfoWave wave = ZoneLfoWave::Sine;

  bool operator==(const ZoneLfo&) const = default;
};

struct ZoneEqBand {
  float frequencyHz = 1000;
  float gainDb = 0;  ///< 0 is off.
  float bandwidthOctaves = 1;

  bool operator==(const ZoneEqBand&) const = default;
};

/// Equal-power fades over a range of keys, velocities or controller values, all 0..127. -1 is not given.
struct ZoneCrossfade {
  std::int16_t inLow = -1, inHigh = -1, outLow = -1, outHigh = -1;

  bool operator==(const ZoneCrossfade&) const = default;
};

// Wherever a controller is named, a number outside 0..127 does not count: the entry is ignored.

/// The zone plays only while the controller is in low..high, both inclusive.
struct ControllerCondition {
  std::int16_t controller = 0, low = 0, high = 127;

  bool operator==(const ControllerCondition&) const = default;
};

struct ControllerCrossfade {
  std::int16_t controller = 0;
  ZoneCrossfade range;

  bool operator==(const ControllerCrossfade&) const = default;
};

/// What a controller moves; the name gives the unit of the depth.
enum class ControllerTarget : std::uint8_t { VolumeDb, PitchCents, CutoffCents, PanPercent, AmplitudePercent };

struct ControllerModulation {
  std::int16_t controller = 0;
  ControllerTarget target = ControllerTarget::VolumeDb;
  float depth = 0;
  /// One of the instrument's curves. Without one, pan takes curve 1, amplitude curve 4 and the others none.
  std::int16_t curve = -1;

  bool operator==(const ControllerModulation&) const = default;
};

struct VelocityPoint {
  std::uint8_t velocity = 0;  ///< 0..127.
  float gain = 0;             ///< Linear.

  bool operator==(const VelocityPoint&) const = default;
};

}  // namespace kvnode
