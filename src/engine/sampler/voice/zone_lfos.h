#pragma once

#include <array>

#include "engine/sampler/voice/zone_response.h"

namespace kvnode {

/// The LFOs of a zone, as one voice runs them: a step each chunk. Audio thread.
class ZoneLfos {
 public:
  void Start(const Zone& zone, const SamplerContext& context);
  ZoneOffsets Advance(const Zone& zone, SamplerContext& context, int frames);

 private:
  struct State {
    int delayLeft = 0, fadeLeft = 0, fadeSamples = 0;
    double phase = 0;
    float held = 0;

    float Advance(const ZoneLfo& lfo, SamplerContext& context, int frames);
  };

  std::array<State, Zone::kMaxLfos> states_;
};

}  // namespace kvnode
