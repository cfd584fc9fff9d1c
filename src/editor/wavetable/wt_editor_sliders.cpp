/*
 * Turns a position on a slider track into a brush setting, a frame range, a generator parameter or
 * a layer change. StartSlider settles which slider moves and remembers its track; drags then call
 * SetSliderFromX with both until the release.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

// The Generate page numbers its tracks from 4 as well, so kFirstGenSlider must stay equal to that.
constexpr int kBrushSizeSlider = 0, kBrushStrengthSlider = 1, kRangeSlider = 2, kRangeEndSlider = 3,
              kFirstGenSlider = 4;
constexpr int kFirstLayerSlider = 20, kOpacitySlider = 24;

constexpr int kParamCount = kWtGenerators * kGenParamsPerGenerator;

}  // namespace

void KVWtEditor::StartSlider(int slider, const ui::Rect& rect, float x) {
  if (slider >= kFirstLayerSlider) {
    // A refusal returns before slider_ is set, so the drag that follows moves nothing.
    if (!session_->CheckLayerEditable(slider != kOpacitySlider)) return FollowSession();
    dragHold_ = std::make_unique<WtEditSession::InstallHold>(*session_);
  }
  if (slider == kRangeSlider) {
    // The nearer handle moves.
    const FrameScope& scope = session_->Scope();
    const float t = std::clamp((x - rect.left) / rect.Width(), 0.0f, 1.0f) * 255;
    // With a range of 40 to 200, a press at 100 is 60 from the start and 100 from the end, so the
    // start moves.
    slider = std::abs(t - static_cast<float>(scope.rangeStart)) <= std::abs(t - static_cast<float>(scope.rangeEnd))
                 ? kRangeSlider
                 : kRangeEndSlider;
  }
  slider_ = slider;
  sliderRect_ = rect;
  SetSliderFromX(slider, rect, x);
}

void KVWtEditor::SetSliderFromX(int slider, const ui::Rect& rect, float x) {
  const float t = std::clamp((x - rect.left) / std::max(1.0f, rect.Width()), 0.0f, 1.0f);
  FrameScope& scope = session_->Scope();
  const int frame = static_cast<int>(t * 255 + 0.5f);
  if (slider == kBrushSizeSlider) settings_.brushSize = t;
  if (slider == kBrushStrengthSlider) settings_.brushStrength = t;
  // Each handle stops at the other, which keeps rangeStart at or below rangeEnd.
  if (slider == kRangeSlider) scope.rangeStart = std::min(scope.rangeEnd, frame);
  if (slider == kRangeEndSlider) scope.rangeEnd = std::max(scope.rangeStart, frame);
  if (slider >= kFirstGenSlider && slider < kFirstGenSlider + 6) {
    const int index =
        static_cast<int>(settings_.generator.generator) * kGenParamsPerGenerator + slider - kFirstGenSlider;
    if (index < kParamCount) settings_.generator.params[static_cast<std::size_t>(index)] = t;
  }
  if (slider >= kFirstLayerSlider && session_->Selected()) {
    // Changed as a copy and handed back whole. The middle of a track means no offset and no
    // rotation, while a scale of 1 lies at t = 0.2.
    LayerTransform transform = session_->Selected()->transform;
    switch (slider - kFirstLayerSlider) {
      case 0: transform.offsetX = 2 * t - 1; break;
      case 1: transform.offsetY = 2 * t - 1; break;
      case 2: transform.scale = 0.25f + 3.75f * t; break;
      case 3: transform.rotate = 360 * t - 180; break;
      default: session_->SetLayerOpacity(t); break;
    }
    if (slider != kOpacitySlider) session_->SetLayerTransform(transform);
  }
  FollowSession();
}

}  // namespace editor
