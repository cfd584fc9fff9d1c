#pragma once

#include <array>
#include <cstdint>

#include "engine/core/settings/envelope_settings.h"
#include "engine/modulation/env_lanes8.h"
#include "engine/voice/chunk_rates.h"
#include "engine/voice/lanes.h"

namespace kvnode {

struct TestParams;
class VoiceEnvelopes;

/// What the last ordinary notes leave behind for the next one.
struct NoteHistory {
  /// Feeds the note counter source and what else is drawn for each note. Preview and layer notes do not count.
  std::uint32_t noteCounter = 0;
  /// Counts preview notes too.
  std::uint64_t noteSerial = 0;

  /// The note that the next one glides from, 0 for none, and the octave shift that it was played under.
  float glideReferenceHz = 0;
  float glideReferenceOctaveCents = 0;

  /// The newest voice and the frequency that it sounds at, under the tuning and the master tune, so that what follows
  /// the key (the buses' filters, the ring modulator, the filter curve) follows the pitch that is heard rather than
  /// the equal-tempered one of the note's number.
  int displayVoice = -1;
  float displayHz = 0;

  /// The lane whose legato envelopes the next note continues; null for none.
  const VoiceEnvelopes* handOverEnvelopes = nullptr;
  int handOverLane = 0;
};

/// What the voices and groups of one engine have in common. Only the audio thread writes it, never during a render.
struct VoiceShared {
  const TestParams& params;
  ChunkRates rates;
  NoteHistory history;
  /// The age of the newest note's voice. Only the voices of one engine are compared by age, so the count is its own.
  std::uint64_t newestAge = 0;
  /// How many voices are active, kept by the voices as their state changes.
  int activeVoices = 0;
  /// The last start of each envelope, then of each filter envelope, in any group.
  std::array<EnvLanes8::StartEcho, kNumEnvelopes + kVoiceFilters> envelopeStarts;
};

}  // namespace kvnode
