#pragma once

#include <memory>
#include <ranges>
#include <vector>

#include "engine/sampler/stream/stream_engine.h"
#include "engine/sampler/voice/sampler_voice.h"
#include "model/sampler/sampler_readouts.h"

namespace kvnode {

/// The sampler's 64 voices: which one plays a new note, and which ones make way for it. Audio thread.
class VoiceSlots {
 public:
  VoiceSlots(SamplerContext& context, StreamEngine& streams, SamplerReadouts& readouts);

  std::span<SamplerVoice> All() { return voices_; }
  std::span<const SamplerVoice> All() const { return voices_; }
  auto Playing() {
    return voices_ | std::views::filter([](const SamplerVoice& voice) { return voice.IsPlaying(); });
  }

  /// Tails count too.
  bool AnySlotSounding() const;
  bool AnySlotPlaying() const;

  void Reset();
  /// The voices that start from now on belong to one note, and do not choke each other.
  void BeginNote() { noteSerial_ = serial_ + 1; }
  /// Null when the zone has no frames.
  SamplerVoice* StartVoiceOnZone(VoiceStart start);

  /// Releases the oldest voice for each of the zone's polyphony limits that is reached.
  void LimitPolyphony(int zoneIndex, int key);
  /// Releases the voices that the zone's group turns off.
  void ChokeGroup(const Zone& zone);
  /// Fades every voice of the key within 5 ms, also those already released, which would ring on.
  void ChokeNote(int key);

 private:
  SamplerVoice& PickSlot();
  template <class Predicate>
  void Limit(int most, Predicate counts);

  SamplerContext& context_;
  SamplerReadouts& readouts_;
  std::vector<SamplerVoice> voices_;
  std::uint64_t serial_ = 0, noteSerial_ = 0;
};

}  // namespace kvnode
