#pragma once

#include <algorithm>
#include <span>

#include "engine/modulation/adsr_env.h"
#include "engine/modulation/lane_list.h"
#include "engine/sampler/voice/one_pole_envelope.h"
#include "engine/sampler/voice/voice_start.h"

namespace kvnode {

/// A sample voice's amplitude envelope: the zone's own, or one of the synthesizer's in either of its forms. Which one
/// is decided when the note starts. Audio thread.
class SamplerAmpEnvelope {
 public:
  explicit SamplerAmpEnvelope(SamplerContext& context) : context_(context) {}

  /// Set-up thread, audio stopped.
  void Prepare(double sampleRate);
  /// Goes on where it is, at another rate; `ratio` is the old rate over the new one.
  void ChangeRate(double sampleRate, float ratio);

  /// `pitch` is the note number that key tracking sees, without the octave switch.
  void Start(const Zone& zone, const SamplerNote& note, float pitch);
  /// Follows the key tracking, the octave switch and a redrawn shape; once a chunk.
  void Retime() {
    if (kind_ == Kind::Drawn) FollowDrawing();
    if (kind_ != Kind::Own) FollowKeyTimeScale();  // The zone's own envelope is not key-tracked.
  }
  /// The time that a release takes now. `offTime` is for a voice that another one chokes.
  float ReleaseMs(const Zone& zone, const SamplerNote& note, bool offTime);
  /// Releases over that time, divided by `speed`; a drawn shape plays its own release at that speed.
  void Release(float ms, float speed);
  void FadeOut(float ms);

  /// `echo` may hold the levels of another voice's envelope that stood where this one stands.
  void Render(std::span<float> levels, OnePoleEcho& echo) {
    // A sustain that has been reached gives its level to every sample, as its steps would.
    if (kind_ == Kind::Own && own_.Stands()) {
      std::ranges::fill(levels, own_.Level());
    } else {
      RenderMoving(levels, echo);
    }
  }
  EnvStage Stage() const {
    return kind_ == Kind::Own ? own_.Stage() : kind_ == Kind::Adsr ? adsr_.Stage() : drawn_.Stage();
  }
  float Level() const {
    return kind_ == Kind::Own ? own_.Level() : kind_ == Kind::Adsr ? adsr_.Level() : drawn_.Level();
  }

 private:
  enum class Kind { Own, Adsr, Drawn };
  struct Times {
    float delayMs = 0, attackMs = 0, holdMs = 0, decayMs = 0, sustain = 1;
  };
  /// A drawn shape as the snapshot gives it: which envelope, its version and its time unit.
  struct Drawing {
    int envelope = 0;
    const MultiPointEnvData* shape = nullptr;
    int version = 0;
    float secondsPerUnit = 1;

    bool operator==(const Drawing&) const = default;
  };

  void RenderMoving(std::span<float> levels, OnePoleEcho& echo);
  Times BaseTimes(const Zone& zone) const;
  void VaryTimes(const Zone& zone, const SamplerNote& note);
  float KeyTimeScale() const;
  void FollowKeyTimeScale();
  void FollowDrawing();
  Drawing DrawingOf(int envelope) const;
  void ApplyTimeScale();
  bool UsesZoneEnvelope(const Zone& zone) const { return kind_ == Kind::Own && zone.DefinesEnvelope(); }

  SamplerContext& context_;
  Kind kind_ = Kind::Own;
  Times times_;
  float pitch_ = 60, timeScale_ = 1, speed_ = 1;

  OnePoleEnvelope own_;
  AdsrEnv adsr_;
  AdsrShape adsrShape_;
  LaneList drawn_;
  Drawing drawing_;  ///< The one that `drawn_` plays.
};

}  // namespace kvnode
