#pragma once

#include "engine/effects/crossfaded_choice.h"
#include "engine/effects/modulation/phaser_loop.h"
#include "engine/effects/modulation/phaser_sweep.h"
#include "engine/effects/modulation/silence_watch.h"

namespace kvnode {

/// The number of stages that an entry of "Phaser Stages" stands for.
int PhaserStageCount(int choice);

/// A stereo phaser. Its feedback is gated by the input, so that it never sings by itself.
class Phaser : public Effect {
 public:
  void Prepare(double sampleRate) override;

  bool IsEnabled(const FxParams& params) const override { return params.phaser.mix >= kSilentMix; }
  bool IsSounding() const override { return mix_.IsSounding(); }
  float TailSeconds(const FxParams& params, const FxContext& context) const override;

  void Start(const FxParams& params, const FxContext& context, FxStart start) override;
  void Process(const FxParams& params, const FxContext& context, StereoSpan audio) override;

  void RestartModulation() override { sweep_.RestartModulation(); }
  void Advance(const FxParams& params, const FxContext&, int count) override {
    sweep_.Advance(params.phaser, params.vintageJitter, count);
  }
  void CatchUp(const FxParams& params, const FxContext&, double seconds) override {
    sweep_.CatchUp(params.phaser, seconds);
  }

 private:
  enum class Gliding { Feedback, Drive, MidSide, WetPan, Count };
  struct Channel {
    OnePole<> bass;
    float lastInput = 0;
    PhaserLoop loop;
  };

  void ClearMemory();
  /// Moves the bass, which is not phased, from `audio` to `bass`.
  void SplitOffBass(float hz, StereoSpan audio, StereoSpan bass);
  void Saturate(bool on, const ChunkRamp& drive, StereoSpan audio);
  void RunLoops(const FxParams& params, const ChunkRamp& drive, StereoSpan dry, StereoSpan audio);
  void PlaceWet(const PhaserSettings& settings, StereoSpan dry, StereoSpan wet);

  double sampleRate_ = 48000;
  EffectMix mix_;
  GlidingSettings<Gliding> gliding_;
  Smoothed saturatedShare_;
  CrossfadedChoice<int> stages_;
  PhaserSweep sweep_;
  EnvelopeFollower gate_;
  std::array<Channel, 2> channels_;
  SilenceWatch silence_;
};

}  // namespace kvnode
