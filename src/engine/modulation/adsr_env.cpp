/*
 * Combines note pitch, key tracking and transposition into one speed factor, and hands it to the
 * envelope's stages whenever one of them changes.
 */
#include "engine/modulation/adsr_env.h"

namespace kvnode {

void AdsrEnv::SetRelease(float seconds) {
  AdsrShape shape = stages_.Shape();
  shape.releaseSeconds = seconds;
  stages_.SetShape(shape);
}

void AdsrEnv::SetKeyTrack(float amount) {
  if (amount == keyTrack_) return;
  keyTrack_ = amount;
  stages_.SetSpeed(KeySpeed());
}

void AdsrEnv::SetTranspose(float cents) {
  if (cents == transposeCents_) return;
  transposeCents_ = cents;
  stages_.SetSpeed(KeySpeed());
}

void AdsrEnv::NoteOn(float pitch) {
  pitch_ = pitch;
  GlideTo(pitch);
  stages_.Trigger(false);
}

void AdsrEnv::GlideTo(float pitch) {
  if (!pitch_) return;
  pitch_ = pitch;
  noteTransposeCents_ = transposeCents_;
  stages_.SetSpeed(KeySpeed());
}

float AdsrEnv::KeySpeed() const {
  // Only transposition added since the last note or glide counts: at note 60 with tracking 1, 1200
  // cents more gives pitch 72 and speed 2.
  return pitch_ ? KeytrackTimeScale(keyTrack_, *pitch_ + (transposeCents_ - noteTransposeCents_) / 100) : 1;
}

}  // namespace kvnode
