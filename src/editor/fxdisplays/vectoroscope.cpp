#include "editor/fxdisplays/vectoroscope.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/fxdisplays/stereo_figure.h"
#include "model/output_monitors.h"

namespace editor {
namespace {

constexpr int kShownSamples = 1024, kStride = 8;
constexpr float kFadePerFrame = 0.88f, kFadedOut = 0.05f;
constexpr int kFramesBeforeFading = 3;
constexpr float kEndSteps = 16;  // a unit's steps of the figure's line ends
static_assert(kShownSamples / kStride == Vectoroscope::kSegments + 1);

}  // namespace

Vectoroscope::Vectoroscope(EditorContext& context, const ui::Rect& bounds) : Widget(context, bounds) {
  SetTooltip("Vectoroscope (goniometer) \xe2\x80\x94 click to open the Lissajous popup");
}

void Vectoroscope::Tick() {
  const OutputMonitors* output = Context().Links().output;
  if (!IsVisible() || !output || Context().Hooks().IsCoveredByOverlay(*this)) return;
  written_ = output->capture.LastWritten();
  // A frame may come before the sound card's next block: the figure then stands as it is, at the size it had.
  const bool arrived = static_cast<uint32_t>(written_) != static_cast<uint32_t>(lastSeen_);
  if (IsFreshOutput(*output, written_, lastSeen_)) {
    framesSinceFresh_ = 0;
    fade_ = 1;
  } else {
    framesSinceFresh_ = std::min(framesSinceFresh_ + 1, 1000);
    if (framesSinceFresh_ > kFramesBeforeFading) fade_ *= kFadePerFrame;
  }
  lastSeen_ = written_;
  const bool idle = written_ == 0 || (framesSinceFresh_ > 0 && fade_ < kFadedOut);
  if (!idle && arrived) {
    std::array<float, kShownSamples> left, right;
    float peak = 0;
    if (CopyNewestOutput(*output, written_, left, right))
      for (int i = 0; i < kShownSamples; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    envelope_ = LevelEnvelope(envelope_, peak);
  }
  idleDrawn_ = idle;
  // The figure moves while it shows, but for the output's quiet end and its fading's last steps, which would draw it
  // again as it stands.
  if (Figure figure = idle ? Figure{} : FigureNow(); figure != shown_) {
    shown_ = figure;
    SetDirty();
  }
}

Vectoroscope::Figure Vectoroscope::FigureNow() const {
  Figure figure;
  const OutputMonitors* output = Context().Links().output;
  const ui::Rect r = Bounds();
  const float radius = std::min(r.Height(), r.Width()) / 2 - 2;
  if (!output || written_ < kShownSamples || radius <= 4) return figure;
  const MidSideMap map(r.Centre(), radius, envelope_);
  // Beyond the disc as the map puts a sample louder than the envelope, held within two widths of it (outside its
  // clip); a sample that is not a number at the centre.
  const auto step = [](float at, float low, float high, float size) {
    return static_cast<int16_t>(
        std::lround((std::isfinite(at) ? std::clamp(at, low - size, high + size) - low : size / 2) * kEndSteps));
  };
  for (int i = 0; i <= kSegments; ++i) {
    const int64_t at = written_ - kShownSamples + i * kStride;
    const ui::Point point = map(output->capture.Left(at), output->capture.Right(at));
    figure.ends[2 * i] = step(point.x, r.left, r.right, r.Width());
    figure.ends[2 * i + 1] = step(point.y, r.top, r.bottom, r.Height());
  }
  for (int i = 0; i < kSegments; ++i) {
    const bool line = figure.ends[2 * i] != figure.ends[2 * i + 2] || figure.ends[2 * i + 1] != figure.ends[2 * i + 3];
    const float t = static_cast<float>((i + 1) * kStride) / 1023.0f;
    figure.alpha[i] = line ? static_cast<uint8_t>((215 * t + 40) * fade_) : 0;
  }
  // An end that no line drawn reaches draws nothing: a figure of the output's silence is the one with no figure.
  for (int i = 0; i <= kSegments; ++i)
    if ((i == 0 || figure.alpha[i - 1] == 0) && (i == kSegments || figure.alpha[i] == 0))
      figure.ends[2 * i] = figure.ends[2 * i + 1] = 0;
  return figure;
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
  const ui::Point origin(r.left, r.top);
  const auto end = [&](int i) {
    return origin + ui::Point{shown_.ends[2 * i] / kEndSteps, shown_.ends[2 * i + 1] / kEndSteps};
  };
  for (int i = 0; i < kSegments; ++i) {
    if (shown_.alpha[i] == 0) continue;
    const float t = static_cast<float>((i + 1) * kStride) / 1023.0f;
    canvas.Line(end(i), end(i + 1),
                ui::Argb(shown_.alpha[i], 255, static_cast<int>(60 + 180 * t), static_cast<int>(15 + 40 * t)), 0.9f);
  }
  DrawIdle(canvas, centre, radius);
}

void Vectoroscope::DrawIdle(ui::Canvas& canvas, ui::Point centre, float radius) const {
  canvas.StrokeCircle(centre, radius, Skin(SkinRole::Frame, ui::Argb(180, 60, 80, 110)), 1);
  canvas.Text("M", {centre.x - 6, centre.y - radius - 2, centre.x + 6, centre.y - radius + 8},
              {.size = 7, .color = Skin(SkinRole::Text, ui::Argb(170, 200, 220, 230))});
}

}  // namespace editor
