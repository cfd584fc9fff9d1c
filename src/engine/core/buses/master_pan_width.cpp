#include "engine/core/buses/master_pan_width.h"

namespace kvnode {
namespace {

constexpr double kFastSmoothingSeconds = 0.002;
constexpr double kWidthSmoothingSeconds = 0.005;
constexpr float kCentreTolerance = 0.0001f;

}  // namespace

void MasterPanWidth::Prepare(double sampleRate) {
  for (Smoothed* value : {&gainLeft_, &gainRight_, &appliedWidth_}) value->Prepare(kFastSmoothingSeconds, sampleRate);
  width_.Prepare(kWidthSmoothingSeconds, sampleRate);
  Reset();
}

void MasterPanWidth::Reset() {
  for (Smoothed* value : {&gainLeft_, &gainRight_, &width_, &appliedWidth_}) value->JumpTo(1);
}

void MasterPanWidth::Process(StereoSpan audio) {
  int offset = 0;
  for (const Controls& controls : chunks_) {
    const StereoSpan chunk = audio.Slice(offset, controls.frames);
    Pan(Clamp(controls.pan, -1, 1), chunk);
    Widen(controls, chunk);
    offset += controls.frames;
  }
  chunks_.Clear();
}

void MasterPanWidth::Pan(float pan, StereoSpan audio) {
  // Constant power, with unity in the centre.
  const bool centred = Abs(pan) <= kCentreTolerance;
  const float angle = (pan + 1) * kPi / 4;
  gainLeft_.SetTarget(centred ? 1 : std::numbers::sqrt2_v<float> * std::cos(angle));
  gainRight_.SetTarget(centred ? 1 : std::numbers::sqrt2_v<float> * std::sin(angle));
  if (centred && gainLeft_.Settled() && gainRight_.Settled()) return;
  for (int i = 0; i < audio.frames; ++i) {
    audio.left[i] *= gainLeft_.Next();
    audio.right[i] *= gainRight_.Next();
  }
}

// The applied width lands exactly on its target by the house snap of 1e-5, so an unchanged width leaves the samples
// untouched from there on; a coarser snap would only stop the glide sooner.
void MasterPanWidth::Widen(const Controls& controls, StereoSpan audio) {
  width_.SetTarget(controls.width);
  if (width_.Settled() && controls.width * controls.widthFactor == 1 && appliedWidth_.Value() == 1) return;
  for (int i = 0; i < audio.frames; ++i) {
    appliedWidth_.SetTarget(width_.Next() * controls.widthFactor);
    const float mid = (audio.left[i] + audio.right[i]) / 2;
    const float side = (audio.left[i] - audio.right[i]) / 2 * appliedWidth_.Next();
    audio.left[i] = mid + side;
    audio.right[i] = mid - side;
  }
}

}  // namespace kvnode
