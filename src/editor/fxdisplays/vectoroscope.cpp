#include "editor/fxdisplays/vectoroscope.h"

#include <array>

#include "editor/fxdisplays/stereo_figure.h"
#include "model/output_monitors.h"

namespace editor {
namespace {

constexpr int kShownSamples = 1024, kStride = 8;
constexpr float kFadePerFrame = 0.88f, kFadedOut = 0.05f;
constexpr int kFramesBeforeFading = 3;

}  // namespace

Vectoroscope::Vectoroscope(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
  SetTooltip("Vectoroscope (goniometer) \xe2\x80\x94 click to open the Lissajous popup");
}

void Vectoroscope::Tick() {
  const OutputMonitors* output = Context().Links().output;
  if (!IsVisible() || !output || Context().Hooks().IsCoveredByOverlay(*this)) return;
  written_ = output->capture.LastWritten();
  if (IsFreshOutput(*output, written_, lastSeen_)) {
    framesSinceFresh_ = 0;
    fade_ = 1;
  } else {
    framesSinceFresh_ = std::min(framesSinceFresh_ + 1, 1000);
    if (framesSinceFresh_ > kFramesBeforeFading) fade_ *= kFadePerFrame;
  }
  lastSeen_ = written_;
  const bool idle = written_ == 0 || (framesSinceFresh_ > 0 && fade_ < kFadedOut);
  if (!idle) {
    std::array<float, kShownSamples> left, right;
    float peak = 0;
    if (CopyNewestOutput(*output, written_, left, right))
      for (int i = 0; i < kShownSamples; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    envelope_ = LevelEnvelope(envelope_, peak);
  }
  // The figure moves every frame while it shows; the idle picture is drawn once.
  if (!idle || !idleDrawn_) SetDirty();
  idleDrawn_ = idle;
}

void Vectoroscope::OnMouseDown(const ui::MouseEvent& /*event*/) {
  if (onClick) onClick();
}

void Vectoroscope::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float radius = std::min(r.Height(), r.Width()) / 2 - 2;
  if (radius <= 4) return;
  const ui::Point centre = r.Centre();
  DrawGoniometerDisc(canvas, centre, radius, Skin(SkinRole::Display, ui::Rgb(6, 8, 12)),
                     Skin(SkinRole::Frame, ui::Argb(110, 80, 95, 130)));
  const OutputMonitors* output = Context().Links().output;
  if (!idleDrawn_ && output && written_ >= kShownSamples) {
    const MidSideMap map(centre, radius, envelope_);
    ui::Point previous =
        map(output->capture.Left(written_ - kShownSamples), output->capture.Right(written_ - kShownSamples));
    for (int offset = kStride; offset < kShownSamples; offset += kStride) {
      const int64_t at = written_ - kShownSamples + offset;
      const ui::Point point = map(output->capture.Left(at), output->capture.Right(at));
      const float t = offset / 1023.0f;
      canvas.Line(previous, point,
                  ui::Argb(static_cast<int>((215 * t + 40) * fade_), 255, static_cast<int>(60 + 180 * t),
                           static_cast<int>(15 + 40 * t)),
                  0.9f);
      previous = point;
    }
  }
  DrawIdle(canvas, centre, radius);
}

void Vectoroscope::DrawIdle(ui::Canvas& canvas, ui::Point centre, float radius) const {
  canvas.StrokeCircle(centre, radius, Skin(SkinRole::Frame, ui::Argb(180, 60, 80, 110)), 1);
  canvas.Text("M", {centre.x - 6, centre.y - radius - 2, centre.x + 6, centre.y - radius + 8},
              {.size = 7, .color = Skin(SkinRole::Text, ui::Argb(170, 200, 220, 230))});
}

}  // namespace editor
