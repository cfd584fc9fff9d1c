/*
 * Converts between x in the view, fractions of the sample and frames, and builds the hit tests for
 * markers, pieces and piece edges on top. The conversions share WaveArea and the window that zoom_
 * shows, so what is drawn through them and what is grabbed through them line up. The hit tests
 * divide by mode: MarkerAt finds nothing while ShowsPieces holds, and PieceAt and EdgeAt find
 * nothing while it does not.
 */
#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/links/param_edits.h"
#include "editor/sampler/sample_view_parts.h"
#include "plugin/sampler_edit/slice_list.h"

namespace editor {

// In a view too low for the status line the height becomes zero rather than negative.
ui::Rect SampleView::WaveArea() const {
  const ui::Rect b = Bounds().Inset(4);
  return {b.left, b.top, b.right, std::max(b.top, b.bottom - kSampleStatusHeight)};
}

ui::Rect SampleView::SpectrumBox() const {
  const ui::Rect b = Bounds();
  return {b.left + 4, b.bottom - 16, b.left + 34, b.bottom - 2};
}

// The bar lies along the bottom of the waveform rather than of the whole view: the view's bottom strip is the status
// line with the "FFT" box and the name, which a bar there would cover.
ui::Rect SampleView::ScrollBar() const {
  const ui::Rect area = WaveArea();
  return {area.left, area.bottom - kScrollBarHeight, area.right, area.bottom};
}

// Snapping needs more than two frames, as the search starts at a frame with a neighbour on both
// sides. With 1000 frames, 0.2504 starts at frame 250; a crossing at 253 gives 0.253, while one at
// 250 itself returns 0.2504 unrounded.
double SampleView::FractionAt(float x, bool snap) const {
  const ui::Rect area = WaveArea();
  const double fraction = area.Width() <= 0 ? 0 : zoom_.SampleAt((x - area.left) / area.Width());
  if (!snap || !snap_ || frames_.size() <= 2) return fraction;
  const auto frames = std::ssize(frames_);
  const std::int64_t at = std::clamp<std::int64_t>(static_cast<std::int64_t>(frames * fraction), 1, frames - 2);
  const std::int64_t crossing = NearestZeroCrossing(frames_, at);
  return crossing == at ? fraction : static_cast<double>(crossing) / frames;
}

// An x outside the waveform counts as its nearer edge. With frames 100 to 300 shown over 400
// pixels, 100 pixels in is frame 150. The last clamp keeps the right edge of the sample on an
// existing frame.
std::int64_t SampleView::FrameAt(float x) const {
  if (outline_.Empty()) return 0;
  const auto [first, last] = zoom_.Frames(outline_.frames);
  const ui::Rect area = WaveArea();
  const double p = area.Width() <= 0 ? 0 : std::clamp((x - area.left) / area.Width(), 0.0f, 1.0f);
  return std::clamp<std::int64_t>(first + static_cast<std::int64_t>((last - first) * p), 0, outline_.frames - 1);
}

// The inverse of FrameAt, but unclamped: a frame scrolled out of sight gets an x outside the
// waveform. Both lower bounds of 1 keep the division from zero.
float SampleView::FrameX(double frame) const {
  const ui::Rect area = WaveArea();
  const auto [first, last] = zoom_.Frames(std::max<std::int64_t>(1, outline_.frames));
  return area.left + static_cast<float>((frame - first) / std::max<double>(1, last - first)) * area.Width();
}

std::pair<double, double> SampleView::PlayedFrames() const {
  return shown_.PlayedFrames(params_ ? params_->Normalized(kSampStart) : 0,
                             params_ ? params_->Normalized(kSampEnd) : 1);
}

// The marker's value indexes kSampleMarkerParams, so that table must keep the enum's order. Loop
// markers also depend on PlayedFrames, so moving the start or end can shift them.
float SampleView::MarkerX(SampleMarker marker) const {
  const ui::Rect area = WaveArea();
  const double value = params_ ? params_->Normalized(kSampleMarkerParams[static_cast<int>(marker)]) : 0;
  const bool range = marker == SampleMarker::Start || marker == SampleMarker::End;
  const double fraction =
      range ? shown_.RangeFraction(value) : shown_.LoopFraction(value, marker == SampleMarker::LoopEnd, PlayedFrames());
  return area.left + static_cast<float>(zoom_.ViewAt(fraction)) * area.Width();
}

int SampleView::LoopMode() const {
  if (!params_) return 0;
  return shown_.LoopMode(params_->Index(kSampPlayMode), params_->IsOn(kSampDrumMode), PlayedFrames(),
                         params_->Normalized(kLoopStart), params_->Normalized(kLoopEnd));
}

bool SampleView::ShowsLoop() const { return LoopMode() > 0; }

SampleMarker SampleView::MarkerAt(float x) const {
  if (outline_.Empty() || !params_ || ShowsPieces() || LiveChopOn()) return SampleMarker::None;
  SampleMarker nearest = SampleMarker::None;
  float best = kGrabDistance;
  // The start and end first: where a loop marker sits on them, the sample's own edge is the one taken.
  for (const SampleMarker marker :
       {SampleMarker::Start, SampleMarker::End, SampleMarker::LoopStart, SampleMarker::LoopEnd}) {
    // A loop that the zone brings from its file is shown, but not moved.
    if ((marker == SampleMarker::LoopStart || marker == SampleMarker::LoopEnd) &&
        (!ShowsLoop() || shown_.HasOwnLoop() || shown_.streamed))
      continue;
    const float distance = std::abs(MarkerX(marker) - x);
    // Strictly nearer, so at equal distance the marker tried earlier stays.
    if (distance < best) {
      best = distance;
      nearest = marker;
    }
  }
  return nearest;
}

bool SampleView::ShowsPieces() const {
  return !pieces_.empty() && !outline_.Empty() && params_ && params_->IsOn(kSampSliceMode) && !LiveChopOn();
}

int SampleView::PieceAt(float x) const {
  if (!ShowsPieces()) return -1;
  std::vector<SampleSlice> pieces;
  for (const auto& [start, end] : pieces_) pieces.push_back({start, end});
  return PieceAtFrame(pieces, FrameAt(x));
}

// Returns the piece and whether the edge is its end, or -1 with nothing in reach. Only the last
// piece offers its end, since elsewhere the next piece's start stands for the boundary: three
// pieces give four candidates.
std::pair<int, bool> SampleView::EdgeAt(float x) const {
  std::pair<int, bool> found{-1, false};
  if (!ShowsPieces()) return found;
  float best = kEdgeDistance;
  const auto consider = [&](int piece, bool end, int frame) {
    const float distance = std::abs(FrameX(frame) - x);
    if (distance < best) best = distance, found = {piece, end};
  };
  for (int i = 0; i < std::ssize(pieces_); ++i) {
    consider(i, false, pieces_[i].first);
    if (i + 1 == std::ssize(pieces_)) consider(i, true, pieces_[i].second);
  }
  return found;
}

}  // namespace editor
