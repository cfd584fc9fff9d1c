#pragma once

#include <cstdint>

#include "engine/voice/voice.h"

namespace kvnode {

class VoiceGroup;

/// The synthesizer's voice: the note, pitch and glide around one lane of a `VoiceGroup`, which renders it.
/// `VoiceLoop` makes it and binds it to its lane. Audio thread, except `Prepare`.
class PolyTestVoice final : public Voice {
 public:
  void Prepare(double sampleRate, int maxBlock) override;
  /// Resets the whole group that the voice is in.
  void Reset() override;
  void NoteOn(int note, float velocity) override;
  void Retrigger(int note, float velocity) override;
  void NoteOff(float releaseVelocity) override;
  void Kill() override;
  void ReleaseWithTime(float milliseconds) override;
  float GetLevel() const override;

  VoiceState State() const { return state_; }
  /// Neither idle nor finished.
  bool IsActive() const { return state_ != VoiceState::Idle && state_ != VoiceState::Finished; }
  /// -1 for none.
  int Note() const { return note_; }
  bool IsFading() const { return fading_; }
  /// Larger is newer.
  std::uint64_t Age() const { return age_; }

  VoiceRole Role() const { return role_; }
  void SetRole(VoiceRole role) { role_ = role; }
  /// A preview note takes no part in glide and does not advance the note counter. Set it before `NoteOn`.
  bool IsPreview() const { return preview_; }
  void SetPreview(bool preview) { preview_ = preview; }

  /// Per-note expression. `NoteOn` returns it to no channel (-1), no bend and a centred slide, so set it afterwards.
  int MpeChannel() const { return mpeChannel_; }
  void SetMpeChannel(int channel) { mpeChannel_ = channel; }
  void SetChannelBend(float bend);   // -1 to 1
  void SetPressure(float pressure);  // 0 to 1
  void SetSlide(float slide);        // 0 to 1

  VoiceGroup* Group() const { return group_; }
  int Lane() const { return lane_; }

 private:
  VoiceGroup* group_ = nullptr;
  int lane_ = 0;
  VoiceState state_ = VoiceState::Idle;
  VoiceRole role_ = VoiceRole::Normal;
  int note_ = -1;
  int mpeChannel_ = -1;
  std::uint64_t age_ = 0;
  bool preview_ = false;
  bool fading_ = false;
};

}  // namespace kvnode
