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
  // The stages run over a stretch of frames one after the other, so that the frames' chains overlap (all of them in
  // one pass per frame would wait on each other's results), and the down-sampler writes to a buffer of its own, so
  // that its state stays in registers.
  bool overflowed = false;
  std::array<Float8, kStretch + 1> pairs;
  std::array<float, kStretch> outLeft, outRight;
  for (int start = 0; start < audio.frames; start += kStretch) {
    const int count = std::min(kStretch, audio.frames - start);
    float* left = audio.left + start;
    float* right = audio.right + start;
    for (int i = 0; i < count; ++i) pairs[i] = doubled_.Up(left[i], right[i]);
    pairs[count] = 0.0f;
    // The clip works lane by lane, and a pair fills half a vector: two frames share one.
    for (int i = 0; i < count; i += 2) {
      const Float8 two = _mm256_permute2f128_ps(pairs[i].v, pairs[i + 1].v, 0x20);
      overflowed |= !All(IsFinite(PairedHalfBand<>::SumOfPair(two)));
      const Float8 clipped = SoftClip(two);
      pairs[i] = _mm256_permute2f128_ps(clipped.v, clipped.v, 0x80);
      pairs[i + 1] = _mm256_permute2f128_ps(clipped.v, clipped.v, 0x81);
    }
    for (int i = 0; i < count; ++i) {
      const Float8 y = dcBlocker_.Process(doubled_.Down(pairs[i]), dcPole_);
      outLeft[i] = y[0];
      outRight[i] = y[1];
    }
    std::copy_n(outLeft.data(), count, left);
    std::copy_n(outRight.data(), count, right);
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
