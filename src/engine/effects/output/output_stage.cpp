/*
 * Runs the shifter in place, then takes the sound in stretches through a doubled rate, where it is
 * clipped, and back through the DC blocker. The clip's bias makes it treat the two polarities
 * differently, which can leave an offset for the blocker to remove. A chunk that goes non-finite
 * is silenced whole.
 */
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
  // About 0.99935 at 48 kHz; the nearer to 1, the lower the corner.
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
  // The output goes to a buffer of its own, so that the stages' state stays in registers.
  bool overflowed = false;
  const auto clip = [&](Float8 two) {
    // Tested on the clip's input, so the result does not hang on what the curve makes of an
    // infinity or a NaN.
    overflowed |= !All(IsFinite(PairedHalfBand<>::SumOfPair(two)));
    return SoftClip(two);
  };
  std::array<float, kStretch> outLeft, outRight;
  for (int start = 0; start < audio.frames; start += kStretch) {
    const int count = std::min(kStretch, audio.frames - start);
    float* left = audio.left + start;
    float* right = audio.right + start;
    DcBlocker<Float8> dcBlocker = dcBlocker_;
    doubled_.RunStretch(left, right, count, clip, [&](int i, Float8 halved) {
      const Float8 y = dcBlocker.Process(halved, dcPole_);
      outLeft[i] = y[0];
      outRight[i] = y[1];
    });
    dcBlocker_ = dcBlocker;
    std::copy_n(outLeft.data(), count, left);
    std::copy_n(outRight.data(), count, right);
  }
  // A NaN in a recursive filter's memory would keep feeding itself, so the state goes too, the
  // shifter's included.
  if (overflowed) {
    audio.Clear();
    Reset();
  }
}

void OutputStage::Sleep(const FxParams& params, int frames) {
  // The beat runs on through the silence, so that it is in step when sound returns.
  binaural_.Advance(params.binauralHz, params.binauralOn, frames);
  dcBlocker_.Reset();
}

}  // namespace kvnode
