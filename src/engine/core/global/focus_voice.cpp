#include "engine/core/global/focus_voice.h"

#include "engine/voice/poly_test_voice.h"

namespace kvnode {
namespace {

/// Held, started and not a preview.
bool IsPlaying(const PolyTestVoice& voice) {
  return !voice.IsPreview() && (voice.State() == VoiceState::Attack || voice.State() == VoiceState::Sounding);
}

}  // namespace

void FocusVoice::UpdateFocusVoice(std::span<const PolyTestVoice> voices) {
  if (index_ >= 0 && index_ < static_cast<int>(voices.size()) && IsPlaying(voices[static_cast<size_t>(index_)])) return;
  int newest = kNone;
  for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
    const PolyTestVoice& voice = voices[static_cast<size_t>(i)];
    if (IsPlaying(voice) && (newest < 0 || voice.Age() >= voices[static_cast<size_t>(newest)].Age())) newest = i;
  }
  // With nothing held, the voice that was the focus stays it while it rings out.
  if (newest != kNone) index_ = newest;
}

int FocusVoice::Index(std::span<const PolyTestVoice> voices) const {
  if (index_ < 0 || index_ >= static_cast<int>(voices.size())) return kNone;
  return voices[static_cast<size_t>(index_)].IsActive() ? index_ : kNone;
}

}  // namespace kvnode
