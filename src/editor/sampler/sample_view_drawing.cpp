#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/sample_view_parts.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace editor {
namespace {

/// The width the status line leaves for the name of what plays.
constexpr float kNameWidth = 220, kNameSize = 11;
/// Below this the view's gain is not shown.
constexpr float kLeastShownViewGain = 1.19f;
constexpr float kCornerLabelHeight = 12, kCornerLabelGap = 2;

/// The value between the frames at fractional frame `at`, on the Catmull-Rom curve through the four around it.
float CatmullRomAt(const std::vector<float>& frames, double at) {
  const auto count = std::ssize(frames);
  const auto frame = [&](std::int64_t i) { return frames[std::clamp<std::int64_t>(i, 0, count - 1)]; };
  const auto i = static_cast<std::int64_t>(std::floor(at));
  const auto t = static_cast<float>(at - static_cast<double>(i));
  const float p0 = frame(i - 1), p1 = frame(i), p2 = frame(i + 1), p3 = frame(i + 2);
  return p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace

// Hundreds of strokes, each several passes of the graphics driver: while the wave would be drawn as it was over what
// it was drawn on, as when a preset loaded over the instrument draws the whole window again or a playhead moves over
// it, the pixels it left are shown.
void SampleView::DrawWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const {
  const auto [first, last] = zoom_.Frames(outline_.frames);
  ui::Look look;
  look.Add(waveSerial_).Add(area).Add(first).Add(last).Add(start).Add(end).Add(viewGain_);
  look.Add(Skin(SkinRole::Text, ui::Rgb(200, 210, 230)));
  keptWave_.Draw(canvas, area, look, IsAttached() ? GetScene().NowMs() : 0,
                 [&](ui::Canvas& inner) { DrawWaveDirectly(inner, area, start, end); });
}

// Far out each column is one line from its lowest to its highest value, in the played or the muted colour: the view
// is drawn at every frame it changes, so one stroke a column keeps it cheap.
void SampleView::DrawWaveDirectly(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const {
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const float mid = (area.top + area.bottom) / 2, half = area.Height() / 2 - 2;
  canvas.Line({area.left, mid}, {area.right, mid}, text.Faded(0.15f));
  const ui::Color played = ui::Rgb(110, 200, 240), muted = ui::Rgb(70, 90, 110);
  const int columns = std::max(1, static_cast<int>(area.Width()));
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const double perColumn = static_cast<double>(last - first) / columns;
  // Far out the outline is fine enough; close in the frames themselves are drawn.
  const bool fromOutline = perColumn * SampleOutline::kBuckets >= outline_.frames || frames_.empty();
  const double n = static_cast<double>(outline_.frames);
  if (perColumn < 2 && !frames_.empty()) return DrawCloseWave(canvas, area, start, end);
  for (int c = 0; c < columns; ++c) {
    const double from = first + c * perColumn, to = first + (c + 1) * perColumn;
    float lo = 0, hi = 0;
    if (fromOutline) {
      std::tie(lo, hi) = outline_.Range(from / n, to / n);
    } else {
      const auto a = static_cast<std::int64_t>(from), b = std::max(a + 1, static_cast<std::int64_t>(to));
      lo = hi = frames_[std::min<std::int64_t>(a, std::ssize(frames_) - 1)];
      for (std::int64_t f = a; f < b && f < std::ssize(frames_); ++f)
        lo = std::min(lo, frames_[f]), hi = std::max(hi, frames_[f]);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0;
    lo *= viewGain_, hi *= viewGain_;
    const float x = area.left + c + 0.5f;
    const bool inside = to / n > start && from / n < end;
    canvas.Line({x, mid - std::clamp(hi, -1.0f, 1.0f) * half}, {x, mid - std::clamp(lo, -1.0f, 1.0f) * half + 1},
                inside ? played : muted);
  }
}

// Close in, the frames are joined by a line through the middle of each column, with a soft glow under it.
void SampleView::DrawCloseWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const {
  const float mid = (area.top + area.bottom) / 2, half = area.Height() / 2 - 2;
  const ui::Color played = ui::Rgb(110, 200, 240), muted = ui::Rgb(70, 90, 110);
  const int columns = std::max(1, static_cast<int>(area.Width()));
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const double perColumn = static_cast<double>(last - first) / columns, n = static_cast<double>(outline_.frames);
  std::vector<ui::Point> run;
  bool runInside = false;
  const auto finish = [&] {
    const ui::Color colour = runInside ? played : muted;
    for (const auto& [width, alpha] : {std::pair{3.2f, 50}, std::pair{1.8f, 140}, std::pair{1.2f, 255}})
      canvas.Polyline(run, colour.WithAlpha(alpha), ui::Pen(width));
  };
  for (int c = 0; c < columns; ++c) {
    const double at = first + (c + 0.5) * perColumn;
    float value = CatmullRomAt(frames_, at - 0.5) * viewGain_;
    if (!std::isfinite(value)) value = 0;
    const bool inside = at / n >= start && at / n <= end;
    const ui::Point point{area.left + c + 0.5f, mid - std::clamp(value, -1.0f, 1.0f) * half};
    if (!run.empty() && inside != runInside) {
      finish();
      run.erase(run.begin(), run.end() - 1);
    }
    runInside = inside;
    run.push_back(point);
  }
  if (run.size() > 1) finish();
}

ui::Rect SampleView::OpaqueArea() const {
  return OpaqueInside(Bounds(), 6, Skin(SkinRole::Display, ui::Rgb(16, 18, 24)));
}

void SampleView::Draw(ui::Canvas& canvas) const {
  const ui::Rect frame = Bounds();
  canvas.FillRoundRect(frame, 6, Skin(SkinRole::Display, ui::Rgb(16, 18, 24)));
  canvas.StrokeRoundRect(frame.Inset(0.5f), 6, Skin(SkinRole::Frame, ui::Rgb(70, 76, 92)), ui::Pen(1));
  const ui::Rect area = WaveArea();
  // The status line starts after the "FFT" box; the pieces view has no box and uses the whole line.
  const float statusLeft = ShowsPieces() ? area.left + 2 : SpectrumBox().right + 6;
  const ui::Rect status{statusLeft, area.bottom, area.right - 2, area.bottom + kSampleStatusHeight};
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  const ui::Color note = ui::Rgb(235, 195, 120);
  {
    const auto clip = canvas.Clip(area);
    if (loading_) {
      DrawLoading(canvas, area);
    } else if (outline_.Empty()) {
      canvas.Text(streamed_ ? "Reading the sample from disk..." : "Drop a sample or an instrument here", area,
                  {.size = 13, .color = text.Faded(0.6f)});
    } else if (LiveChopOn()) {
      DrawWave(canvas, area, 0, 1);
      DrawLiveChop(canvas, area);
    } else {
      const bool pieces = ShowsPieces();
      const double start = pieces || !params_ ? 0 : params_->Normalized(kSampStart);
      const double end = pieces || !params_ ? 1 : params_->Normalized(kSampEnd);
      if (!pieces && params_) DrawLoop(canvas, area);
      if (pieces && selectedPiece_ >= 0) {
        const auto [first, last] = pieces_[selectedPiece_];
        canvas.FillRect({FrameX(first), area.top, FrameX(last), area.bottom}, ui::Rgba(250, 200, 90, 34));
      }
      DrawWave(canvas, area, shown_.RangeFraction(start), shown_.RangeFraction(end));
      if (pieces)
        DrawPieces(canvas, area);
      else
        DrawMarkers(canvas, area);
      DrawViewGain(canvas);
    }
    if (!loading_ && !LiveChopOn() && !ShowsPieces() && !outline_.Empty()) DrawVoicePlayhead(canvas, area);
    if (!loading_ && !grains_.dots.empty()) DrawGrains(canvas, area);
    if (playhead_ >= 0 && !outline_.Empty()) {
      // Over the pieces the preview's line glows, as a voice's playhead does over the zone.
      const float x = FrameX(static_cast<double>(playhead_));
      const ui::Color preview = ui::Rgb(255, 255, 255);
      const bool chopping = LiveChopOn(), glows = !chopping && ShowsPieces();
      if (glows) canvas.Line({x, area.top}, {x, area.bottom}, preview.WithAlpha(70), ui::Pen(4.2f));
      canvas.Line({x, area.top}, {x, area.bottom}, preview, ui::Pen(chopping ? 1.8f : glows ? 1.6f : 1.5f));
    }
    if (zoom_.IsZoomed() || snap_) {
      const std::string label = Format("%s%.1fx", snap_ ? "ZC " : "", zoom_.zoom);
      canvas.Text(label, ZoomLabel(), {.size = 10, .color = text.Faded(0.8f), .align = ui::Align::Right});
    }
    if (spectrumOn_ && spectrum_) DrawSpectrum(canvas);
    if (zoom_.IsZoomed()) DrawScrollBar(canvas);
  }
  // The name sits at the right of the status line, clear of the markers' tags.
  ui::Rect lineBox = status;
  if (!name_.empty()) {
    const ui::Rect nameBox{std::max(status.left, status.right - kNameWidth), status.top, status.right, status.bottom};
    // A long file name ends in an ellipsis rather than run over the hint and the "FFT" box.
    canvas.Text(ui::Ellipsized(name_, nameBox.Width(), kNameSize), nameBox,
                {.size = kNameSize, .color = note, .align = ui::Align::Right});
    lineBox.right = nameBox.left - 4;
  }
  // The pieces' hint runs along the bottom on the status line, right-aligned up to the name of what plays, which
  // holds the line's right end; what the user is told sits in its own box above it.
  std::string line;
  if (pieceDragging_) line = Format("Drop piece #%d on a key…", selectedPiece_ + 1);
  if (line.empty() && ShowsPieces())
    line =
        Format("%d pieces — click to hear, drag onto a key, drag a line to move it", static_cast<int>(pieces_.size()));
  if (!ShowsPieces()) {
    const ui::Rect box = SpectrumBox();
    canvas.FillRoundRect(box, 3, spectrumOn_ ? ui::Rgb(250, 160, 90) : ui::Rgba(255, 255, 255, 24));
    canvas.Text("FFT", box, {.size = 9, .color = spectrumOn_ ? ui::Rgb(20, 20, 24) : text.Faded(0.7f)});
  }
  if (!line.empty()) canvas.Text(line, lineBox, {.size = 10, .color = note, .align = ui::Align::Right});
  if (!message_.empty()) {
    const ui::Rect box = MessageBox(frame, message_.size());
    canvas.FillRoundRect(box, 5, ui::Rgba(0, 0, 0, 190));
    canvas.StrokeRoundRect(box, 5, note.Faded(0.5f), ui::Pen(1));
    canvas.Text(ui::Ellipsized(message_, box.Width() - 8, 11), box.Inset(4, 0), {.size = 11, .color = note});
  }
}

ui::Rect SampleView::ZoomLabel() const {
  const ui::Rect area = WaveArea();
  const float top = area.top + kCornerLabelTop;
  return {area.right - 80, top, area.right - 12, top + kCornerLabelHeight};
}

ui::Rect MessageBox(const ui::Rect& view, std::size_t length) {
  const float width = std::min(std::max(kMessageLeastWidth, kMessageCharWidth * static_cast<float>(length) + 12),
                               std::max(0.0f, view.Width() - 20));
  // Above the status line, on which the pieces' hint and the name of what plays run.
  const float centre = (view.left + view.right) / 2, bottom = view.bottom - kMessageAbove;
  return {centre - width / 2, bottom - kMessageHeight, centre + width / 2, bottom};
}

void SampleView::DrawScrollBar(ui::Canvas& canvas) const {
  const ui::Rect bar = ScrollBar();
  canvas.FillRect(bar, ui::Rgba(255, 255, 255, 18));
  const float width = std::max(14.0f, static_cast<float>(bar.Width() / zoom_.zoom));
  const float left = bar.left + static_cast<float>(zoom_.scroll) * bar.Width();
  canvas.FillRoundRect({left, bar.top + 1, std::min(bar.right, left + width), bar.bottom - 1}, 2,
                       ui::Rgba(200, 210, 230, 110));
}

std::string SampleView::ViewGainText() const {
  return viewGain_ > kLeastShownViewGain ? Format("view +%.0f dB", 20 * std::log10(viewGain_)) : std::string();
}

ui::Rect SampleView::ViewGainLabel() const {
  const std::string label = ViewGainText();
  if (label.empty() || outline_.Empty() || loading_ || LiveChopOn()) return {};
  const ui::Rect area = WaveArea();
  const float width = 6 * static_cast<float>(label.size()) + 10;
  // In the pieces view it is at the top, below the zoom's label; otherwise at the bottom, above the scroll bar.
  const float below = zoom_.IsZoomed() || snap_ ? kCornerLabelHeight + kCornerLabelGap : 0;
  const float above = zoom_.IsZoomed() ? kScrollBarHeight : 0;
  const float top = ShowsPieces() ? area.top + kCornerLabelTop + below : area.bottom - 16 - above;
  return {area.right - width - 4, top, area.right - 4, top + 13};
}

void SampleView::DrawViewGain(ui::Canvas& canvas) const {
  const ui::Rect box = ViewGainLabel();
  if (box.IsEmpty()) return;
  canvas.FillRoundRect(box, 3, ui::Rgba(0, 0, 0, 150));
  canvas.Text(ViewGainText(), box, {.size = 9, .color = Skin(SkinRole::Text, ui::Rgb(200, 210, 230)).Faded(0.8f)});
}

}  // namespace editor
