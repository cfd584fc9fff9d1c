#include "engine/sampler/notes/sampler_notes.h"

namespace kvnode {
namespace {

enum class LegatoMode { Off, Mono, Glide, Performance };
enum class KeyPriority { Last, Lowest, Highest };
enum class ReleaseVelocityMode { Off, Release, Sample };

constexpr float kShortestRepeatFadeMs = 20, kRepeatFadeRangeMs = 130;
constexpr float kShortestPerformedLegatoMs = 20;
constexpr float kShortestDeadMs = 0.01f;
constexpr float kQuietestVelocity = 0.005f, kUnknownVelocity = 0.6f, kQuietestReplayedVelocity = 0.01f;

bool IsSustained(const Zone& zone) { return zone.articulationMask & (1u << static_cast<int>(Articulation::Long)); }

}  // namespace

void SamplerNotes::Reset() {
  keys_ = {};
  sostenutoKeys_.reset();
  sustainDown_ = sostenutoDown_ = false;
  lastKey_ = -1;
  mechanicalNoise_ = 0;
  selector_.ResetRoundRobins();
  starter_.Reset();
  autoArticulation_.Reset();
}

void SamplerNotes::NoteOn(int key, float velocity, int channel, float cents) {
  // A key switch is taken before the rules of playing: it is no note, so neither the dead time nor the note priority
  // holds it back, and a switch key that no zone plays is not counted as held.
  if (selector_.TakeKeySwitch(key)) return;
  if (channel != kPreviewChannel) keys_.Press(key, channel);
  if (IsTooSoon(key)) return;
  StartVoice({.key = key, .velocity = velocity, .channel = channel, .cents = cents, .legato = {}},
             kShortestRepeatFadeMs + kRepeatFadeRangeMs * context_.orchestra.roundRobinTail);
}

bool SamplerNotes::IsTooSoon(int key) {
  const float deadMs = context_.orchestra.noteRepeatDeadMs;
  if (deadMs <= kShortestDeadMs || !IsMidiNote(key) || keys_.LastStrike(key).time < 0) return false;
  // Whole samples, cut rather than rounded: a repeat that comes within the last fraction of the time still plays.
  const auto dead = static_cast<std::int64_t>(deadMs * 0.001f * Max(context_.sampleRate, 1));
  const std::int64_t since = context_.clock - keys_.LastStrike(key).time;
  return since > 0 && since < dead;
}

void SamplerNotes::StartVoice(SamplerNote note, float repeatFadeMs) {
  // Without zones a note leaves no trace but its held key: no strike for the dead time, no previous note.
  if (context_.Zones().zones.empty()) return;
  const int previousKey = std::exchange(lastKey_, note.key);
  if (context_.settings.drumMode) slots_.ChokeNote(note.key);
  if (IsMidiNote(note.key)) keys_.LastStrike(note.key) = {note.velocity, context_.clock};
  if (IsOutranked(note.key)) return;

  FadeRepeatedKey(note, repeatFadeMs);
  note.articulation = autoArticulation_.Choose(context_.orchestra, note.velocity);
  if (note.articulation != Articulation::Long)
    BumpMechNoise(context_.orchestra.attackNoise * Max(note.velocity, 0.25f));
  note.legato = TakeOver(note.key);
  starter_.Start(note, previousKey);
}

bool SamplerNotes::IsOutranked(int key) const {
  if (static_cast<LegatoMode>(context_.orchestra.legatoMode) == LegatoMode::Off || !IsMidiNote(key)) return false;
  const auto priority = static_cast<KeyPriority>(context_.orchestra.notePriority);
  return (priority == KeyPriority::Lowest && keys_.AnyHeldBelow(key)) ||
         (priority == KeyPriority::Highest && keys_.AnyHeldAbove(key));
}

void SamplerNotes::FadeRepeatedKey(const SamplerNote& note, float ms) {
  for (SamplerVoice& voice : slots_.Playing()) {
    const bool otherFinger =
        IsMemberChannel(note.channel) && IsMemberChannel(voice.Channel()) && voice.Channel() != note.channel;
    if (voice.Key() == note.key && !otherFinger) voice.FadeOut(ms);
  }
}

// A note is legato when it follows one other key, however many voices play that: a layered or unison note glides
// as a single voice does, rather than only when one voice sounds.
LegatoTransition SamplerNotes::TakeOver(int key) {
  const OrchestraSettings& orchestra = context_.orchestra;
  const auto mode = static_cast<LegatoMode>(orchestra.legatoMode);
  if (mode == LegatoMode::Off || orchestra.legatoMs <= 0) return {};
  int fromKey = -1;
  for (const SamplerVoice& voice : slots_.Playing()) {
    if (voice.Key() == key || (fromKey >= 0 && voice.Key() != fromKey)) return {};
    fromKey = voice.Key();
  }
  if (fromKey < 0) return {};
  for (SamplerVoice& voice : slots_.Playing()) voice.FadeOut(orchestra.legatoMs);

  if (mode != LegatoMode::Performance)
    return {.samples = context_.Samples(orchestra.legatoMs), .fromKey = mode == LegatoMode::Glide ? fromKey : -1};
  const float octaves = static_cast<float>(std::abs(key - fromKey)) / 12;
  const float ms = orchestra.legatoMs * Clamp(1 + (octaves - 0.5f) * orchestra.legatoIntervalScale, 0.4f, 2);
  return {context_.Samples(Max(ms, kShortestPerformedLegatoMs)), fromKey, DbToGain(-orchestra.legatoDipDb)};
}

void SamplerNotes::NoteOff(int key, int channel, float releaseVelocity) {
  keys_.Lift(key, channel);
  if (context_.settings.drumMode) return;
  const auto mode = releaseVelocity >= 0 ? static_cast<ReleaseVelocityMode>(context_.orchestra.releaseVelocityMode)
                                         : ReleaseVelocityMode::Off;
  const float lift = Clamp01(releaseVelocity);
  ReleaseKeyVoices(key, channel, mode == ReleaseVelocityMode::Release ? 0.5f + 1.5f * lift : 1);
  if (IsMidiNote(key)) StartReleaseTriggers(key, channel, mode == ReleaseVelocityMode::Sample ? 0.25f + lift : 1);
}

void SamplerNotes::ReleaseKeyVoices(int key, int channel, float speed) {
  const bool pedals = channel != kPreviewChannel;
  for (SamplerVoice& voice : slots_.Playing()) {
    if (voice.Key() != key) continue;
    if (IsMemberChannel(channel) && voice.Channel() >= 0 && voice.Channel() != channel) continue;
    if (pedals && IsMidiNote(key) && sostenutoKeys_[key]) {
      voice.marks.sostenutoHeld = true;
    } else if (pedals && sustainDown_) {
      voice.marks.sustainHeld = true;
    } else {
      voice.Release(ReleaseCause::KeyUp, speed);
      BumpMechNoise(context_.orchestra.mechanicalNoise);
    }
  }
}

void SamplerNotes::StartReleaseTriggers(int key, int channel, float gain) {
  const SamplerKeys::Strike strike = keys_.LastStrike(key);
  const float heldSeconds = static_cast<float>(context_.clock - strike.time) / context_.sampleRate;
  const int articulation = context_.orchestra.articulation;
  VoiceStart voice{.note = {.key = key,
                            .velocity = strike.velocity > kQuietestVelocity ? strike.velocity : kUnknownVelocity,
                            .channel = channel,
                            .articulation = static_cast<Articulation>(articulation),
                            .legato = {}}};
  for (const int zone : selector_.ReleaseZones({key, strike.velocity, selector_.ChoiceFor(articulation)})) {
    voice.zoneIndex = zone;
    voice.gain = gain * DbToGain(-Max(context_.Zones().zones[zone].releaseDecayDbPerSecond, 0) * heldSeconds);
    if (voice.gain * voice.note.velocity >= kQuietestVelocity) slots_.StartVoiceOnZone(voice);
  }
}

void SamplerNotes::ReleaseAll() {
  keys_.LiftAll();
  sostenutoKeys_.reset();
  sustainDown_ = sostenutoDown_ = false;
  for (SamplerVoice& voice : slots_.Playing()) {
    voice.marks.sustainHeld = voice.marks.sostenutoHeld = false;
    voice.Release(ReleaseCause::KeyUp);
  }
}

void SamplerNotes::SetSustain(bool down) {
  // The pedal is up or down, whatever value the controller sends past its threshold: pressed again while down, it
  // changes nothing and makes no noise.
  if (std::exchange(sustainDown_, down) == down) return;
  BumpMechNoise(context_.orchestra.mechanicalNoise);
  if (down) return;
  for (SamplerVoice& voice : slots_.All())
    if (std::exchange(voice.marks.sustainHeld, false)) voice.Release(ReleaseCause::KeyUp);
}

void SamplerNotes::SetSostenuto(bool down) {
  if (std::exchange(sostenutoDown_, down) == down) return;
  sostenutoKeys_ = down ? keys_.Held() : SamplerKeys::KeySet();
  if (down) return;
  for (SamplerVoice& voice : slots_.All()) {
    if (!std::exchange(voice.marks.sostenutoHeld, false)) continue;
    voice.marks.sustainHeld = sustainDown_;
    if (!sustainDown_) voice.Release(ReleaseCause::KeyUp);
  }
}

bool SamplerNotes::FollowArticulation() {
  const int before = std::exchange(articulation_, context_.orchestra.articulation);
  const float ms = Floor(context_.orchestra.articulationCrossfadeMs);
  if (before < 0 || before == articulation_ || ms <= 0 || keys_.Held().none()) return false;
  for (SamplerVoice& voice : slots_.Playing()) voice.FadeOut(ms);
  // The held keys start again whatever the dead time, as their voices have just been faded.
  for (int key = 0; key < kSamplerKeys; ++key) {
    const float velocity = keys_.LastStrike(key).velocity;
    if (keys_.IsHeld(key) && velocity >= kQuietestReplayedVelocity)
      StartVoice({.key = key, .velocity = velocity, .channel = kAnyChannel, .legato = {}}, ms);
  }
  return true;
}

void SamplerNotes::SwitchHeldNotesToSustain() {
  if (context_.orchestra.holdSustainMs < 1) return;
  const int holdSamples = context_.Samples(context_.orchestra.holdSustainMs);
  // A note whose sustained zone does not answer yet (a controller or key switch not in force) asks again each chunk:
  // only a voice that has moved over is done with.
  for (SamplerVoice& voice : slots_.Playing()) {
    const Zone& zone = voice.PlayedZone();
    if (voice.marks.switched || voice.Age() < holdSamples || !keys_.IsHeld(voice.Key())) continue;
    if (IsSustained(zone) || zone.trigger == ZoneTrigger::Release) continue;

    VoiceStart sustained = voice.Started();
    ZoneChoice choice = selector_.ChoiceFor(0);
    if (zone.section >= 0) choice.section = zone.section;
    sustained.zoneIndex = selector_.SustainZone({voice.Key(), sustained.note.velocity, choice});
    if (sustained.zoneIndex < 0) continue;
    sustained.note.articulation = Articulation::Long;
    sustained.note.legato = {};
    const ChannelExpression::Values expression = voice.Expression();
    SamplerVoice* next = slots_.StartVoiceOnZone(sustained);
    if (!next) continue;
    next->marks.switched = true;
    next->Expression() = expression;
    if (next == &voice) continue;
    voice.marks.switched = true;
    voice.Release(ReleaseCause::KeyUp);
  }
}

}  // namespace kvnode
