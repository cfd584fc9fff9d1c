#pragma once

#include <utility>

#include "engine/sampler/notes/auto_articulation.h"
#include "engine/sampler/notes/note_starter.h"
#include "engine/sampler/notes/sampler_keys.h"

namespace kvnode {

/// The rules of playing: which notes sound, what they do to the notes before them, and when they end. Audio thread.
class SamplerNotes {
 public:
  SamplerNotes(SamplerContext& context, VoiceSlots& slots)
      : context_(context), slots_(slots), selector_(context), starter_(context, selector_, slots) {}

  /// Forgets the keys, the pedals and the rotations. The key switch stays.
  void Reset();
  ZoneSelector& Selector() { return selector_; }
  const ZoneSelector& Selector() const { return selector_; }

  void NoteOn(int key, float velocity, int channel, float cents);
  /// A negative `releaseVelocity` is none.
  void NoteOff(int key, int channel, float releaseVelocity);
  void ReleaseAll();

  void SetSustain(bool down);
  void SetSostenuto(bool down);

  /// Moves the held keys over to the articulation that is chosen, when that is another than at the last call.
  /// True when it did.
  bool FollowArticulation();
  /// Moves notes that began short, and are still held after "HoldSust", on to a sustained zone.
  void SwitchHeldNotesToSustain();

  const SamplerKeys::KeySet& HeldKeys() const { return keys_.Held(); }
  bool IsSustainDown() const { return sustainDown_; }
  /// The level of the noise that keys and pedals have made since the last call.
  float TakeMechanicalNoise() { return std::exchange(mechanicalNoise_, 0); }

 private:
  void StartVoice(SamplerNote note, float repeatFadeMs);
  bool IsTooSoon(int key);
  bool IsOutranked(int key) const;
  void FadeRepeatedKey(const SamplerNote& note, float ms);
  LegatoTransition TakeOver(int key);
  void ReleaseKeyVoices(int key, int channel, float speed);
  void StartReleaseTriggers(int key, int channel, float gain);
  void BumpMechNoise(float level) { mechanicalNoise_ = Max(mechanicalNoise_, level > 0.001f ? level : 0); }

  SamplerContext& context_;
  VoiceSlots& slots_;
  ZoneSelector selector_;
  NoteStarter starter_;
  AutoArticulation autoArticulation_;

  SamplerKeys keys_;
  SamplerKeys::KeySet sostenutoKeys_;
  bool sustainDown_ = false, sostenutoDown_ = false;
  int lastKey_ = -1;
  int articulation_ = -1;
  float mechanicalNoise_ = 0;
};

}  // namespace kvnode
