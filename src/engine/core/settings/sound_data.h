#pragma once

#include <array>

#include "engine/core/settings/envelope_settings.h"
#include "engine/core/settings/lfo_settings.h"
#include "engine/core/settings/osc_settings.h"

class NoiseSampleBuf;
class OscillatorWavetables;
class OscSampleSet;
class RemapTables;
struct LfoUserShape;
struct MultiPointEnvData;
struct NoteTuning;

namespace kvnode {

/// The parts of a sound that are no parameters. The engine owns them and points to the current ones before each
/// sub-block; a pointer is null while there is nothing to point to.
struct SoundData {
  const OscillatorWavetables* wavetables = nullptr;
  std::array<float, kNumOscs> userTableHz{};  ///< The pitch of the sound each user table was made from; 0 for none.
  const NoiseSampleBuf* noiseSample = nullptr;
  std::array<const OscSampleSet*, kNumOscs> oscSample{};
  const RemapTables* remapTables = nullptr;
  std::array<const LfoUserShape*, kNumLfos> lfoShape{};

  std::array<const MultiPointEnvData*, kNumEnvelopes> envShape{};
  std::array<int, kNumEnvelopes> envShapeVersion{};  ///< Changes with the shape.

  const NoteTuning* tuning = nullptr;  ///< The mapping makes the note frequencies from it.
  int tuningVersion = 0;               ///< Changes with the tuning.
};

}  // namespace kvnode
