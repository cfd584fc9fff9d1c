#include "editor/voice/input_meter.h"

#include <utility>

#include "editor/editor_context.h"
#include "editor/pacing/animation_pacing.h"
#include "plugin/audio/level_meters.h"
#include "ui/canvas.h"

namespace editor {
namespace {

constexpr ui::Color kTrack = ui::Rgb(14, 15, 19), kTrackEdge = ui::Rgb(52, 55, 66), kClipLit = ui::Rgb(240, 80, 70),
                    kClipDark = ui::Rgb(44, 46, 54);
/// -48 dB, the foot of the meters' scale.
constexpr float kBottomOfScale = 0.00398f;

}  // namespace

AudioInputMeter::AudioInputMeter(EditorContext& context, InputMeter* levels)
    : Widget(context, ui::Rect{}), levels_(levels) {
  SetTooltip(
      "Input meter (left / right): the audio coming INTO Ostralune (your microphone / line input in the standalone "
      "app, the plugin's input in a DAW), measured before the Level knob. Same scale as the output meters (marks: "
      "-24, -12, -6 and 0 dB). The red cap at the right end lights up when the input went over 0 dBFS; click to "
      "clear it.");
}

void AudioInputMeter::OnMouseDown(const ui::MouseEvent& /*event*/) {
  for (MeterChannel& channel : channels_) channel.ClearClip();
  shownEnds_ = DrawnEnds();
  SetDirty();
}

ui::Rect AudioInputMeter::LaneRect(int channel) const {
  const ui::Rect& b = Bounds();
  const float middle = b.CentreY(), offset = 8.0f * static_cast<float>(channel);
  return {b.left + 11, middle - 6.5f + offset, b.right - 12, middle - 1.5f + offset};
}

AudioInputMeter::~AudioInputMeter() {
  if (levels_) levels_->active = false;
}

void AudioInputMeter::OnVisibilityChanged(bool visible) {
  if (levels_) levels_->active = visible;
  clock_ = {};
  // Back in sight, it shows what comes in now, not what came before it went.
  if (visible)
    for (MeterChannel& channel : channels_) channel.Restart();
  shownEnds_ = DrawnEnds();
}

void AudioInputMeter::Tick() {
  if (!levels_ || !IsVisible()) return;
  // Drawn ahead on its hidden page it shows what it last measured.
  if (GetScene().FollowingAhead()) return;
  levels_->active = true;
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  const StereoPeak peak = levels_->peaks.Take();
  const bool wasSilent = channels_[0].Silent() && channels_[1].Silent();
  if (wasSilent && peak.left <= kBottomOfScale && peak.right <= kBottomOfScale) {
    // Nothing to show and nothing falling, as with an input's noise floor below the scale: rest, and start the clock
    // again with the sound.
    clock_ = {};
    return;
  }
  constexpr int64_t kNsPerMs = 1000000;
  const float seconds = clock_.Step(Context().GetScene().NowMs() * kNsPerMs);
  channels_[0].Update(peak.left, seconds);
  channels_[1].Update(peak.right, seconds);
  // A steady input and the last of a fall move the bars by less than they draw.
  if (const Ends ends = DrawnEnds(); std::exchange(shownEnds_, ends) != ends) SetDirty();
}

AudioInputMeter::Ends AudioInputMeter::DrawnEnds() const {
  const auto [leftBar, leftHold] = MeterLaneEnds(LaneRect(0), channels_[0]);
  const auto [rightBar, rightHold] = MeterLaneEnds(LaneRect(1), channels_[1]);
  return {leftBar, leftHold, rightBar, rightHold, channels_[0].Clipped() || channels_[1].Clipped()};
}

void AudioInputMeter::Draw(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  for (int channel = 0; channel < 2; ++channel) {
    const ui::Rect lane = LaneRect(channel);
    canvas.Text(channel == 0 ? "L" : "R", {b.left, lane.top - 1.5f, lane.left - 2, lane.bottom + 1.5f},
                {.size = 7.5f, .color = ui::Argb(200, 160, 166, 180)});
    DrawMeterLane(canvas, lane, channels_[static_cast<size_t>(channel)], kTrack, kTrackEdge);
  }
  const ui::Rect left = LaneRect(0), right = LaneRect(1);
  DrawMeterLaneTicks(canvas, left, right, ui::Argb(150, 140, 146, 160), ui::Argb(230, 220, 222, 232));
  const bool clipped = channels_[0].Clipped() || channels_[1].Clipped();
  canvas.FillRoundRect({b.right - 9, left.top, b.right - 3, right.bottom}, 1.5f, clipped ? kClipLit : kClipDark);
}

}  // namespace editor
