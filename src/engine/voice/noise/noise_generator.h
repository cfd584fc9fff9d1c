#pragma once

#include <cstdint>

#include "dsp/one_pole.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/noise/noise_colours.h"
#include "engine/voice/noise/noise_sample_player.h"

namespace kvnode {

/// The fourth source of a group's voices: synthetic noise or the noise sample, with its tone, level and pan.
/// `lane_inputs.h` gives the order of the calls.
class NoiseGenerator {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, std::uint32_t groupSeed);

  // Audio thread.
  void Reset();
  void UpdateParams(const GroupContext& context);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);
  void StopLane(int lane) { sounding_.Remove(lane); }

  // Audio thread or a helper thread.
  void Render(const VoiceChunk& chunk, SourceRun& out);

 private:
  /// The level and the pan glide on their own.
  struct Gains {
    float level = 0, left = 1, right = 1;
  };

  void ApplyTone(OnePole<Float8>& filter, Float8* samples, int frames) const;
  void ApplyGains(const VoiceChunk& chunk, const Float8* right, SourceRun& out);

  double sampleRate_ = 44100;
  float smoothing_ = 1;

  NoiseType type_ = NoiseType::White;
  float color_ = -1, toneCoefficient_ = 1;
  float velocitySensitivity_ = 0;
  Gains target_, gains_;
  LaneSet sounding_;

  NoiseColours colours_;
  NoiseSamplePlayer player_;
  OnePole<Float8> toneLeft_, toneRight_;
};

}  // namespace kvnode
