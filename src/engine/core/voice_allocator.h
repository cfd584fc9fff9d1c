#pragma once

#include <bitset>
#include <span>

#include "engine/core/engine_event.h"
#include "engine/core/note_priority.h"

namespace kvnode {

class PolyTestVoice;

/// How long a voice takes to fade when it must make room, and the shorter time of a quick steal.
inline constexpr float kVoiceFadeMs = 12.0f;
inline constexpr float kShortStealFadeMs = 6.0f;

/// Finds the voice for a new polyphonic note. The polyphony is a soft limit: a stolen voice fades out while its
/// successor starts on a spare one. Audio thread.
class VoiceAllocator {
 public:
  explicit VoiceAllocator(std::span<PolyTestVoice> voices) : voices_(voices) {}

  /// Fades out the voices that a lower limit leaves no room for.
  void SetPolyphony(int polyphony);
  int Polyphony() const { return polyphony_; }
  void SetNotePriority(NotePriority priority) { priority_ = priority; }
  NotePriority Priority() const { return priority_; }
  void SetShortStealFade(bool on) { stealFadeMs_ = on ? kShortStealFadeMs : kVoiceFadeMs; }

  /// Null when there is no room for another preview note.
  PolyTestVoice* AllocateVoice(bool preview);
  /// Whether a preview voice that played `note` was stolen since the last call.
  bool TakeEndedNote(int note);
  void Reset();

 private:
  enum class Purpose { NewNote, PolyphonyCut };

  PolyTestVoice* AllocatePreviewVoice();
  PolyTestVoice* Steal();
  PolyTestVoice* FindStealCandidate(Purpose purpose);

  std::span<PolyTestVoice> voices_;
  int polyphony_ = 32;
  NotePriority priority_ = NotePriority::Oldest;
  float stealFadeMs_ = kShortStealFadeMs;
  int roundRobinCursor_ = -1;
  std::bitset<kMidiNoteCount> stolenPreviewNotes_;
};

}  // namespace kvnode
