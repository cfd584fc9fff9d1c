#pragma once

#include <array>
#include <cstdint>

#include "engine/modulation/adsr_shape.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/oscillator_gate.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_character.h"
#include "engine/voice/voice_pitch.h"

namespace kvnode {

class VoiceGroup;
struct NoteRequest;
struct VoiceShared;

struct EnvelopeState {
  EnvStage stage = EnvStage::Idle;
  /// 0 to 1: within the stage, or within the whole of a drawn shape.
  float progress = 0;
  float level = 0;
};

/// The synthesizer's voice: the note, pitch and glide around one lane of a `VoiceGroup`, which renders it.
/// `VoiceLoop` makes it and binds it to its lane. Audio thread, except `Prepare`. Whatever changes it between chunks
/// tells its group (`VoiceGroup::Break`), whose chunks move it on.
class PolyTestVoice final : public Voice {
 public:
  /// Voice `index` of the engine plays in lane `index % 8` of `group`; a negative index counts as 0.
  PolyTestVoice(VoiceShared& shared, VoiceGroup& group, int index);

  void Prepare(double sampleRate, int maxBlock) override;
  /// Stops the voice, and resets its group unless another voice sounds in it: reset with it, the other voices of the
  /// group would fall silent while they still count as sounding.
  void Reset() override;
  void NoteOn(int note, float velocity) override;
  void Retrigger(int note, float velocity) override;
  void NoteOff(float releaseVelocity) override;
  void Kill() override;
  void ReleaseWithTime(float milliseconds) override;
  float GetLevel() const override;

  /// A held note whose group owes its start stays in `Attack` until the group catches up, where it might have moved to
  /// `Sounding`: nothing but tests tells the two apart.
  VoiceState State() const { return state_; }
  /// Neither idle nor finished.
  bool IsActive() const { return state_ != VoiceState::Idle && state_ != VoiceState::Finished; }
  /// Whether this voice or any other of its loop is active.
  bool AnyVoiceOfLoopActive() const;
  /// How many voices of its loop, itself included, are active.
  int ActiveVoicesOfLoop() const;
  /// -1 for none.
  int Note() const { return note_.note; }
  bool IsFading() const { return fading_; }
  /// Larger is newer.
  std::uint64_t Age() const { return age_; }

  VoiceRole Role() const { return role_; }
  void SetRole(VoiceRole role);
  /// A preview note takes no part in glide and does not advance the note counter. Set it before `NoteOn`.
  bool IsPreview() const { return preview_; }
  void SetPreview(bool preview);

  /// Per-note expression. `NoteOn` returns it to no channel (-1), no bend and a centred slide, so set it afterwards.
  int MpeChannel() const { return mpeChannel_; }
  void SetMpeChannel(int channel);
  void SetChannelBend(float bend);   // -1 to 1
  void SetPressure(float pressure);  // 0 to 1
  void SetSlide(float slide);        // 0 to 1

  /// Where one of the six envelopes stands, for displays.
  EnvelopeState Envelope(int envelope) const;

  VoiceGroup* Group() const { return group_; }
  int Lane() const { return lane_; }

  // For the voice loop.
  /// Brings the lane up to date for the chunk that its group has just begun.
  void UpdateLane();
  /// Follows the lane's envelopes after a chunk, and stops the lane when the note has died away.
  void UpdateState();
  /// The group's share of `NoteOn`, from the group's parameters; `slide` is the keyboard's slide at the note.
  void StartInGroup(const NoteRequest& request, float slide);
  /// Returns drift and glide to their start.
  void Rebind();

 private:
  void StartGlide(const NotePitch& next);
  void TakeNote(int note, float velocity);
  void SetState(VoiceState state);
  void UpdateNote(const GroupContext& context, float seconds, bool skipDormant);
  void UpdateExpression();
  float NoteBendCents() const;
  /// An ordinary note, which the next one may glide from.
  bool LeavesTrace() const { return role_ == VoiceRole::Normal && !preview_; }

  VoiceShared* shared_;
  VoiceGroup* group_;
  int index_, lane_;

  VoiceState state_ = VoiceState::Idle;
  VoiceRole role_ = VoiceRole::Normal;
  int mpeChannel_ = -1;
  std::uint64_t age_ = 0;
  bool preview_ = false;
  bool fading_ = false;
  bool held_ = false;
  float channelBend_ = 0;

  VoicePitch pitch_;
  VoiceCharacter character_;
  OscillatorGate gate_;
  LaneNote note_;
  /// What the oscillators' part of the note was last worked out from, besides each one's glide and drift. While the
  /// group has no routes nothing else moves it, so from the same inputs, with its glide arrived and its drift the same,
  /// an oscillator's part comes out as it stands.
  struct OscNoteInputs {
    std::uint32_t mappedRevision = 0, offsetsRevision = 0, noteBendBits = 0;
    std::uint64_t age = 0;
    VoiceRole role = VoiceRole::Normal;
    bool addedByChord = false;
    bool operator==(const OscNoteInputs&) const = default;
  } oscInputs_;
  /// The oscillators whose part was worked out from `oscInputs_` with their glide arrived and no routes, and the bits
  /// of each one's drift then.
  unsigned workedOut_ = 0;
  std::array<std::uint32_t, kVoiceOscillators> workedOutDrift_{};
  /// Of `workedOut_`, those whose part `UpdateNote` would work out as it stands, unless not `mayKeep`; takes the
  /// inputs for the next chunk's question.
  unsigned TakeStandingOscillators(const GroupContext& context, bool mayKeep);
  /// The parts that the present chunk works out are remembered.
  bool remembers_ = false;
};

}  // namespace kvnode
