#include "engine/sampler/notes/voice_slots.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr float kChokeNoteMs = 5, kFastOffMs = 6;
constexpr std::uint32_t kFirstGrainSeed = 0x1234567;

// The weights by which a playing voice is chosen for stealing, against 1 for its age.
constexpr float kLevelWeight = 0.1f, kAttackWeight = 0.5f;

}  // namespace

VoiceSlots::VoiceSlots(SamplerContext& context, StreamEngine& streams, SamplerReadouts& readouts)
    : context_(context), readouts_(readouts) {
  voices_.reserve(kSamplerVoices);
  for (int i = 0; i < kSamplerVoices; ++i) voices_.emplace_back(context, streams.Ring(i));
}

bool VoiceSlots::AnySlotSounding() const {
  return std::ranges::any_of(voices_, [](const SamplerVoice& voice) { return voice.IsSounding() || voice.HasTail(); });
}

bool VoiceSlots::AnySlotPlaying() const { return std::ranges::any_of(voices_, &SamplerVoice::IsPlaying); }

void VoiceSlots::Reset() {
  SamplerRandom seeds{kFirstGrainSeed};
  for (SamplerVoice& voice : voices_) {
    voice.Reset();
    voice.Seed(seeds.state);
    seeds.Next();
  }
}

SamplerVoice* VoiceSlots::StartVoiceOnZone(VoiceStart start) {
  const Zone& zone = context_.Zones().zones[start.zoneIndex];
  if (zone.FrameCount() < 1) return nullptr;
  SamplerVoice& voice = PickSlot();
  voice.Start(start, ++serial_);
  if (zone.trigger != ZoneTrigger::Release)
    readouts_.lastStartedZone = SamplerReadouts::ZoneStamp{start.zoneIndex, context_.Zones().listVersion};
  return &voice;
}

// A free slot, else the quietest released voice, else an old and quiet one that is past its attack.
SamplerVoice& VoiceSlots::PickSlot() {
  // The first free slot without a tail is worth the least there is, and so what the search below would find.
  for (SamplerVoice& voice : voices_) {
    if (!voice.IsSounding() && !voice.HasTail()) return voice;
  }
  const auto [oldest, newest] = std::ranges::minmax(voices_ | std::views::transform(&SamplerVoice::Serial));
  const auto serials = static_cast<float>(std::max<std::uint64_t>(newest - oldest, 1));
  const auto worth = [&, newest = newest](const SamplerVoice& voice) -> std::pair<int, float> {
    if (!voice.IsSounding()) return {voice.HasTail(), 0};
    if (!voice.IsPlaying()) return {2, voice.Level()};
    const float age = static_cast<float>(newest - voice.Serial()) / serials;
    return {3, kLevelWeight * Clamp01(voice.Level()) - age + (voice.IsInAttack() ? kAttackWeight : 0)};
  };
  return *std::ranges::min_element(voices_, {}, worth);
}

template <class Predicate>
void VoiceSlots::Limit(int most, Predicate counts) {
  if (most < 1) return;
  SamplerVoice* oldest = nullptr;
  int count = 0;
  for (SamplerVoice& voice : Playing()) {
    if (!counts(voice)) continue;
    ++count;
    if (!oldest || voice.Serial() < oldest->Serial()) oldest = &voice;
  }
  if (count >= most) oldest->Release(ReleaseCause::Forced);
}

void VoiceSlots::LimitPolyphony(int zoneIndex, int key) {
  const Zone& zone = context_.Zones().zones[zoneIndex];
  Limit(zone.polyphony, [&](const SamplerVoice& voice) {
    const Zone& other = voice.PlayedZone();
    const bool together =
        other.polyphonyGroup < 0 || zone.polyphonyGroup < 0 || other.polyphonyGroup == zone.polyphonyGroup;
    return other.polyphony == zone.polyphony && together;
  });
  Limit(zone.chokeGroup > 0 ? zone.groupPolyphony : 0,
        [&](const SamplerVoice& voice) { return voice.PlayedZone().chokeGroup == zone.chokeGroup; });
  Limit(zone.notePolyphony,
        [&](const SamplerVoice& voice) { return &voice.PlayedZone() == &zone && voice.Key() == key; });
}

// The layers of the note that is starting do not choke one another: which of them would survive would otherwise
// depend on the order of the zones.
void VoiceSlots::ChokeGroup(const Zone& zone) {
  if (zone.chokeGroup <= 0) return;
  for (SamplerVoice& voice : Playing()) {
    if (voice.PlayedZone().offBy != zone.chokeGroup || voice.Serial() >= noteSerial_) continue;
    const bool fast = voice.PlayedZone().offFast;
    voice.Release(ReleaseCause::Choked);
    if (fast) voice.FadeOut(kFastOffMs);
  }
}

void VoiceSlots::ChokeNote(int key) {
  for (SamplerVoice& voice : voices_) {
    if (!voice.IsSounding() || voice.Key() != key || std::exchange(voice.marks.choked, true)) continue;
    voice.FadeOut(kChokeNoteMs);
  }
}

}  // namespace kvnode
