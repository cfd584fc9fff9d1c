#include "editor/wavetable/wt_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/wavetable/wt_harmonics.h"
#include "model/wavetable/wt_layer.h"

namespace editor {
namespace {

constexpr int kTopCells = 64;

const ui::Color kViewFill = ui::Rgb(16, 18, 24), kViewFrame = ui::Rgb(60, 66, 80), kWave = ui::Rgb(110, 200, 255);
const ui::Color kSelected = ui::Rgb(255, 200, 110), kRangeLine = ui::Rgba(255, 255, 255, 120);
const ui::Color kLabel = ui::Rgb(120, 128, 142);

float Sample(const WtViewData& data, int frame, int sample) {
  return data.table.empty() ? 0 : data.table[std::size_t{kWtFrameSize} * frame + sample];
}

ui::Color LevelColour(float value) {
  const float v = std::clamp(value, -1.0f, 1.0f);
  const auto channel = [](float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f)); };
  if (v >= 0) return ui::Rgb(channel(30 + 225 * v), channel(30 + 140 * v), channel(40 - 20 * v));
  return ui::Rgb(channel(30 - 20 * v), channel(30 - 120 * v), channel(40 - 215 * v));
}

void Box(ui::Canvas& canvas, const ui::Rect& rect, std::string_view label) {
  canvas.FillRoundRect(rect, 4, kViewFill);
  canvas.StrokeRoundRect(rect, 4, kViewFrame, 1);
  canvas.Text(label, {rect.left + 8, rect.top + 4, rect.left + 80, rect.top + 18},
              {9, kLabel, ui::Align::Left, ui::VAlign::Middle, ui::Font::Bold});
}

}  // namespace

WtViewLayout::WtViewLayout(const ui::Rect& bounds) {
  const float a = bounds.left + 10, b = bounds.right - 318, c = bounds.bottom - 78, e = bounds.top + 50;
  const float d = std::min(0.45f * (b - a), 0.5f * (c - e - 6)), g = b - d - 6, h = c - 0.3f * (c - e);
  perspective = {a, e, g, h - 6};
  top = {b - d, e, b, e + d};
  frame = {a, h, g, c};
  overview = {b - d, c - d, b, c};
  strip = {bounds.left + 10, bounds.bottom - 72, bounds.right - 318, bounds.bottom - 10};
  stripLeft = {strip.left, strip.top, strip.left + 22, strip.bottom};
  stripRight = {strip.right - 22, strip.top, strip.right, strip.bottom};
}

ui::Rect WtViewLayout::StripCell(int k) const {
  const float left = strip.left + 26, right = strip.right - 26;
  const float width = (right - left) / kStripCells;
  return {left + static_cast<float>(k) * width + 2, strip.top + 4, left + static_cast<float>(k + 1) * width - 2,
          strip.bottom - 4};
}

void WtTopView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, {});
  const ui::Rect inner = rect.Inset(10);
  const float cw = inner.Width() / kTopCells, ch = inner.Height() / kTopCells;
  for (int row = 0; row < kTopCells; ++row)
    for (int column = 0; column < kTopCells; ++column) {
      const int frame = row * 4, sample = column * 32;
      const float y = inner.bottom - static_cast<float>(row + 1) * ch;
      canvas.FillRect(ui::Rect::Sized(inner.left + static_cast<float>(column) * cw, y, cw + 0.5f, ch + 0.5f),
                      LevelColour(Sample(data, frame, sample)));
    }
  const auto frameY = [&](int frame) { return inner.bottom - static_cast<float>(frame) / 255 * inner.Height(); };
  if (data.rangeShown)
    for (const int frame : {data.rangeStart, data.rangeEnd})
      canvas.Line({inner.left, frameY(frame)}, {inner.right, frameY(frame)}, kRangeLine, 1);
  canvas.Line({inner.left, frameY(data.selFrame)}, {inner.right, frameY(data.selFrame)}, kSelected, 1.4f);
  canvas.Text("TOP", {rect.left + 12, rect.top + 12, rect.left + 48, rect.top + 26},
              {9, ui::Rgb(230, 234, 240), ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold});
}

int WtTopView::FrameAt(const ui::Rect& rect, float y) {
  const ui::Rect inner = rect.Inset(10);
  return std::clamp(static_cast<int>((inner.bottom - y) / inner.Height() * 255 + 0.5f), 0, 255);
}

void WtFrameView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, "FRAME " + std::to_string(data.selFrame + 1));
  const ui::Rect inner = rect.Inset(12);
  canvas.Line({inner.left, inner.CentreY()}, {inner.right, inner.CentreY()}, kViewFrame, 1);
  if (data.table.empty()) return;
  std::vector<ui::Point> points;
  constexpr int kPoints = 512;
  for (int i = 0; i < kPoints; ++i) {
    const float value = Sample(data, data.selFrame, i * kWtFrameSize / kPoints);
    points.push_back({inner.left + inner.Width() * static_cast<float>(i) / (kPoints - 1),
                      inner.CentreY() - std::clamp(value, -1.0f, 1.0f) * inner.Height() * 0.48f});
  }
  canvas.Polyline(points, kWave, 1.6f);
}

ui::Rect WtHarmonicView::Area(const ui::Rect& frameView) {
  return {frameView.left + 12, frameView.top + 30, frameView.right - 12, frameView.bottom - 26};
}

void WtHarmonicView::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, "FRAME " + std::to_string(data.selFrame + 1));
  const ui::Rect area = Area(rect);
  const ui::TextStyle label{8, kLabel, ui::Align::Left};
  for (int db = 0; db >= -84; db -= 12) {
    const float y = area.top + area.Height() * (6 - static_cast<float>(db)) / 96;
    canvas.Line({area.left, y}, {area.right, y}, db == 0 ? ui::Rgb(70, 78, 94) : ui::Rgb(40, 45, 56), 1);
    canvas.Text(std::to_string(db), {area.left + 2, y - 10, area.left + 40, y}, label);
  }
  for (int h = 1; h <= 512; h *= 2) {
    const float x = area.left + area.Width() * std::log(static_cast<float>(h)) / std::log(1024.0f);
    canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgb(40, 45, 56), 1);
    canvas.Text(std::to_string(h), {x - 20, area.bottom + 2, x + 20, area.bottom + 14}, {8, kLabel});
  }
  if (data.table.size() == kWtTableSamples) {
    const std::vector<float> m = FrameHarmonicMagnitudes(data.table.data() + std::size_t{kWtFrameSize} * data.selFrame);
    std::vector<ui::Point> curve{{area.left, area.bottom}};
    const int columns = static_cast<int>(area.Width());
    for (int x = 0; x < columns; ++x) {
      const int a =
          std::clamp(static_cast<int>(HarmonicAt(static_cast<float>(x) / static_cast<float>(columns))), 1, 1023);
      const int b = std::min(
          std::max(static_cast<int>(HarmonicAt(static_cast<float>(x + 1) / static_cast<float>(columns)) - 0.0001f), a),
          1023);
      float peak = 0;
      for (int h = a; h <= b; ++h) peak = std::max(peak, m[static_cast<std::size_t>(h)]);
      const float y = peak > 1e-7f
                          ? area.top + area.Height() * (6 - std::clamp(20 * std::log10(peak), -90.0f, 6.0f)) / 96
                          : area.bottom;
      curve.push_back({area.left + static_cast<float>(x), y});
      curve.push_back({area.left + static_cast<float>(x + 1), y});
    }
    curve.push_back({area.right, area.bottom});
    canvas.FillPolygon(curve, ui::Rgba(120, 180, 255, 150));
  }
  canvas.Text(data.frameInScope ? "LMB draw harmonic levels | RMB erase | Brush Radius spreads to nearby frames, Frame "
                                  "Range limits"
                                : "Frame is outside the edit range",
              {area.left, rect.bottom - 16, area.right, rect.bottom - 4},
              {8.5f, data.frameInScope ? kLabel : kSelected, ui::Align::Left});
}

void WtOverview::Draw(ui::Canvas& canvas, const ui::Rect& rect, const WtViewData& data) {
  Box(canvas, rect, "LEFT");
  const float left = rect.left + 12, width = rect.Width() - 24, middle = rect.CentreY();
  const float scale = 0.42f * (rect.Height() - 24), column = width / 64;
  canvas.Line({left, middle}, {left + width, middle}, kViewFrame, 1);
  for (int f = 0; f < kWtFrames && !data.table.empty(); f += 4) {
    float high = 0, low = 0;
    for (int i = 0; i < kWtFrameSize; i += 16) {
      high = std::max(high, Sample(data, f, i));
      low = std::min(low, Sample(data, f, i));
    }
    const float x = left + static_cast<float>(f) / 256 * width;
    if (high > 0.001f) canvas.FillRect({x, middle - high * scale, x + column - 1, middle}, LevelColour(high));
    if (low < -0.001f) canvas.FillRect({x, middle, x + column - 1, middle - low * scale}, LevelColour(low));
  }
  const float selected = left + static_cast<float>(data.selFrame) / 255 * width;
  canvas.Line({selected, rect.top + 12}, {selected, rect.bottom - 12}, kSelected, 1.2f);
}

int WtOverview::FrameAt(const ui::Rect& rect, float x) {
  return std::clamp(static_cast<int>((x - (rect.left + 12)) / (rect.Width() - 24) * 255 + 0.5f), 0, 255);
}

int WtFrameStrip::FirstFrame(int selFrame) { return std::clamp(selFrame - 6, 0, 243); }

void WtFrameStrip::Draw(ui::Canvas& canvas, const WtViewLayout& layout, const WtViewData& data) {
  canvas.FillRoundRect(layout.strip, 4, kViewFill);
  const ui::TextStyle arrow{14, kLabel, ui::Align::Centre, ui::VAlign::Middle, ui::Font::Bold};
  canvas.Text("<", layout.stripLeft, arrow);
  canvas.Text(">", layout.stripRight, arrow);
  const int first = FirstFrame(data.selFrame);
  for (int k = 0; k < WtViewLayout::kStripCells; ++k) {
    const int frame = first + k;
    const ui::Rect cell = layout.StripCell(k);
    const bool selected = frame == data.selFrame;
    canvas.FillRoundRect(cell, 3, selected ? ui::Rgb(40, 48, 62) : ui::Rgb(24, 27, 34));
    canvas.StrokeRoundRect(cell, 3, selected ? kSelected : kViewFrame, selected ? 1.4f : 1.0f);
    if (!data.table.empty()) {
      std::vector<ui::Point> points;
      const float middle = cell.top + (cell.Height() - 10) / 2;
      for (int i = 0; i < 64; ++i)
        points.push_back(
            {cell.left + 2 + (cell.Width() - 4) * static_cast<float>(i) / 63,
             middle - std::clamp(Sample(data, frame, i * 32), -1.0f, 1.0f) * 0.48f * (cell.Height() - 14)});
      canvas.Polyline(points, kWave, 1);
    }
    canvas.Text(std::to_string(frame + 1), {cell.left, cell.bottom - 10, cell.right, cell.bottom}, {8, kLabel});
  }
}

void WtViews::SetTable(std::vector<float> table) {
  data_.table = std::move(table);
  surface_.assign(std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples, 0.0f);
  if (data_.table.size() == kWtTableSamples)
    for (int f = 0; f < GLWaterfall::kFrames; ++f)
      for (int i = 0; i < GLWaterfall::kSamples; ++i)
        surface_[std::size_t{GLWaterfall::kSamples} * f + i] =
            data_.table[std::size_t{kWtFrameSize} * f + std::size_t{kWtFrameSize / GLWaterfall::kSamples} * i];
  ++version_;
}

void WtViews::Draw(ui::Canvas& canvas, const ui::Rect& bounds) const {
  const WtViewLayout layout(bounds);
  Box(canvas, layout.perspective, "3D");
  if (surface_.size() == std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples) {
    GLWaterfall::Inputs inputs;
    inputs.frames = std::span<const float, GLWaterfall::kFrames * GLWaterfall::kSamples>(
        surface_.data(), std::size_t{GLWaterfall::kFrames} * GLWaterfall::kSamples);
    inputs.framesVersion = version_;
    inputs.waveColor = kWave;
    inputs.view = {data_.viewYaw, data_.viewPitch, data_.viewZoom, static_cast<float>(data_.selFrame) / 255};
    waterfall_.Draw(canvas, layout.perspective.Inset(14), inputs);
  }
  WtTopView::Draw(canvas, layout.top, data_);
  data_.spectrum ? WtHarmonicView::Draw(canvas, layout.frame, data_) : WtFrameView::Draw(canvas, layout.frame, data_);
  WtOverview::Draw(canvas, layout.overview, data_);
  WtFrameStrip::Draw(canvas, layout, data_);
}

}  // namespace editor
