#pragma once

#include <array>

#include "dsp/float8.h"
#include "engine/modulation/adsr_shape.h"
#include "model/shapes/envelope_shape.h"

namespace kvnode {

/// Plays a multi-point envelope: up to its sustain node while the note is held, and the nodes behind it after the
/// release. It holds its own copy of the nodes, and may be copied to hand a run to another lane.
class LaneList {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);
  /// Goes on where it is, at another rate.
  void ChangeRate(double sampleRate);

  // The thread that renders its owner.
  /// Idle and silent; the nodes stay.
  void Reset();
  /// Takes nodes, sustain node and loop, with every time multiplied by `secondsPerUnit` (the length of the tempo
  /// division when the envelope is synced). A running envelope keeps its relative place in its segment.
  void SetPoints(const MultiPointEnvData& shape, float secondsPerUnit = 1) {
    SetLimitedPoints(Limited(shape, secondsPerUnit));
  }
  /// The nodes, sustain node and loop as a list keeps them: times multiplied and kept apart, values within range, and
  /// the loop off unless it can play (`EnvLoopPlays`).
  static MultiPointEnvData Limited(const MultiPointEnvData& shape, float secondsPerUnit);
  /// `SetPoints` with what `Limited` gave, which lets many lists take one shape for the cost of one.
  void SetLimitedPoints(const MultiPointEnvData& limited);
  /// A factor on the speed, limited to 1/48..48.
  void SetTimeScale(float speed);
  float TimeScale() const { return speed_; }

  /// A soft trigger of a sounding envelope starts from its level instead of the first node's.
  void Trigger(bool hard);
  /// Goes on behind the sustain node, or fades over 10 ms when no node follows it.
  void Release();
  /// A smooth fade in place of the nodes behind the sustain node.
  void Release(float seconds);

  /// Both return the level, 0..1, at the last sample. `Advance` costs little within a segment.
  float Tick();
  float Advance(int samples);

  /// Whether the two hold the same nodes, rates and place, bit for bit: then the same calls move both alike.
  bool IsTwinOf(const LaneList& other) const;
  /// Takes the place that a twin reached by the same calls; the nodes and rates are already the same.
  void TakeRunOf(const LaneList& twin) {
    state_ = twin.state_;
    time_ = twin.time_;
    segment_ = twin.segment_;
    startLevel_ = twin.startLevel_;
    level_ = twin.level_;
    fadeSeconds_ = twin.fadeSeconds_;
    fadeIsEased_ = twin.fadeIsEased_;
  }

  bool IsActive() const { return state_ != State::Idle; }
  /// Idle, Attack (on the way to the sustain node), Sustain or Release.
  EnvStage Stage() const;
  float Level() const { return level_; }
  /// The place within the whole envelope, 0..1.
  float Progress() const;
  /// The level stays as it is until the nodes or the note change.
  bool IsSteady() const {
    if (state_ != State::Sustaining) return state_ == State::Idle;
    return startLevel_ == kNoLevel && level_ == shape_.nodes[shape_.sustainIndex].level && level_ > kSilentLevel;
  }

 private:
  enum class State : uint8_t { Idle, Running, Sustaining, Released, Fading };
  static constexpr float kNoLevel = -1;
  static constexpr float kSilentLevel = 1e-4f;

  bool IsInSegment() const;
  float SegmentSeconds() const;
  bool IsSilentAfter(int node) const;
  void StartFade(float seconds, bool eased);
  float Evaluate();
  float EvaluateSustain();
  float EvaluateFade();
  float EvaluateSegments();
  void NextSegment();
  float Finish();

  double sampleRate_ = 44100;
  double secondsPerSample_ = 1 / sampleRate_;
  float speed_ = 1;
  MultiPointEnvData shape_;

  State state_ = State::Idle;
  double time_ = 0;  ///< On the nodes' time axis; from the start of the fade while fading.
  int segment_ = 0;
  float startLevel_ = kNoLevel;  ///< Replaces the level of the node at which the segment starts.
  float level_ = 0;
  float fadeSeconds_ = 1;
  bool fadeIsEased_ = false;
};

/// One multi-point envelope for each lane of a voice group.
using LaneLists8 = std::array<LaneList, kLanes>;

/// The next `samples` levels of the eight lanes.
void RenderLaneLists8(LaneLists8& lists, Float8* out, int samples);

/// `LaneList::Advance` of the eight lanes.
Float8 EvaluateLaneLists8(LaneLists8& lists, int samples);

}  // namespace kvnode
