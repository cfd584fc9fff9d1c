#pragma once

#include <optional>

#include "engine/modulation/adsr_stages.h"

namespace kvnode {

/// A single DAHDSR envelope whose times follow the key: the global envelopes and those of the sampler's voices.
class AdsrEnv {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { stages_.Prepare(sampleRate); }

  // Audio thread. The setters cost little when nothing changes.
  void Reset() { stages_.Clear(); }
  void SetShape(const AdsrShape& shape) { stages_.SetShape(shape); }
  void SetRelease(float seconds);
  /// -1..1: at 1 the times halve with each octave above note 60.
  void SetKeyTrack(float amount);
  /// A change of transposition during a note moves the pitch that key tracking sees.
  void SetTranspose(float cents);
  /// Lets the sustain level and the curves take their settings at once instead of gliding there.
  void RefreshCurves() { stages_.Settle(); }

  /// `pitch` is in semitones (a note number). A sounding envelope attacks again from its level.
  void NoteOn(float pitch);
  /// Tracks a new pitch without starting again.
  void GlideTo(float pitch);
  void NoteOff() { stages_.Release(); }

  /// Both return the level, 0..1, at the last sample.
  float Tick() { return stages_.Advance(1); }
  float Advance(int samples) { return stages_.Advance(samples); }

  EnvStage Stage() const { return stages_.Stage(); }
  float Level() const { return stages_.Level(); }
  /// How far the stage has come, 0..1.
  float Progress() const { return stages_.Progress(); }
  bool HasNote() const { return pitch_.has_value(); }
  /// The factor that key tracking puts on the speed, as `LaneList::SetTimeScale` takes it; 1 without a note.
  float KeySpeed() const;
  /// The factor that it puts on the times.
  float KeyTimeScale() const { return 1 / KeySpeed(); }

 private:
  AdsrStages stages_;
  std::optional<float> pitch_;
  float keyTrack_ = 0;
  float transposeCents_ = 0;
  float noteTransposeCents_ = 0;
};

}  // namespace kvnode
