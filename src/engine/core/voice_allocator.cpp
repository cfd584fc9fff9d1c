/*
 * Chooses the voice for each new note from a fixed span, and gives up sounding voices when the
 * polyphony is used up. Played voices count against the limit until they are released and fading,
 * so a steal starts the victim's fade and hands out a different, spare voice where it can. Preview
 * notes take a separate path with a cap of their own. A new note and a lowered limit share one
 * candidate search and differ in how it ranks released voices. Stolen preview notes are remembered
 * until they are asked for or the allocator is reset.
 */
#include "engine/core/voice_allocator.h"

#include <algorithm>
#include <functional>

#include "engine/voice/poly_test_voice.h"

namespace kvnode {
namespace {

constexpr int kMaxHeldPreviewVoices = 13;  // The twelve tone pads and the drone.
// At this many fades Steal stops taking free voices and looks for a fading voice to reuse.
constexpr int kMaxFadingVoices = 8;
/// A voice this quiet can be restarted without a fade.
constexpr float kInaudibleLevel = 0.001f;

using Voices = std::span<PolyTestVoice>;

bool IsFree(const PolyTestVoice& voice) { return !voice.IsActive(); }
bool IsReleased(const PolyTestVoice& voice) { return voice.State() == VoiceState::Released; }
bool IsPlayed(const PolyTestVoice& voice) { return voice.IsActive() && !voice.IsPreview(); }
bool IsPlayedAndReleased(const PolyTestVoice& voice) { return IsReleased(voice) && !voice.IsPreview(); }
bool IsFadingOut(const PolyTestVoice& voice) { return IsPlayedAndReleased(voice) && voice.IsFading(); }
// An ordinary release still counts; only a fading one does not. With a limit of 8, eight held
// voices and three fading ones can sound together.
bool CountsAgainstLimit(const PolyTestVoice& voice) { return IsPlayed(voice) && !IsFadingOut(voice); }

template <typename Predicate>
PolyTestVoice* First(Voices voices, Predicate predicate) {
  const auto found = std::ranges::find_if(voices, predicate);
  return found == voices.end() ? nullptr : &*found;
}

/// Of the voices that pass, the first whose key no other's comes before.
template <typename Predicate, typename Key, typename Order = std::less<>>
PolyTestVoice* Best(Voices voices, Predicate predicate, Key key, Order before = {}) {
  PolyTestVoice* best = nullptr;
  for (PolyTestVoice& voice : voices) {
    if (predicate(voice) && (!best || before(std::invoke(key, voice), std::invoke(key, *best)))) best = &voice;
  }
  return best;
}

template <typename Predicate>
PolyTestVoice* Oldest(Voices voices, Predicate predicate) {
  // The smallest Age is taken as the oldest, so this depends on the value growing from one start
  // to the next.
  return Best(voices, predicate, &PolyTestVoice::Age);
}

}  // namespace

void VoiceAllocator::SetPolyphony(int polyphony) {
  const bool lowered = polyphony < polyphony_;
  polyphony_ = polyphony;
  if (!lowered) return;
  // Lowering the limit from 8 to 5 with 7 voices counted takes two passes. Each pass relies on
  // ReleaseWithTime taking its victim out of the count, or the next would choose the same voice
  // again.
  for (auto count = std::ranges::count_if(voices_, CountsAgainstLimit); count > polyphony; --count) {
    // Voices already in their release go first; held ones are cut, by note priority, once none of
    // those is left.
    PolyTestVoice* victim = Oldest(voices_, [](const auto& v) { return CountsAgainstLimit(v) && IsReleased(v); });
    if (!victim) victim = FindStealCandidate(Purpose::PolyphonyCut);
    if (!victim) return;
    victim->ReleaseWithTime(kVoiceFadeMs);
  }
}

PolyTestVoice* VoiceAllocator::AllocateVoice(bool preview) {
  if (preview) return AllocatePreviewVoice();
  if (std::ranges::count_if(voices_, CountsAgainstLimit) < polyphony_) {
    if (PolyTestVoice* voice = First(voices_, IsFree)) return voice;
    // Fading and preview voices can fill the span while the limit still has room. A played voice
    // that is already released, fading or not, is then restarted.
    if (PolyTestVoice* voice = Oldest(voices_, IsPlayedAndReleased)) return voice;
  }
  return Steal();
}

PolyTestVoice* VoiceAllocator::AllocatePreviewVoice() {
  const auto isHeldPreview = [](const auto& v) { return v.IsPreview() && v.IsActive() && !IsReleased(v); };
  if (std::ranges::count_if(voices_, isHeldPreview) < kMaxHeldPreviewVoices) {
    if (PolyTestVoice* voice = First(voices_, IsFree)) return voice;
    if (PolyTestVoice* voice = Oldest(voices_, IsPlayedAndReleased)) return voice;
  }
  // A preview note never takes a held played voice: at its cap, or with nothing else to take, it
  // replaces an earlier released preview or gets null.
  return Oldest(voices_, [](const auto& v) { return v.IsPreview() && IsReleased(v); });
}

PolyTestVoice* VoiceAllocator::Steal() {
  PolyTestVoice* victim = FindStealCandidate(Purpose::NewNote);
  if (!victim) return nullptr;
  // Recorded here because the caller overwrites the voice's note when it starts the new one. The
  // range check keeps the bitset index valid.
  if (victim->IsPreview() && IsMidiNote(victim->Note())) stolenPreviewNotes_.set(victim->Note());
  const float level = victim->GetLevel();
  if (level <= kInaudibleLevel) return victim;

  PolyTestVoice* spare = nullptr;
  if (std::ranges::count_if(voices_, IsFadingOut) < kMaxFadingVoices) spare = First(voices_, IsFree);
  if (!spare) {
    // Restarting a fading voice cuts it off, so it must be quieter than the victim. With the
    // victim at 0.5 and fades at 0.3 and 0.1, the one at 0.1 is reused; with fades at 0.6 alone,
    // the victim itself is restarted.
    const auto isQuieter = [level](const auto& v) { return IsFadingOut(v) && v.GetLevel() < level; };
    spare = Best(voices_, isQuieter, &PolyTestVoice::GetLevel);
  }
  if (!spare) return victim;
  victim->ReleaseWithTime(stealFadeMs_);
  return spare;
}

PolyTestVoice* VoiceAllocator::FindStealCandidate(Purpose purpose) {
  // Played voices go before preview voices, then those not yet fading, then for a new note the released ones.
  const auto rank = [purpose](const PolyTestVoice& v) {
    // The lowest sum goes first. For a new note a released voice scores 0, a held one 1, a
    // released one that is fading 2, and any preview voice at least 4. For a polyphony cut held
    // and released voices tie.
    return (v.IsPreview() ? 4 : 0) + (v.IsFading() ? 2 : 0) + (purpose == Purpose::NewNote && !IsReleased(v) ? 1 : 0);
  };
  // The leader only supplies the best rank; the note priority then decides among all voices that
  // share it.
  const PolyTestVoice* leader = Best(voices_, std::mem_fn(&PolyTestVoice::IsActive), rank);
  if (!leader) return nullptr;
  const auto isCandidate = [&](const PolyTestVoice& v) { return v.IsActive() && rank(v) == rank(*leader); };

  // The priority names the voice that is given up: of notes 60, 64 and 67 in equal rank, Lowest
  // yields 60 and Highest 67.
  switch (priority_) {
    case NotePriority::Lowest: return Best(voices_, isCandidate, &PolyTestVoice::Note);
    case NotePriority::Highest: return Best(voices_, isCandidate, &PolyTestVoice::Note, std::greater{});
    case NotePriority::Oldest: return Oldest(voices_, isCandidate);
    case NotePriority::Newest: return Best(voices_, isCandidate, &PolyTestVoice::Age, std::greater{});
    case NotePriority::RoundRobin: break;
  }
  // The leader is itself a candidate, so the search ends within one turn. The cursor stays where
  // it stopped, and the next steal begins with the voice after it.
  do {
    roundRobinCursor_ = (roundRobinCursor_ + 1) % static_cast<int>(voices_.size());
  } while (!isCandidate(voices_[roundRobinCursor_]));
  return &voices_[roundRobinCursor_];
}

bool VoiceAllocator::TakeEndedNote(int note) {
  // Clearing the bit makes each steal reported once.
  if (!IsMidiNote(note) || !stolenPreviewNotes_.test(note)) return false;
  stolenPreviewNotes_.reset(note);
  return true;
}

// After all sound off the round robin starts afresh, and steals that nobody asked about are forgotten: what follows a
// reset does not depend on what was played before it.
void VoiceAllocator::Reset() {
  roundRobinCursor_ = -1;
  stolenPreviewNotes_.reset();
}

}  // namespace kvnode
