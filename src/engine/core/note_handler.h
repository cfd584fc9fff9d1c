#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/engine_event.h"
#include "engine/core/held_keys.h"

namespace kvnode {

class GlobalModulation;
class VoiceManager;
struct TestParams;

/// The engine's side of notes and pedals: passes them to the voices, keeps the held keys, and lets the global
/// modulators follow them. Audio thread.
class NoteHandler {
 public:
  /// All three must outlive it.
  NoteHandler(TestParams& params, VoiceManager& voices, GlobalModulation& modulation)
      : params_(params), voices_(voices), modulation_(modulation) {}

  void Prepare(double sampleRate);
  /// The time of the calls that follow: the start of the sub-block on the sample clock, and the offset into it.
  void SetTime(int64_t blockStart, int offset);
  int64_t Now() const { return now_; }

  /// Notes are 0..kEngineNoteCount - 1.
  void NoteOn(int note, float velocity, int channel, NoteOrigin origin);
  void NoteOff(int note, int channel, float releaseVelocity, NoteOrigin origin);
  void ReleaseKey(int note);
  void SetSustain(bool down);
  void SetSostenuto(bool down);
  void ReleaseAllNotes();
  /// Stops every voice, lifts the pedals and restarts the count of notes.
  void KillAllNotes();

  const HeldKeys& Keys() const { return keys_; }
  /// When the first key went down after a pause.
  int64_t PhraseStartTime() const { return phraseStartTime_; }
  bool TakeNoteStartFlag() { return std::exchange(noteStarted_, false); }

 private:
  static constexpr int64_t kLongAgo = -(int64_t{1} << 40);

  /// Runs a change of the held keys, and ends the phrase when it lets go of the last one.
  template <typename Change>
  void ChangeKeys(Change change);
  void PressKey(int note, int channel);
  float PitchOf(int note) const;
  void SetNoteSources(int note, float velocity);

  TestParams& params_;
  VoiceManager& voices_;
  GlobalModulation& modulation_;
  HeldKeys keys_;
  int64_t now_ = 0;
  int offset_ = 0;
  int64_t phraseGapFrames_ = 0;
  int64_t phraseStartTime_ = kLongAgo;
  int64_t allKeysUpTime_ = kLongAgo;
  bool noteStarted_ = false;
};

}  // namespace kvnode
