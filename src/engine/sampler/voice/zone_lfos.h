#pragma once

#include <array>

#include "engine/sampler/voice/zone_response.h"

namespace kvnode {

/// The LFOs of a zone, as one voice runs them: a step each chunk. Audio thread.
class ZoneLfos {
 public:
  void Start(const Zone& zone, const SamplerContext& context);
  /// The voice now plays `zone`, another copy of the zone it started with, whose LFOs may have changed.
  void Follow(const Zone& zone);
  /// Whether any of them moves.
  bool Runs() const { return running_; }
  ZoneOffsets Advance(const Zone& zone, SamplerContext& context, int frames) {
    return running_ ? AdvanceRunning(zone, context, frames) : ZoneOffsets{};
  }

 private:
  struct State {
    int delayLeft = 0, fadeLeft = 0, fadeSamples = 0;
    double phase = 0;
    float held = 0;

    float Advance(const ZoneLfo& lfo, SamplerContext& context, int frames);
  };

  ZoneOffsets AdvanceRunning(const Zone& zone, SamplerContext& context, int frames);

  std::array<State, Zone::kMaxLfos> states_;
  /// Whether any of the zone's LFOs runs. A zone that is played never changes: an edit publishes a new one, which the
  /// voice is told of.
  bool running_ = false;
};

}  // namespace kvnode
