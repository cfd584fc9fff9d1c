#pragma once

#include "dsp/one_pole.h"
#include "engine/voice/oscillator/chunk_ramp.h"
#include "engine/voice/oscillator/lane_settings.h"

namespace kvnode {

/// The gain stages of one oscillator, for all lanes, in the order in which its signal meets them. Audio thread.
class OscillatorOutput {
 public:
  /// With `atOnce`, the lane's gains do not ramp.
  void SetLane(int lane, const OscLaneSettings& settings, float stackGain, bool atOnce);
  /// The lane fades in from silence over one period of its fundamental (`cyclesPerSample`), within 6 to 50 ms. The
  /// copies of its stacks have no fade of their own at a note's start: a millisecond's fade of each, under this one,
  /// would change no more than the first millisecond, where this one stays below a thirteenth of the level.
  void StartFade(int lane, float cyclesPerSample, float sampleRate);
  void ClearLane(int lane);

  void BeginChunk(const OscillatorRates& rates);
  /// The lanes whose level is not 0 throughout this chunk.
  LaneSet AudibleLanes() const;

  /// The start fade, the stack's stereo matrix and its width.
  void ShapeStack(FrameSpan span, SourceRun& run);
  /// The oscillator's "Stereo" setting.
  void Narrow(FrameSpan span, SourceRun& run) const;
  /// Once switched on for a lane, it stays on until the lane ends, since leaving it would click.
  void BlockDc(LaneSet switchOn, int frames, SourceRun& run);
  void ApplyStackGain(int frames, SourceRun& run) const;
  /// Level, velocity and pan.
  void ApplyLevel(const VoiceChunk& chunk, SourceRun& run) const;

 private:
  /// A gain that is set lane by lane and ramps there through the next chunk.
  struct Gain : ChunkRamp<Float8> {
    Float8 target{};
    void Set(int lane, float value, bool atOnce);
    bool IsUnity(LaneSet lanes) const;
  };

  Gain mid_, side_, narrow_, stack_, left_, right_, velocitySens_;
  LaneSet lanes_, dcLanes_;
  /// A lane was set or cleared since the last chunk began.
  bool touched_ = true;
  /// The last chunk began with no lane set or cleared before it, so every gain stood on its target through it.
  bool resting_ = false;
  Float8 startFade_ = 1.0f, startFadeStep_ = 1.0f;
  float dcPole_ = 0;
  DcBlocker<Float8> leftDc_, rightDc_;
};

}  // namespace kvnode
