/*
 * Holds one note while the pitch wavers, and changes it by tests of distance and duration. From
 * note 60, a pitch of 61.6 must propose 62 for two frames, and 60.9 must propose 61 for five; a
 * slower drift must move the mean of a full history by 0.6.
 */
#include "engine/audioin/note_decision.h"

#include <cmath>

namespace kvnode {
namespace {

constexpr float kLargeJumpSemitones = 1.5f, kSmallJumpSemitones = 0.85f, kDriftSemitones = 0.6f;
constexpr int kLargeJumpFrames = 2, kSmallJumpFrames = 5;

}  // namespace

float HzToMidiPitch(float hz) { return 12 * std::log2(hz / 440) + 69; }

int NoteDecision::Streak::Extend(bool proposing, int proposed) {
  frames = !proposing ? 0 : proposed == note ? frames + 1 : 1;
  note = proposed;
  return frames;
}

void NoteDecision::AddVoiced(float midiPitch) {
  unvoicedFrames_ = 0;
  history_.Add(midiPitch);
  const auto nearest = static_cast<int>(std::lround(midiPitch));
  const float distance = std::fabs(midiPitch - note_);
  const bool jumpedFar = largeJump_.Extend(distance >= kLargeJumpSemitones, nearest) >= kLargeJumpFrames;
  const bool jumped = smallJump_.Extend(distance >= kSmallJumpSemitones, nearest) >= kSmallJumpFrames;
  // The history outlives a change of note, so its mean may lag behind; the last test keeps a pitch
  // that already agrees from counting as drift.
  const bool drifted = history_.Full() && std::fabs(history_.Mean() - note_) >= kDriftSemitones && nearest != note_;
  if (note_ < 0 || jumpedFar || jumped || drifted) {
    note_ = nearest;
    smallJump_ = largeJump_ = {};
  }
}

void NoteDecision::AddUnvoiced() {
  unvoicedFrames_ = std::min(unvoicedFrames_ + 1, kUnvoicedFramesForRelease);
  smallJump_ = largeJump_ = {};
  if (!Lost()) return;
  note_ = -1;
  history_.Clear();
}

}  // namespace kvnode
