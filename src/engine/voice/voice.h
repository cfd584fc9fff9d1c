#pragma once

#include <cstdint>

namespace kvnode {

enum class VoiceState : std::uint8_t { Idle, Attack, Sounding, Released, Finished };

/// An ordinary voice, or one of the two layer voices that play some oscillators monophonically beside the others.
enum class VoiceRole : std::uint8_t { Normal, MonoLayer, LegatoLayer };

/// One playable note, as the voice manager sees it.
class Voice {
 public:
  virtual ~Voice() = default;

  // Set-up thread, audio stopped.
  virtual void Prepare(double sampleRate, int maxBlock) = 0;

  // Audio thread.
  virtual void Reset() = 0;
  virtual void NoteOn(int note, float velocity) = 0;
  /// Moves a sounding voice to another note without restarting it; starts a silent one.
  virtual void Retrigger(int note, float velocity) = 0;
  /// A negative release velocity stands for none.
  virtual void NoteOff(float releaseVelocity) = 0;
  /// Stops the voice at once.
  virtual void Kill() = 0;
  /// Fades the voice out to make room for another.
  virtual void ReleaseWithTime(float milliseconds) = 0;
  /// The level of the amplitude envelope, 0 to 1.
  virtual float GetLevel() const = 0;
};

}  // namespace kvnode
