#pragma once

#include <bitset>

#include "engine/sampler/notes/voice_slots.h"
#include "engine/sampler/notes/zone_selector.h"

namespace kvnode {

/// Turns a note into voices: one zone of each round-robin group, in each articulation of a blend, for each voice of
/// the unison. Audio thread.
class NoteStarter {
 public:
  NoteStarter(SamplerContext& context, ZoneSelector& selector, VoiceSlots& slots)
      : context_(context), selector_(selector), slots_(slots) {}

  void Reset() { upBow_.reset(); }
  void Start(SamplerNote note, int previousKey);

 private:
  void StartBlend(const VoiceStart& voice, ZoneSelector::Query query, int otherArticulation);
  void StartLocked(const VoiceStart& voice, const ZoneSelector::Query& query);
  void StartZoneGroups(const VoiceStart& voice, const ZoneSelector::Query& query);
  int PickVariation(const ZoneSelector::Group& group);
  void StartUnisonVoices(const VoiceStart& voice, std::span<const int> zones, int pick);
  float NextBowGain(int key);

  SamplerContext& context_;
  ZoneSelector& selector_;
  VoiceSlots& slots_;
  std::bitset<kSamplerKeys> upBow_;
};

}  // namespace kvnode
