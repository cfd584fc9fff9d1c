#pragma once

#include <array>
#include <cstdint>

#include "base/relaxed.h"
#include "model/sampler/instrument.h"

namespace kvnode {

inline constexpr int kSamplerVoices = 64;

/// What the sampler tells the editor. The audio thread writes, any thread reads.
struct SamplerReadouts {
  struct Voice {
    Relaxed<int> zone = -1;    ///< -1 while the voice is silent.
    Relaxed<double> position;  ///< In frames of the zone's sample.
  };
  /// A zone's index, which holds while the zone set has that `listVersion`.
  struct alignas(8) ZoneStamp {
    std::int32_t zone = -1, listVersion = 0;

    bool operator==(const ZoneStamp&) const = default;
  };

  SamplerReadouts() : lastStartedZone(ZoneStamp()) {}

  std::array<Voice, kSamplerVoices> voices;
  Relaxed<ZoneStamp> lastStartedZone;  ///< Release triggers do not count.
  Relaxed<int> lastKeySwitch = -1;
  std::array<Relaxed<std::uint8_t>, kSamplerControllers> controllers;
};

}  // namespace kvnode
