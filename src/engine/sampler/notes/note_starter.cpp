#include "engine/sampler/notes/note_starter.h"

#include <algorithm>

#include "engine/voice/oscillator/unison_layout.h"

namespace kvnode {
namespace {

constexpr float kInaudibleBlend = 0.001f, kInaudibleUnisonGain = 1e-4f;
constexpr float kBowDb = 0.6f;

/// Scatters the voices of a unison over the first 1024 frames, so that they do not start in phase.
int UnisonOffsetFrames(int index, Articulation articulation) {
  return static_cast<int>(static_cast<float>((31 - 273 * index) & 1023) * TraitsOf(articulation).unisonOffset);
}

VoiceStart WithGain(VoiceStart voice, float gain) {
  voice.gain *= gain;
  return voice;
}

}  // namespace

void NoteStarter::Start(SamplerNote note, int previousKey) {
  const OrchestraSettings& orchestra = context_.orchestra;
  const int articulation = static_cast<int>(note.articulation);
  // Whether another note plays is asked once, before this note's own voices start, so that every share of a blend
  // answers the "first" and "legato" triggers alike.
  const ZoneSelector::Query query{note.key, note.velocity, selector_.ChoiceFor(articulation), previousKey,
                                  slots_.AnySlotPlaying()};
  const VoiceStart voice{.note = note, .gain = NextBowGain(note.key)};
  slots_.BeginNote();

  if (static_cast<RoundRobinMode>(orchestra.roundRobinMode) == RoundRobinMode::Lock) return StartLocked(voice, query);
  const int blended = orchestra.cc1ArticulationBlend - 1;
  if (blended >= 0 && blended != articulation) return StartBlend(voice, query, blended);
  StartZoneGroups(voice, query);
}

// The bow turns once a note, whatever number of zones and unison voices play it: turned for each voice, a note of
// two layers would turn it twice and every note would start with the same stroke.
float NoteStarter::NextBowGain(int key) {
  const OrchestraSettings& orchestra = context_.orchestra;
  const bool bowed = static_cast<Articulation>(orchestra.articulation) == Articulation::Long;
  if (orchestra.bowAlternation <= 0.005f || !bowed || key >= kSamplerKeys) return 1;
  return DbToGain((upBow_.flip(key)[key] ? kBowDb : -kBowDb) * orchestra.bowAlternation);
}

// The mod wheel fades from the note's articulation to the other one; zones that serve both are not faded.
void NoteStarter::StartBlend(const VoiceStart& voice, ZoneSelector::Query query, int otherArticulation) {
  const unsigned own = query.choice.articulations, other = selector_.ChoiceFor(otherArticulation).articulations;
  const float angle = context_.ModWheelCurve() * kPi / 2;
  const struct {
    unsigned articulations, required, excluded;
    float gain;
  } shares[] = {{own, other, 0, 1}, {own, 0, other, std::cos(angle)}, {other, 0, own, std::sin(angle)}};
  for (const auto& share : shares) {
    if (share.gain <= kInaudibleBlend) continue;
    query.choice.articulations = share.articulations;
    query.choice.required = share.required;
    query.choice.excluded = share.excluded;
    StartZoneGroups(WithGain(voice, share.gain), query);
  }
}

void NoteStarter::StartLocked(const VoiceStart& voice, const ZoneSelector::Query& query) {
  int zone = -1;
  if (const ZoneSelector::Groups& found = selector_.Candidates(query, false); !found.empty()) {
    zone = found[0].zones[context_.orchestra.lockVariation % found[0].zones.size()];
  } else if (context_.settings.keyExtend) {
    zone = selector_.Nearest(query, true);
  }
  if (zone < 0) return;
  slots_.LimitPolyphony(zone, query.key);
  slots_.ChokeGroup(context_.Zones().zones[zone]);
  StartUnisonVoices(voice, {&zone, 1}, 0);
}

void NoteStarter::StartZoneGroups(const VoiceStart& voice, const ZoneSelector::Query& query) {
  const ZoneSelector::Groups& groups = selector_.Candidates(query, true);
  for (const ZoneSelector::Group& group : groups)
    for (const int zone : group.zones) slots_.LimitPolyphony(zone, query.key);

  for (const ZoneSelector::Group& group : groups) {
    const int pick = PickVariation(group);
    slots_.ChokeGroup(context_.Zones().zones[group.zones[pick]]);
    StartUnisonVoices(voice, group.zones, pick);
  }
  if (!groups.empty() || !context_.settings.keyExtend) return;
  if (const int zone = selector_.Nearest(query, false); zone >= 0) StartUnisonVoices(voice, {&zone, 1}, 0);
}

int NoteStarter::PickVariation(const ZoneSelector::Group& group) {
  const auto asksForRandom = [this](int zone) { return context_.Zones().zones[zone].randomPick; };
  const auto playsGroup = [&](const SamplerVoice& voice) { return voice.PlayedZone().rrGroup == group.number; };
  const auto mode = std::ranges::any_of(group.zones, asksForRandom)
                        ? RoundRobinMode::Random
                        : static_cast<RoundRobinMode>(context_.orchestra.roundRobinMode);
  return selector_.Rotation().Pick(group.number, group.zones.size(), mode,
                                   std::ranges::any_of(slots_.Playing(), playsGroup));
}

// Each voice of the unison takes the next variation.
void NoteStarter::StartUnisonVoices(const VoiceStart& voice, std::span<const int> zones, int pick) {
  const SamplerUnisonSettings& unison = context_.settings.unison;
  FixedVector<int, kMaxUnisonVoices> copies;
  float power = 0;
  for (int i = 0; unison.enabled && i < kMaxUnisonVoices; ++i) {
    if (unison.gain[i] <= kInaudibleUnisonGain) continue;
    copies.Add(i);
    power += unison.gain[i] * unison.gain[i];
  }

  VoiceStart copy = voice;
  if (copies.empty()) {
    copy.zoneIndex = zones[pick];
    copy.offsetFrames = unison.enabled ? 0 : UnisonOffsetFrames(0, voice.note.articulation);
    slots_.StartVoiceOnZone(copy);
    return;
  }
  const float balance = unison.seriesMode ? 1 : 1 / Sqrt(power);
  for (const int i : copies) {
    copy.zoneIndex = zones[pick++ % zones.size()];
    copy.gain = voice.gain * unison.gain[i] * balance;
    copy.detuneCents = 1200 * (unison.detune[i] + std::log2(UnisonStackRatio(unison.stack, i, copies.size())));
    copy.pan = unison.pan[i];
    copy.offsetFrames = UnisonOffsetFrames(i, voice.note.articulation);
    copy.unisonIndex = i;
    slots_.StartVoiceOnZone(copy);
  }
}

}  // namespace kvnode
