#pragma once

#include <array>

#include "engine/effects/delay/delay_diffuser.h"
#include "engine/effects/delay/delay_feedback.h"
#include "engine/effects/delay/delay_tape.h"
#include "engine/effects/delay/delay_wobble.h"
#include "engine/effects/faded_switch.h"

namespace kvnode {

/// Stereo echo with a tone filter and drive in its feedback path.
class Delay final : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.delay.mix >= kSilentMix || params.delay.hold; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override;
  void Advance(const FxParams&, const FxContext& context, int count) override;
  void CatchUp(const FxParams&, const FxContext&, double seconds) override { wobble_.Advance(seconds); }

  /// Puts wow, flutter, drift and the Tesla swell at the phases that they have `songSample` samples into a song played
  /// from its start, so that every play from one place of the song sounds the same.
  void ResyncPhases(std::int64_t songSample);

 private:
  enum class Knob { Feedback, LoopGain, Drive, Cross, PingPong, Flutter, Phi, Lattice, Diffusion, Duck, Count };

  /// What changes only while the echoes are dipped.
  struct Mode {
    int syncChoice = 0;
    bool reverse = false;
    bool operator==(const Mode&) const = default;
  };

  /// In samples.
  struct Times {
    std::array<double, 2> sides{};
    double haas = 0;  ///< Taken from the left head and given to the right one.
  };

  struct Controls {
    DelayFeedback::Controls feedback;
    Times times;
    ChunkRamp pingPong, flutter, phi, lattice, diffusion, duck, echoGain;
  };

  struct Side {
    DelayTape tape;
    DelayToneState<float> inputTone;
    OnePole<float> tapeTone;
  };

  Times WantedTimes(const DelaySettings& settings, int syncChoice, float tempoBpm) const;
  void JumpToTimes(const Times& times);
  /// Resyncs when the host's song position has jumped, or its song has started, since the last call.
  void FollowSong(const FxContext& context);
  Controls NextControls(const DelaySettings& settings, const FxContext& context, int frames);
  void ProcessStretch(const DelaySettings& settings, const FxContext& context, StereoSpan audio);
  void ShapeInput(const Controls& controls, StereoSpan input);
  void RunLoop(const Controls& controls, StereoSpan input, StereoSpan echoes, StereoSpan lattice);
  void GlideTimes(const Times& wanted);
  void Duck(const ChunkRamp& amount, StereoSpan dry, StereoSpan echoes);

  double sampleRate_ = 48000;
  double timeCoefficient_ = 1;
  float tapeToneCoefficient_ = 1, duckAttack_ = 1, duckRelease_ = 1, inputFadeStep_ = 1;

  EffectMix mix_;
  GlidingSettings<Knob> knobs_;
  Smoothed hold_;
  FadedSwitch<Mode> mode_;
  Times times_;
  DelayTone tone_;
  DelayWobble wobble_;
  std::array<Side, 2> sides_;
  DelayFeedback feedback_;
  DelayDiffuser diffuser_;
  float inputFade_ = 1;
  float duckEnvelope_ = 0;
  std::int64_t songOffset_ = FxContext::kNoSong;
};

}  // namespace kvnode
