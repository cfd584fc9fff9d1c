#pragma once

#include "model/sampler/zone.h"

namespace kvnode {

/// How a note takes over from the one before it.
struct LegatoTransition {
  int samples = 0;    ///< 0 for a note that stands alone.
  int fromKey = -1;   ///< The pitch glides from this key, unless it is -1.
  float dipGain = 1;  ///< The level in the middle of the transition.
};

/// What all voices of one note have in common.
struct SamplerNote {
  int key = 60;
  float velocity = 1;  ///< 0..1.
  int channel = -1;
  float cents = 0;
  Articulation articulation = Articulation::Long;
  LegatoTransition legato;
};

/// One voice of a note.
struct VoiceStart {
  SamplerNote note;
  int zoneIndex = 0;
  float gain = 1;
  float detuneCents = 0;
  float pan = 0;
  int offsetFrames = 0;
  int unisonIndex = 0;
};

/// What an articulation does to the voices that play it.
struct ArticulationTraits {
  float attack, decay, release;  ///< Factors on the envelope's times, at full "Art Env".
  float pitchHumanize;           ///< Shares of the humanising amounts.
  float humanize;                ///< Of start and gain.
  float unisonOffset;            ///< The share of the unison voices' start offsets.
};

inline const ArticulationTraits& TraitsOf(Articulation articulation) {
  static constexpr ArticulationTraits kTraits[kNumArticulations] = {{1.5f, 2, 2, 0.3f, 0, 1},
                                                                    {0.3f, 0.4f, 0.4f, 1, 1, 0.25f},
                                                                    {0.2f, 0.2f, 0.2f, 1, 1, 0.25f},
                                                                    {1, 1.5f, 1.5f, 1, 1, 1},
                                                                    {0.5f, 1, 1, 0.7f, 0.7f, 0.5f}};
  return kTraits[static_cast<int>(articulation)];
}

}  // namespace kvnode
