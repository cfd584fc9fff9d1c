#pragma once

#include "engine/sampler/sampler_context.h"

// How a zone answers to velocity, key and controllers.
namespace kvnode {

/// What one source adds to a voice.
struct ZoneOffsets {
  float gain = 1, volumeDb = 0;
  float pitchCents = 0, cutoffCents = 0;
  float pan = 0;

  ZoneOffsets& operator+=(const ZoneOffsets& other);
};

float ZoneCrossfadeGain(const ZoneCrossfade& fade, int value);
float ZoneVelocityGain(const Zone& zone, float velocity, const SamplerContext& context);
/// The levels of its microphone position and of its articulation.
float ZoneMixerGain(const Zone& zone, const OrchestraSettings& orchestra);
/// Of its controller modulations and crossfades.
ZoneOffsets ZoneControllerOffsets(const Zone& zone, const SamplerContext& context);

}  // namespace kvnode
