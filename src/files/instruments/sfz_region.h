#pragma once

#include "files/instruments/instrument_builder.h"
#include "files/instruments/sfz_opcode.h"

/// What the opcodes so far say about a region. A header starts from a copy of the one above it.
struct SfzRegion {
  enum class Loop { AsSample, None, On };

  /// `keyOffset` is added to every key. Opcodes that the sampler has no use for are ignored.
  void Apply(const SfzOpcode& opcode, int keyOffset);
  /// False for a region that no key can play.
  bool IsPlayable() const { return !sample.empty() && zone.highKey >= std::max(zone.lowKey, 0) && zone.lowKey <= 127; }
  /// `controllers` are the instrument's values at the start, at which the file's controlled stages are fixed.
  kvnode::Zone MakeZone(const LoadedSample& loaded, std::span<const std::uint8_t> controllers) const;

  kvnode::Zone zone;
  std::string sample;
  int lowVelocity = 1, highVelocity = 127;
  bool rootFromSample = false;
  float transpose = 0, tuneCents = 0;
  /// "volume" and "amplitude", and then their forms for the group, master and global headers.
  std::array<float, 4> volumesDb{}, amplitudesPercent{100, 100, 100, 100};
  Loop loop = Loop::AsSample;
  std::optional<bool> loopsBackAndForth;
  float loopCrossfadeSeconds = 0;
  float resonanceDb = 0;
  int filterType = 1;

  /// A controller's share of a setting that the zone holds only as a fixed value, as "ampeg_decay_oncc1".
  struct ControlledValue {
    int setting = 0;  ///< A row of the table in the source.
    int controller = 0;
    float depth = 0;
  };
  FixedVector<ControlledValue, 16> controlledValues;
};

/// The opcode's name, or its name and value, when the sampler cannot play what it asks for; else empty.
std::string UnplayableSfzOpcode(const SfzOpcode& opcode);

/// The opcodes for envelopes, LFOs, equalizer bands and controllers. False for any other.
bool ApplySfzModulation(const SfzOpcode& opcode, kvnode::Zone& zone);
