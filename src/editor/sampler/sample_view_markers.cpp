#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/number_text.h"
#include "editor/links/param_edits.h"
#include "ui/canvas.h"

namespace editor {
namespace {

/// The markers' tags, and how much lower the loop's hang; in pixels.
constexpr float kTagHeight = 12, kLoopTagDrop = 13;
/// A marker's glow and the line over it, in pixels.
constexpr float kMarkerGlowWidth = 5, kMarkerLineWidth = 3;
/// The highlighted piece's tag, in pixels.
constexpr float kPieceTagWidth = 40, kPieceTagHeight = 14;
/// Below this the crossfade bands are not shown.
constexpr double kLeastShownCrossfade = 0.01;

}  // namespace

void SampleView::DrawPieces(ui::Canvas& canvas, const ui::Rect& area) const {
  const ui::Color edge = ui::Rgb(250, 200, 90);
  const auto line = [&](int piece, bool end, int frameAt) {
    const float x = std::round(FrameX(frameAt)) + 0.5f;
    if (x < area.left - 1 || x > area.right + 1) return;
    const bool held = edge_ == std::pair{piece, end};
    canvas.Line({x, area.top}, {x, area.bottom}, edge.Faded(piece == selectedPiece_ || held ? 1 : 0.7f),
                ui::Pen(held                      ? 2.4f
                        : piece == selectedPiece_ ? 2.2f
                                                  : 1.2f));
    if (held) {
      canvas.FillRect({x - 4, area.top, x + 4, area.top + 8}, edge);
      canvas.FillRect({x - 4, area.bottom - 8, x + 4, area.bottom}, edge);
    }
  };
  for (int i = 0; i < std::ssize(pieces_); ++i) {
    line(i, false, pieces_[i].first);
    if (i + 1 == std::ssize(pieces_)) line(i, true, pieces_[i].second);
  }
  // The highlighted piece carries its number in a tag at its start.
  if (selectedPiece_ >= 0 && selectedPiece_ < std::ssize(pieces_)) {
    const float left = std::max(area.left + 2, FrameX(pieces_[selectedPiece_].first) + 3);
    const ui::Rect tag{left, area.top + 2, left + kPieceTagWidth, area.top + 2 + kPieceTagHeight};
    canvas.FillRoundRect(tag, 3, ui::Rgba(0, 0, 0, 160));
    canvas.Text(Format("#%d", selectedPiece_ + 1), tag, {.size = 9, .color = edge});
  }
}

void SampleView::DrawMarkers(ui::Canvas& canvas, const ui::Rect& area) const {
  const struct {
    SampleMarker marker;
    ui::Color color;
    const char* name;
  } markers[] = {{SampleMarker::Start, ui::Rgb(110, 230, 130), "Start"},
                 {SampleMarker::End, ui::Rgb(250, 160, 70), "End"},
                 {SampleMarker::LoopStart, ui::Rgb(175, 225, 255), "LpSt"},
                 {SampleMarker::LoopEnd, ui::Rgb(175, 225, 255), "LpEn"}};
  const bool loops = ShowsLoop();
  // Every line first, then every tag, so that no marker's line crosses another's tag where they lie close.
  for (const bool tags : {false, true}) {
    for (const auto& m : markers) {
      const float x = std::round(MarkerX(m.marker)) + 0.5f;
      const bool loop = m.marker == SampleMarker::LoopStart || m.marker == SampleMarker::LoopEnd;
      // Scrolled out of the view, or a loop that does not play.
      if (x < area.left - 1 || x > area.right + 1 || (loop && !loops)) continue;
      if (!tags) {
        // A held marker's glow brightens; the line keeps its width.
        const bool held = grabbed_ == m.marker;
        canvas.Line({x, area.top}, {x, area.bottom}, m.color.WithAlpha(held ? 110 : 60), ui::Pen(kMarkerGlowWidth));
        canvas.Line({x, area.top}, {x, area.bottom}, m.color, ui::Pen(kMarkerLineWidth));
        continue;
      }
      const ui::Rect tag = MarkerTag(m.marker);
      canvas.FillRoundRect(tag, 2, m.color);
      canvas.StrokeRoundRect(tag, 2, ui::Rgba(10, 12, 16, 200), ui::Pen(1));
      canvas.Text(m.name, tag, {.size = 10, .color = ui::Rgb(20, 20, 24)});
    }
  }
}

// The tag lies right of its line, inside the view; the loop's lower than the start's and end's.
ui::Rect SampleView::MarkerTag(SampleMarker marker) const {
  static constexpr const char* kNames[] = {"Start", "End", "LpSt", "LpEn"};
  const ui::Rect area = WaveArea();
  const bool loop = marker == SampleMarker::LoopStart || marker == SampleMarker::LoopEnd;
  const float x = std::round(MarkerX(marker)) + 0.5f;
  const float width = 6 * static_cast<float>(std::strlen(kNames[static_cast<int>(marker)])) + 6;
  const float left = std::min(x + 3, area.right - width), top = area.top + (loop ? kLoopTagDrop : 0);
  return {left, top, left + width, top + kTagHeight};
}

void SampleView::DrawLoop(ui::Canvas& canvas, const ui::Rect& area) const {
  const int mode = LoopMode();
  if (mode <= 0) return;
  const auto [first, last] =
      shown_.LoopSpan(params_->Normalized(kLoopStart), params_->Normalized(kLoopEnd), PlayedFrames());
  const auto x = [&](double fraction) { return area.left + static_cast<float>(zoom_.ViewAt(fraction)) * area.Width(); };
  const ui::Rect loop{x(first), area.top, x(last), area.bottom - 1};
  canvas.FillRect(loop, ui::Rgba(90, 160, 255, 26));
  if (mode != 1 || shown_.streamed || !params_) return;
  // The crossfade, as a share of the loop, at both of its ends.
  double share = params_->Normalized(kSampLoopXfade);
  if (shown_.HasOwnLoop() && shown_.loopCrossfade >= 1)
    share = std::min(1.0, static_cast<double>(shown_.loopCrossfade) /
                              static_cast<double>(std::max<std::int64_t>(1, shown_.loopEnd - shown_.loopStart)));
  if (share <= kLeastShownCrossfade) return;
  const float band = static_cast<float>(share) * loop.Width() / 2;
  const ui::Color fade = ui::Rgba(120, 200, 255, 34);
  canvas.FillRect({loop.left, loop.top, loop.left + band, loop.bottom}, fade);
  canvas.FillRect({loop.right - band, loop.top, loop.right, loop.bottom}, fade);
}

}  // namespace editor
