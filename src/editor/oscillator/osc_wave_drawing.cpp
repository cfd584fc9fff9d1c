#include "editor/oscillator/osc_wave_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace editor {
namespace {

/// Each oscillator's wave in the palette, which a skin's "OSC n wave" colours replace.
constexpr Col kWaveColours[] = {Col::Osc1, Col::Osc2, Col::Osc3};
constexpr ui::Color kButtonFill = ui::Rgba(0, 0, 0, 140);
constexpr ui::Color kArrowColour = ui::Rgba(220, 230, 240, 230);
constexpr float kArrowHalfWidth = 3.6f;
constexpr float kTitleSize = 12;
/// The 3D view looks at the frames from above and a little to the side.
constexpr float k3DYaw = 0.6f, k3DPitch = 2.241593f;

}  // namespace

void OscWaveDisplay::DrawGrains(ui::Canvas& canvas) const {
  if (grains_.dots.empty()) return;
  const ui::Rect b = Bounds();
  const auto [start, end] = SampleRange();
  const float mid = (b.top + b.bottom) / 2;
  const ui::Color colour = Pal(kWaveColours[osc_]);
  const auto clip = canvas.Clip(b);
  for (const GrainDot& grain : grains_.dots) {
    const float r = std::sin(std::numbers::pi_v<float> * std::clamp(grain.phase, 0.0f, 1.0f));
    const float x = XOfSample(std::clamp(static_cast<double>(grain.position), 0.0, 1.0) * (end - start) + start);
    const float size = 6 * r + 2.5f;
    if (!std::isfinite(x) || x + 2.2f * size < b.left || x - 2.2f * size > b.right) continue;
    const ui::Point at{x, mid + 0.3f * b.Height() * std::clamp(grain.pan, -1.0f, 1.0f)};
    canvas.FillCircle(at, size * 2.2f, colour.WithAlpha(static_cast<int>(26 * r + 16)));
    canvas.FillCircle(at, size * 0.7f, colour.WithAlpha(static_cast<int>(130 * r + 90)));
  }
}

ui::Rect OscWaveDisplay::OpaqueArea() const {
  return OpaqueInside(Bounds(), 8, Skin(SkinRole::Display, ui::Rgb(10, 10, 10)));
}

GLWaveLine::Inputs OscWaveDisplay::WaveLineInputs() const {
  return {.samples = curve_,
          .waveColor = Pal(kWaveColours[osc_]),
          .displayBackground = Skin(SkinRole::Display, GLWaveLine::kTunedGround),
          .showsWave = !tableAwaited_};
}

bool OscWaveDisplay::Prepare(ui::Canvas& canvas) const {
  // Hidden, its curve has not followed the sound since it last showed: its drawing ahead makes the picture instead.
  const ui::Rect body = Body();
  if (!IsVisible() || body.Width() < 4 || body.Height() < 4 || Shows3D()) return false;
  return waveLine_.Prepare(canvas, body, WaveLineInputs());
}

void OscWaveDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const ui::Color colour = Pal(kWaveColours[osc_]);
  canvas.FillRoundRect(b, 8, Skin(SkinRole::Display, ui::Rgb(10, 10, 10)));
  canvas.StrokeRoundRect(b, 8, Skin(SkinRole::Frame, ui::Rgba(120, 120, 120, 120)), 1);
  const ui::Rect title = TitleBox();
  if (IsHovered() && title.Contains(GetScene().Input().MousePos()))
    canvas.FillRoundRect(title, 4, ui::Rgba(255, 255, 255, 20));
  // A long wave or sample name ends in an ellipsis between the arrows instead of running under them.
  canvas.Text(ui::Ellipsized(title_, title.Width(), kTitleSize), title,
              {kTitleSize, ui::Rgba(220, 230, 255, 200), ui::Align::Centre});
  if (const ui::Rect draw = DrawButton(); !draw.IsEmpty()) {
    canvas.FillRoundRect(draw, 4, kButtonFill);
    const ui::Point c = draw.Centre();
    std::array<ui::Point, 9> squiggle;
    for (int i = 0; i < 9; ++i)
      squiggle[static_cast<std::size_t>(i)] = {c.x - 5 + 1.25f * i, c.y - 3.5f * std::sin(i * 0.785f)};
    canvas.Polyline(squiggle, ui::Rgb(120, 238, 205), ui::Pen::Round(1.5f));
  }

  // Arrows, power and edit buttons.
  for (const auto& [box, left] : {std::pair{PreviousArrow(), true}, std::pair{NextArrow(), false}}) {
    if (sampleSource_) break;  // a sample is not stepped through the library
    canvas.FillRoundRect(box, 4, kButtonFill);
    const ui::Point c = box.Centre();
    // Centred on the button: the tip and the base each kArrowHalfWidth from its middle.
    const float tip = left ? -kArrowHalfWidth : kArrowHalfWidth;
    canvas.FillTriangle({c.x + tip, c.y}, {c.x - tip, c.y - 5}, {c.x - tip, c.y + 5}, kArrowColour);
  }
  const ui::Rect edit = EditButton();
  canvas.FillRoundRect(edit, 4, kButtonFill);
  const ui::Point e = edit.Centre();
  canvas.Line({e.x - 4, e.y + 4}, {e.x + 4, e.y - 4}, ui::Rgba(220, 230, 240, 220), ui::Pen(2.4f));
  canvas.FillCircle({e.x - 4.5f, e.y + 4.5f}, 1.5f, ui::Rgb(255, 230, 120));

  const ui::Rect body = Body();
  if (body.Width() >= 4 && body.Height() >= 4) {
    // The wave stays inside the body; the captions along the foot reach below it.
    {
      const auto clip = canvas.Clip(body);
      if (Shows3D() && surface_.Values().size() == std::size_t{WaveSurface::kRows} * WaveSurface::kColumns) {
        GLWaterfall::Inputs inputs;
        inputs.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(surface_.Values().data(),
                                                                                             surface_.Values().size());
        inputs.framesVersion = surface_.Version();
        inputs.waveColor = colour;
        inputs.view = {k3DYaw + view3D_.yaw, k3DPitch + view3D_.pitch, view3D_.zoom,
                       static_cast<float>(std::clamp(position_, 0.0, 1.0))};
        waterfall_.Draw(canvas, body, inputs);
      } else {
        // The waveform pass draws its own ground, middle line, filled area and line.
        waveLine_.Draw(canvas, body, WaveLineInputs());
        if (sampleView_) DrawSampleMarkers(canvas);
      }
      if (sampleView_) DrawGrains(canvas);
      // Clear of the start marker's tab where it rests at the start of the sound.
      const float captionIndent = sampleView_ && XOfSample(SampleRange().first) < b.left + 20 ? 10.0f : 0.0f;
      trace_.Draw(canvas, {b.left + 8, b.top + 20, b.right - 8, b.bottom - 32}, captionIndent);
    }
    {
      // "3D" while the frames stand one behind the other, "2D" otherwise, dimmed when there is only one frame.
      const ui::Rect view = ViewButton();
      const bool on = Shows3D(), several = distinctFrames_;
      canvas.FillRoundRect(view, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(on ? "3D" : "2D", view,
                  {11, on        ? ui::Rgb(235, 235, 235)
                       : several ? ui::Rgba(180, 180, 180, 200)
                                 : ui::Rgba(130, 130, 130, 120)});
    }
    // Where the display is narrow the badges stand over the hint, and a notice over everything.
    const ui::Rect hint{b.left + 34, b.bottom - 16, b.right - 60, b.bottom - 2};
    if (notice_.empty() && importsFiles_)
      canvas.Text("Drop WAV \u2022 click: library", hint, {8.5f, ui::Rgba(165, 180, 205, 150), ui::Align::Centre});
    // The counter stands in the flat view too, not only in the 3D one: there the cycle drawn is one frame of many, and
    // nothing else on the display says which.
    if (distinctFrames_ && !sampleView_ && !sampleSource_) {
      const std::string counter =
          std::to_string(FrameNumberAt(frames_.Count(), position_)) + " / " + std::to_string(frames_.Count());
      const ui::Rect box{b.right - 50, b.bottom - 18, b.right - 4, b.bottom - 4};
      canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(counter, box, {10, ui::Rgb(220, 230, 240), ui::Align::Centre});
    }
    if (!rangeText_.empty()) {
      const ui::Rect box{b.right - 122, b.bottom - 18, b.right - 54, b.bottom - 4};
      canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 235));
      canvas.Text(rangeText_, box, {10, ui::Rgb(255, 190, 90), ui::Align::Centre});
    }
  }

  // The power button, and the cover of an oscillator that is off.
  const bool on = IsOn();
  if (!on) {
    canvas.FillRoundRect({b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, 4, ui::Rgba(6, 8, 12, 205));
    canvas.Text("OFF", {b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, {13, ui::Rgba(170, 176, 190, 190)});
  }
  if (on && !links_.used[osc_])
    canvas.FillRoundRect({b.left + 1, b.top + 19, b.right - 1, b.bottom - 1}, 4, ui::Rgba(6, 8, 12, 185));
  if (on && !badge_.empty()) {
    constexpr float kBadgeText = 9.5f;
    const float width = ui::TextWidth(badge_, kBadgeText) + 12;
    const ui::Rect box{b.right - 7 - width, b.top + 24, b.right - 7, b.top + 39};
    canvas.FillRoundRect(box, 4, ui::Rgba(8, 12, 16, 210));
    canvas.StrokeRoundRect(box, 4, ui::Rgba(120, 238, 205, 160), 1);
    canvas.Text(badge_, box, {kBadgeText, ui::Rgb(120, 238, 205), ui::Align::Centre});
  }
  const ui::Rect power = PowerButton();
  canvas.FillRoundRect(power, 4, kButtonFill);
  const ui::Color symbol = on ? ui::Rgb(120, 238, 205) : ui::Rgba(150, 150, 160, 210);
  const ui::Point p = power.Centre();
  const float radius = power.Height() * 0.27f;
  canvas.StrokeArc(p, radius, -std::numbers::pi_v<float> / 2 + 0.52f, 1.5f * std::numbers::pi_v<float> - 0.52f, symbol,
                   ui::Pen(1.6f));
  canvas.Line({p.x, p.y - radius - 1.5f}, {p.x, p.y}, symbol, ui::Pen(1.6f));
  // Over the covers of an oscillator that is off or unheard: a drop on it still says why it failed.
  if (!notice_.empty() && body.Width() >= 4 && body.Height() >= 4) DrawNotice(canvas);
  if (!pendingAudio_.empty()) DrawImportChoice(canvas);
}

// Why a drop failed, on as many lines as it takes (three at most), across the bottom of the display.
void OscWaveDisplay::DrawNotice(ui::Canvas& canvas) const {
  constexpr float kSize = 8.5f, kLine = 11;
  constexpr std::size_t kMostLines = 3;
  const ui::Rect b = Bounds();
  const float width = b.Width() - 24;
  std::vector<std::string> lines = ui::WrapText(notice_, width, kSize);
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() = ui::Ellipsized(lines.back() + " \u2026", width, kSize);
  }
  const float top = b.bottom - 3 - kLine * static_cast<float>(lines.size());
  canvas.FillRoundRect({b.left + 8, top - 2, b.right - 8, b.bottom - 2}, 3, ui::Rgba(0, 0, 0, 215));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float y = top + kLine * static_cast<float>(i);
    canvas.Text(lines[i], {b.left + 8, y, b.right - 8, y + kLine}, {kSize, ui::Rgb(255, 150, 120), ui::Align::Centre});
  }
}

// The parts before the start and after the end are shaded; each marker is a line with a tab hanging from the top.
void OscWaveDisplay::DrawSampleMarkers(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const float top = b.top + 20, bottom = b.bottom - 2;
  const auto [start, end] = SampleRange();
  const float xs = std::clamp(XOfSample(start), b.left + 8, b.right - 8);
  const float xe = std::clamp(XOfSample(end), b.left + 8, b.right - 8);
  if (xs > b.left + 9) canvas.FillRect({b.left + 8, top, xs, bottom}, ui::Rgba(0, 0, 0, 185));
  if (xe < b.right - 9) canvas.FillRect({xe, top, b.right - 8, bottom}, ui::Rgba(0, 0, 0, 185));
  for (const float x : {xs, xe}) {
    if (x < b.left + 7 || x > b.right - 7) continue;
    canvas.Line({x, top}, {x, bottom}, ui::Rgb(90, 220, 210), ui::Pen(1.6f));
    canvas.FillRect({x - 4, top, x + 4, top + 10}, ui::Rgb(90, 220, 210));
  }
  if (sampleZoom_.zoom > 1.001f) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1fx", sampleZoom_.zoom);
    canvas.Text(text, {b.right - 68, b.top + 21, b.right - 34, b.top + 33},
                {10, ui::Rgba(210, 255, 235, 200), ui::Align::Right});
  }
}

void OscWaveDisplay::DrawImportChoice(ui::Canvas& canvas) const {
  static constexpr const char* kRows[] = {"WAVETABLE", "VOCODE", "PITCH SPLICE", "NORMAL"};
  const ui::Rect b = Bounds();
  const ui::Color colour = Pal(kWaveColours[osc_]);
  canvas.FillRoundRect(b, 8, ui::Rgba(10, 12, 20, 205));
  canvas.StrokeRoundRect(b, 8, colour, 1.2f);
  const float row = b.Height() / 4;
  for (int i = 0; i < 4; ++i) {
    const ui::Rect strip{b.left, b.top + row * i, b.right, b.top + row * (i + 1)};
    if (i == choiceHover_) {
      const float width = std::min(230.0f, b.Width() - 14), height = row * 0.74f;
      const ui::Point c = strip.Centre();
      const ui::Rect box{c.x - width / 2, c.y - height / 2, c.x + width / 2, c.y + height / 2};
      canvas.FillRoundRect(box, 5, colour.WithAlpha(55));
      canvas.StrokeRoundRect(box, 5, colour, 1);
    }
    canvas.Text(kRows[i], strip,
                i == choiceHover_ ? ui::TextStyle{20, ui::kWhite} : ui::TextStyle{14, ui::Rgba(205, 210, 210, 200)});
  }
}

}  // namespace editor
