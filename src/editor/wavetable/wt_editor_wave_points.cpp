/*
 * Edits the selected frame's waveform by bending it at points or by drawing on it. A press opens a
 * stroke, and the drags that follow feed it through MovePoint or DrawStrokeTo until the release
 * drops it. The plot is built anew from the current zoom and scroll in each step, so pixels and
 * samples stay matched.
 */
#include "editor/wavetable/wt_editor.h"

#include <algorithm>
#include <limits>

#include "model/wavetable/wt_frame_draw.h"

namespace editor {

void KVWtEditor::SetFrameMode(WtFrameMode mode) {
  views_.Data().frameMode = mode;
  ClearWavePoints();
  SetDirty();
}

void KVWtEditor::ClearWavePoints() {
  // dragPoint is an index into this list, so the two are reset together.
  views_.Data().wavePoints.clear();
  views_.Data().dragPoint = -1;
}

void KVWtEditor::PressWavePoints(const ui::MouseEvent& event) {
  WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  const auto valueAt = [&](int s) {
    return data.table.empty() ? 0.0f : data.table[std::size_t{kWtFrameSize} * data.selFrame + s];
  };
  int nearest = -1;
  float best = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < data.wavePoints.size(); ++k) {
    const int s = data.wavePoints[k];
    const float dx = plot.XOf(static_cast<float>(s)) - event.pos.x, dy = plot.YOf(valueAt(s)) - event.pos.y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = static_cast<int>(k);
    }
  }
  // The first two are squares of 12 and 10 pixels, to compare with best; the last is a plain
  // height.
  constexpr float kRemoveReach2 = 144, kGrabReach2 = 100, kCurveReach = 12;
  if (event.IsRight()) {
    if (nearest >= 0 && best < kRemoveReach2) {
      data.wavePoints.erase(data.wavePoints.begin() + nearest);
      data.dragPoint = -1;
    } else {
      wavePan_ = true;
    }
    return;
  }
  if (!event.IsLeft() || !session_->Scope().Contains(data.selFrame) || !plot.plot.Contains(event.pos)) return;
  if (nearest >= 0 && best < kGrabReach2) return GrabOrAddPoint(nearest, data.wavePoints[nearest]);
  const int q = std::clamp(static_cast<int>(plot.SampleAt(event.pos.x) + 0.5f), 0, kWtFrameSize - 1);
  // Away from the points, a press within 12 pixels above or below the curve adds one; farther off
  // it does nothing.
  if (std::abs(plot.YOf(valueAt(q)) - event.pos.y) <= kCurveReach) GrabOrAddPoint(-1, q);
}

void KVWtEditor::GrabOrAddPoint(int index, int sample) {
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  std::vector<int>& points = views_.Data().wavePoints;
  // Keeps the list sorted and free of duplicates: 300 goes between 100 and 500 and gets index 1.
  // The second search is needed because the insert invalidates the iterator.
  if (index < 0) {
    const auto at = std::ranges::lower_bound(points, sample);
    if (at == points.end() || *at != sample) points.insert(at, sample);
    index = static_cast<int>(std::ranges::lower_bound(points, sample) - points.begin());
  }
  views_.Data().dragPoint = index;
}

void KVWtEditor::MovePoint(float y) {
  WtViewData& data = views_.Data();
  if (!stroke_ || data.dragPoint < 0 || data.dragPoint >= static_cast<int>(data.wavePoints.size())) return;
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  const float value = plot.ValueAt(y);
  const int frame = data.selFrame, p = data.wavePoints[static_cast<std::size_t>(data.dragPoint)];
  const std::vector<int> points = data.wavePoints;
  stroke_->EditFrames(frame, frame, [&](std::span<float> table) {
    const std::span<float> cycle = table.subspan(std::size_t{kWtFrameSize} * frame, kWtFrameSize);
    // Passes the gap between the pointer and the sample as it stands, for example 0.5 - 0.2 = 0.3,
    // so no start value has to be kept across drags.
    BendFrameAtPoint(cycle, points, p, value - cycle[static_cast<std::size_t>(p)]);
  });
}

void KVWtEditor::BeginDrawStroke(ui::Point pos, bool straight) {
  const WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  if (!plot.plot.Contains(pos) || !session_->Scope().Contains(data.selFrame)) return;
  stroke_ = std::make_unique<WtEditSession::Stroke>(*session_);
  if (!stroke_->Active()) return stroke_.reset();
  drawStraight_ = straight;
  // Must come before the first DrawStrokeTo, which rewinds at once in straight mode.
  if (straight) stroke_->Checkpoint();
  drawing_ = true;
  drawStart_ = drawLast_ = pos;
  // Makes the first segment overdue, so it is announced without the usual wait.
  lastLiveMs_ = 0;
  DrawStrokeTo(pos);
}

void KVWtEditor::DrawStrokeTo(ui::Point pos) {
  if (!stroke_ || !drawing_) return;
  const WtViewData& data = views_.Data();
  const WtWavePlot plot(WtViewLayout(Bounds()).frame, data.waveZoom, data.waveScroll);
  // A straight line is taken back and drawn anew from the press at each move; a freehand one goes
  // on from the last position.
  const ui::Point from = drawStraight_ ? drawStart_ : drawLast_;
  if (drawStraight_) stroke_->Rewind();
  const int frame = data.selFrame;
  const DrawReach reach = DrawStrokeReach(frame, settings_.brushSize);
  const FrameScope& scope = session_->Scope();
  const float size = settings_.brushSize;
  stroke_->EditFrames(reach.first, reach.last, [&](std::span<float> table) {
    DrawSegment(table, scope, frame, size, plot.SampleAt(from.x), plot.ValueAt(from.y), plot.SampleAt(pos.x),
                plot.ValueAt(pos.y));
  });
  drawLast_ = pos;
  AnnounceWhileDrawing();
}

}  // namespace editor
