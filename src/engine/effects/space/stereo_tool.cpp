/*
 * Reshapes the stereo image by working on mid and side in place of left and right. Process splits
 * each chunk, takes the bass out of the side if asked, scales both parts, folds them back and
 * blends the result with a dry copy. The gains glide and the filters remember, so chunks must come
 * in order, after Prepare and Start.
 */
#include "engine/effects/space/stereo_tool.h"

namespace kvnode {
namespace {

constexpr float kMostGain = 2;
constexpr float kBassMonoOffHz = 1, kHighestBassMonoHz = 500;
constexpr double kBassMonoFadeSeconds = 0.011;
/// Below this rate the bass mono fades as at this rate.
constexpr double kLowestTimedRate = 8000;
// Two such stages in series fall by 24 dB an octave and are 6 dB down at the cutoff.
constexpr double kButterworthQ = std::numbers::sqrt2 / 2;

}  // namespace

void StereoTool::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  mix_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  gliding_.Prepare(sampleRate, kSlowerFxGlideSeconds);
  bassMonoShare_.Prepare(kBassMonoFadeSeconds, std::max(sampleRate, kLowestTimedRate));
  // RemoveBass designs only for cutoffs above 1 Hz, so 0 matches none of them and forces a design
  // at the new rate.
  highPassHz_ = 0;
}

void StereoTool::Start(const FxParams& params, const FxContext&, FxStart start) {
  mix_.Start(params.stereoTool.mix, start);
  gliding_.Reset();
  bassMonoShare_.Reset();
  highPassStages_ = {};
}

// High-passing the side alone makes the bass mono: the mid keeps its lows, and both channels share
// them.
void StereoTool::RemoveBass(float hz, float* side, int frames) {
  const bool on = hz > kBassMonoOffHz;
  const ChunkRamp share = Glide(bassMonoShare_, on ? 1 : 0, frames);
  // Once faded out the stages start from rest, so bass mono switched on again comes in clean.
  if (share.IsAlways(0)) {
    highPassStages_ = {};
    return;
  }
  // During a fade-out `hz` already has its off value, so the last filter stays in use until the
  // fade ends.
  if (on && hz != highPassHz_) {
    highPassHz_ = hz;
    highPass_ = DesignBiquad(BiquadType::HighPass, sampleRate_, Min(hz, kHighestBassMonoHz), kButterworthQ);
  }
  for (int i = 0; i < frames; ++i) {
    float treble = side[i];
    for (BiquadState<float>& stage : highPassStages_) treble = stage.Process(highPass_, treble);
    side[i] = Lerp(side[i], treble, share(i));
  }
}

void StereoTool::Process(const FxParams& params, const FxContext&, StereoSpan audio) {
  const StereoToolSettings& settings = params.stereoTool;
  const int frames = audio.frames;
  const ChunkRamp width = gliding_.Next(Gliding::Width, Clamp(settings.width, 0, kMostGain), frames);
  const ChunkRamp midGain = gliding_.Next(Gliding::Mid, Clamp(settings.mid, 0, kMostGain), frames);
  const ChunkRamp balance = gliding_.Next(Gliding::Balance, Clamp(settings.balance, -1, 1), frames);

  // Taken before the split, which overwrites `audio`. It has room for kFxChunkSize frames, so a
  // run must not be longer.
  StereoChunk dryChunk;
  const StereoSpan dry = dryChunk.CopyOf(audio);
  ToMidSide(audio);
  RemoveBass(settings.bassMonoHz, audio.right, frames);
  for (int i = 0; i < frames; ++i) {
    const float mid = audio.left[i] * midGain(i), side = audio.right[i] * width(i);
    // A balance of 0.25 scales the left by 0.75 and the right by 1, as Min keeps the favoured
    // channel from being boosted.
    audio.left[i] = (mid + side) * Min(1 - balance(i), 1);
    audio.right[i] = (mid - side) * Min(1 + balance(i), 1);
  }
  BlendWithDry(audio, dry, mix_.Next(settings.mix, frames));
}

}  // namespace kvnode
