#include "engine/effects/output/output_stage.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr double kDcCornerHz = 5;

Float8 SoftClip(Float8 x) {
  constexpr float kBias = 0.03f, kDrive = 0.85f, kCeiling = 1.2f;
  const float atRest = SoftClipCubic(kBias * kDrive);
  // Rounding must not turn silence into a tiny offset.
  return Select(x == 0.0f, 0.0f, kCeiling * (SoftClipCubic((x + kBias) * kDrive) - atRest));
}

}  // namespace

void OutputStage::Prepare(double sampleRate) {
  binaural_.Prepare(sampleRate);
  dcPole_ = Clamp(static_cast<float>(1 - 2 * std::numbers::pi * kDcCornerHz / sampleRate), 0.9f, 0.99999f);
  Reset();
}

void OutputStage::Reset() {
  binaural_.Reset();
  doubled_.Reset();
  dcBlocker_.Reset();
}

void OutputStage::Process(const FxParams& params, StereoSpan audio) {
  binaural_.Process(params.binauralHz, params.binauralOn, audio);
  // The down-sampler runs over a stretch of frames once the up-sampler and the clip have, so that the frames' chains
  // overlap: all of them in one pass per frame would wait on each other's results.
  bool overflowed = false;
  std::array<Float8, kStretch> pairs;
  for (int start = 0; start < audio.frames; start += kStretch) {
    const int count = std::min(kStretch, audio.frames - start);
    float* left = audio.left + start;
    float* right = audio.right + start;
    for (int i = 0; i < count; ++i) {
      const Float8 pair = doubled_.Up(left[i], right[i]);
      overflowed |= !All(IsFinite(PairedHalfBand<>::SumOfPair(pair)));
      pairs[i] = SoftClip(pair);
    }
    for (int i = 0; i < count; ++i) {
      const Float8 y = dcBlocker_.Process(doubled_.Down(pairs[i]), dcPole_);
      left[i] = y[0];
      right[i] = y[1];
    }
  }
  if (overflowed) {
    audio.Clear();
    Reset();
  }
}

void OutputStage::Sleep(const FxParams& params, int frames) {
  binaural_.Advance(params.binauralHz, params.binauralOn, frames);
  dcBlocker_.Reset();
}

}  // namespace kvnode
