/*
 * Turns note, pedal and mode events into starts and releases of voices. Polyphonic notes get a
 * voice from the allocator, while the mono voice and the two layer voices each follow a line of
 * held keys that is played again whenever its keys change. A note-off that a pedal holds back is
 * stored, as a channel bit per note or in the line, and carried out when the pedal lifts. The
 * channel of each normal voice is kept by voice index, and releases are matched against it.
 */
#include "engine/core/voice_manager.h"

#include <algorithm>
#include <utility>

#include "engine/voice/poly_test_voice.h"

namespace kvnode {
namespace {

// Indexed by layer; the value of the role is also the layer's bit in the layer mask.
constexpr std::array kLayerRoles = {VoiceRole::MonoLayer, VoiceRole::LegatoLayer};

// Clamping keeps the shift in range; a negative channel shares bit 0.
uint32_t ChannelBit(int channel) { return 1u << std::clamp(channel, 0, kLastMidiChannel); }

/// Only member channels keep notes apart; every other channel stands for them all.
uint32_t MatchingChannels(int channel) {
  // If 5 is a member channel it gives bits 0, 1 and 5, or 0x23: it matches itself and the two
  // shared channels, but not a note on channel 6.
  return IsMemberChannel(channel) ? ChannelBit(channel) | ChannelBit(0) | ChannelBit(1) : ~0u;
}

bool IsUnreleased(const PolyTestVoice& voice) { return voice.IsActive() && voice.State() != VoiceState::Released; }
bool IsPlayedVoice(const PolyTestVoice& voice) { return voice.IsActive() && !voice.IsPreview(); }

}  // namespace

// NormalVoices() reads voices_, so voices_ must stay declared before allocator_. The allocator
// never sees the layer voices and cannot steal them.
VoiceManager::VoiceManager(std::span<PolyTestVoice> voices)
    : voices_(voices), allocator_(NormalVoices()), expression_(voices) {
  for (int layer = 0; layer < kLayerCount; ++layer) LayerVoice(layer).SetRole(kLayerRoles[layer]);
}

void VoiceManager::SetMonoMode(Mode mode) {
  // The new mode is in place before the release, and the forgotten keys cannot return in it.
  if (std::exchange(mode_, mode) != mode) ReleaseAll();
}

void VoiceManager::SetLayerMask(unsigned mask) {
  if (std::exchange(layerMask_, mask) == mask) return;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (IsLayerOn(layer)) continue;
    // Without this, keys from before would come back when the layer is switched on again.
    layerLines_[layer].Clear();
    LayerVoice(layer).NoteOff(kNoReleaseVelocity);
  }
}

bool VoiceManager::NoteOn(int note, float velocity, int channel) {
  if (mode_ == Mode::Poly || channel == kPreviewChannel) {
    StartPolyVoice(note, velocity, channel);
    return true;
  }
  monoLine_.Add(note, velocity, channel);
  return UpdateMonoVoice();
}

void VoiceManager::StartPolyVoice(int note, float velocity, int channel) {
  const bool preview = channel == kPreviewChannel;
  if (!preview) {
    // The key is down again, so note-offs still waiting for a pedal are dropped; otherwise lifting
    // the pedal would release the new voice under a held key.
    notes_[note].sustained &= ~MatchingChannels(channel);
    notes_[note].sostenutoHeld &= ~MatchingChannels(channel);
  }
  for (PolyTestVoice& voice : NormalVoices()) {
    const bool sameKey = voice.Note() == note && voice.IsPreview() == preview &&
                         (MatchingChannels(voiceChannel_[IndexOf(voice)]) & ChannelBit(channel)) != 0;
    // A repeated played note leaves the tail of an already released voice to ring, while a
    // repeated preview note fades that too. This runs before the allocation, so that a voice given
    // up here need not cost another note its voice.
    if (sameKey && (preview ? voice.IsActive() : IsUnreleased(voice))) voice.ReleaseWithTime(kVoiceFadeMs);
  }

  PolyTestVoice* voice = allocator_.AllocateVoice(preview);
  if (!voice) return;
  voice->SetPreview(preview);
  voice->NoteOn(note, velocity);
  // Needed at every start: the voice would otherwise be matched by the channel of its previous
  // note.
  voiceChannel_[IndexOf(*voice)] = channel;
}

void VoiceManager::LayerNoteOn(int note, float velocity, int channel) {
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (!IsLayerOn(layer)) continue;
    layerLines_[layer].Add(note, velocity, channel);
    UpdateLayer(layer);
  }
}

void VoiceManager::NoteOff(int note, int channel, float releaseVelocity) {
  NoteState& state = notes_[note];
  // Stored first, because the releases below read it from the note, and a pedal may delay them
  // until long after this call.
  state.releaseVelocity = IsMidiNote(note) ? std::clamp(releaseVelocity, 0.0f, 1.0f) : kNoReleaseVelocity;
  if (channel == kPreviewChannel) return ReleasePolyVoices(note, ChannelBit(channel), true);

  const HeldBy holder = HolderAfterKey(note, channel);
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (!IsLayerOn(layer)) continue;
    // The line hears of the key even when a pedal holds it, but is played again only if nothing
    // does.
    layerLines_[layer].Release(note, holder);
    if (holder == HeldBy::Nothing) UpdateLayer(layer);
  }

  // In Poly mode a held-back note-off just sets the channel's bit for its pedal; the voice sounds
  // on until SetSustain or SetSostenuto acts on that bit.
  if (mode_ != Mode::Poly) {
    monoLine_.Release(note, holder);
    if (holder == HeldBy::Nothing) UpdateMonoVoice();
  } else if (holder == HeldBy::Nothing) {
    ReleasePolyVoices(note, ChannelBit(channel), false);
  } else {
    (holder == HeldBy::Sustain ? state.sustained : state.sostenutoHeld) |= ChannelBit(channel);
  }
}

HeldBy VoiceManager::HolderAfterKey(int note, int channel) const {
  // Sostenuto comes first: with both pedals down a latched note waits for that one, then passes to
  // the sustain pedal.
  if ((notes_[note].latched & MatchingChannels(channel)) != 0) return HeldBy::Sostenuto;
  return sustainDown_ ? HeldBy::Sustain : HeldBy::Nothing;
}

void VoiceManager::ReleasePolyVoices(int note, ChannelBits channels, bool preview) {
  // The pedals call this for every note, and a note with nothing waiting skips the walk over the
  // voices.
  if (channels == 0) return;
  for (PolyTestVoice& voice : NormalVoices()) {
    if (voice.Note() != note || voice.IsPreview() != preview || !IsUnreleased(voice)) continue;
    if ((MatchingChannels(voiceChannel_[IndexOf(voice)]) & channels) != 0) voice.NoteOff(notes_[note].releaseVelocity);
  }
}

bool VoiceManager::UpdateMonoVoice() {
  const std::span<PolyTestVoice> voices = NormalVoices();
  // No voice is reserved for the line: it continues on the first active played voice, which after
  // a mode change may be one left from polyphonic play.
  auto mono = std::ranges::find_if(voices, IsPlayedVoice);
  if (monoLine_.IsEmpty()) {
    EndLine(monoLine_, mono == voices.end() ? nullptr : &*mono);
    return false;
  }
  // With none of its own sounding, the line takes the first voice that is free, rather than a drone's that sounds.
  if (mono == voices.end()) mono = std::ranges::find_if_not(voices, &PolyTestVoice::IsActive);
  // Reached when every normal voice sounds a preview; the first one is then taken over.
  if (mono == voices.end()) mono = voices.begin();

  for (PolyTestVoice& other : voices) {
    // Leaves one played voice sounding. Voices already fading are passed over so that their fade
    // does not start again.
    if (&other != &*mono && IsPlayedVoice(other) && !other.IsFading()) other.ReleaseWithTime(kVoiceFadeMs);
  }
  // The voice may last have played a preview, and IsPlayedVoice would not find it at the next
  // update.
  mono->SetPreview(false);
  const bool moved = monoLine_.Play(*mono, allocator_.Priority(), mode_ == Mode::Legato, expression_);
  // Read after Play, since the line may have settled on another key than the latest.
  voiceChannel_[IndexOf(*mono)] = monoLine_.CurrentChannel();
  return moved;
}

void VoiceManager::UpdateLayer(int layer) {
  MonoLine& line = layerLines_[layer];
  if (line.IsEmpty()) return EndLine(line, &LayerVoice(layer));
  line.Play(LayerVoice(layer), allocator_.Priority(), kLayerRoles[layer] == VoiceRole::LegatoLayer, expression_);
}

void VoiceManager::EndLine(MonoLine& line, PolyTestVoice* voice) {
  // Must be read before the line is cleared. A negative note means the line was playing none, so
  // there is no release velocity to look up.
  const int note = line.CurrentNote();
  if (voice) voice->NoteOff(note < 0 ? kNoReleaseVelocity : notes_[note].releaseVelocity);
  line.Clear();
}

void VoiceManager::SetSustain(bool down) {
  // Only the change from down to up has work to do.
  if (std::exchange(sustainDown_, down) == down || down) return;
  for (int note = 0; note < kEngineNoteCount; ++note) {
    ReleasePolyVoices(note, std::exchange(notes_[note].sustained, 0), false);
  }
  LiftPedalFromLines(HeldBy::Sustain, HeldBy::Nothing);
}

void VoiceManager::SetSostenuto(bool down) {
  if (std::exchange(sostenutoDown_, down) == down) return;
  if (down) return LatchSoundingNotes();
  for (int note = 0; note < kEngineNoteCount; ++note) {
    NoteState& state = notes_[note];
    const ChannelBits channels = std::exchange(state.sostenutoHeld, 0);
    // Cleared for every note, or later note-offs would wait for a pedal that is already up.
    state.latched = 0;
    if (sustainDown_) {
      // With sustain still down the waiting note-offs change hands and the voices sound on;
      // SetSustain releases them later.
      state.sustained |= channels;
    } else {
      ReleasePolyVoices(note, channels, false);
    }
  }
  LiftPedalFromLines(HeldBy::Sostenuto, sustainDown_ ? HeldBy::Sustain : HeldBy::Nothing);
}

void VoiceManager::LatchSoundingNotes() {
  for (const PolyTestVoice& voice : voices_) {
    const int note = voice.Note();
    if (!IsUnreleased(voice) || voice.IsPreview() || !IsMidiNote(note)) continue;
    // Layer voices never get an entry here and read as 0. Bit 0 is part of every matching set, so
    // their latch holds for the key on any channel.
    const int channel = voiceChannel_[IndexOf(voice)];
    // A note that sounds through the sustain pedal alone has its key up and stays with that pedal;
    // sostenuto takes the keys that are down.
    const bool keyIsUp = (notes_[note].sustained & MatchingChannels(channel)) != 0 || monoLine_.IsSustained(note);
    if (!keyIsUp) notes_[note].latched |= ChannelBit(channel);
  }
}

void VoiceManager::LiftPedalFromLines(HeldBy pedal, HeldBy holder) {
  // When the hold passes to the sustain pedal the line is not played again, so its sounding note
  // stays as it is.
  if (monoLine_.LiftPedal(pedal, holder) && holder == HeldBy::Nothing) UpdateMonoVoice();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (layerLines_[layer].LiftPedal(pedal, holder) && holder == HeldBy::Nothing) UpdateLayer(layer);
  }
}

void VoiceManager::ForgetNotes() {
  notes_ = {};
  monoLine_.Clear();
  for (MonoLine& line : layerLines_) line.Clear();
}

void VoiceManager::ReleaseAll() {
  ForgetNotes();
  for (PolyTestVoice& voice : voices_) voice.NoteOff(kNoReleaseVelocity);
}

void VoiceManager::KillAll() {
  ForgetNotes();
  // The flags are set directly: no note-off is waiting any more, and the voices are to stop, not
  // go through a release.
  sustainDown_ = sostenutoDown_ = false;
  allocator_.Reset();
  for (PolyTestVoice& voice : voices_) voice.Kill();
}

// These run several times a sub-block over every voice, idle or not, so the test is written out to be inlined.

// The voices are those of one loop, which counts its active ones as they change state, so a walk through them can
// stop at the last active one.
int VoiceManager::CountSoundingVoices() const { return voices_.empty() ? 0 : voices_.front().ActiveVoicesOfLoop(); }

bool VoiceManager::AnyVoiceSounding() const { return !voices_.empty() && voices_.front().AnyVoiceOfLoopActive(); }

int VoiceManager::CountPlayedVoices() const {
  int played = 0;
  // Counting down the active voices ends the walk early: with voices 0, 3 and 7 active it stops
  // after index 7 instead of going through all 51.
  for (int active = CountSoundingVoices(), i = 0; active > 0 && i < std::ssize(voices_); ++i) {
    if (!voices_[i].IsActive()) continue;
    --active;
    played += !voices_[i].IsPreview();
  }
  return played;
}

int VoiceManager::HighestSoundingNote() const {
  int highest = -1;
  for (int active = CountSoundingVoices(), i = 0; active > 0 && i < std::ssize(voices_); ++i) {
    if (!voices_[i].IsActive()) continue;
    --active;
    // Preview voices count here, unlike in CountPlayedVoices.
    highest = std::max(highest, voices_[i].Note());
  }
  return highest;
}

bool VoiceManager::IsLayerOn(int layer) const { return (layerMask_ >> static_cast<int>(kLayerRoles[layer]) & 1) != 0; }

// Of 51 voices the layers have indices 49 and 50, and the normal voices 0 to 48.
PolyTestVoice& VoiceManager::LayerVoice(int layer) const { return voices_.last(kLayerCount)[layer]; }

std::span<PolyTestVoice> VoiceManager::NormalVoices() const { return voices_.first(voices_.size() - kLayerCount); }

// Holds for references into voices_ alone; a copy of a voice has no index.
int VoiceManager::IndexOf(const PolyTestVoice& voice) const { return static_cast<int>(&voice - voices_.data()); }

}  // namespace kvnode
