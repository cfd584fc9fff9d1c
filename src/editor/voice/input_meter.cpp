#include "editor/voice/input_meter.h"

#include "editor/editor_context.h"
#include "editor/pacing/animation_pacing.h"
#include "plugin/audio/level_meters.h"
#include "ui/canvas.h"

namespace editor {
namespace {

/// Levels above these are drawn in the warning and the overload colour.
constexpr float kWarnDb = -12, kHotDb = -3;

ui::Color LevelColour(float db) {
  if (db > kHotDb) return ui::Rgb(255, 90, 80);
  if (db > kWarnDb) return ui::Rgb(240, 210, 90);
  return ui::Rgb(100, 220, 160);
}

}  // namespace

AudioInputMeter::AudioInputMeter(EditorContext& context, InputMeter* levels)
    : Widget(context, ui::Rect{}), levels_(levels) {
  SetIgnoresMouse(true);
}

AudioInputMeter::~AudioInputMeter() {
  if (levels_) levels_->active = false;
}

void AudioInputMeter::OnVisibilityChanged(bool visible) {
  if (levels_) levels_->active = visible;
  if (!visible) clock_ = {};
}

void AudioInputMeter::Tick() {
  if (!levels_ || !IsVisible()) return;
  levels_->active = true;
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  const StereoPeak peak = levels_->peaks.Take();
  const bool wasSilent = channels_[0].Silent() && channels_[1].Silent();
  if (wasSilent && peak.left <= 0 && peak.right <= 0) {
    // Nothing to show and nothing falling: rest, and start the clock again with the sound.
    clock_ = {};
    return;
  }
  constexpr int64_t kNsPerMs = 1000000;
  const float seconds = clock_.Step(Context().GetScene().NowMs() * kNsPerMs);
  channels_[0].Update(peak.left, seconds);
  channels_[1].Update(peak.right, seconds);
  SetDirty();
}

void AudioInputMeter::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 3, ui::Argb(200, 14, 16, 22));
  const float mid = r.CentreY();
  const ui::Rect lanes[2] = {{r.left + 2, r.top + 2, r.right - 2, mid - 0.5f},
                             {r.left + 2, mid + 0.5f, r.right - 2, r.bottom - 2}};
  for (size_t channel = 0; channel < 2; ++channel) {
    const ui::Rect& lane = lanes[channel];
    const MeterChannel& meter = channels_[channel];
    if (meter.Bar() > kMeterSilentDb)
      canvas.FillRect({lane.left, lane.top, MeterDbToX(meter.Bar(), lane), lane.bottom}, LevelColour(meter.Bar()));
    if (meter.Hold() > kMeterSilentDb) {
      const float x = MeterDbToX(meter.Hold(), lane);
      canvas.FillRect({x - 1, lane.top, x + 1, lane.bottom}, LevelColour(meter.Hold()));
    }
  }
  canvas.StrokeRoundRect(r, 3, ui::Argb(160, 110, 105, 120), ui::Pen(1));
}

}  // namespace editor
