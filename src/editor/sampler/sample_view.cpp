#include "editor/sampler/sample_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/editor_context.h"
#include "editor/links/param_edits.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace editor {
namespace {

constexpr std::array<ParamId, 4> kMarkerParams{kSampStart, kSampEnd, kLoopStart, kLoopEnd};
constexpr float kStatusHeight = 16;

}  // namespace

SampleOutline SampleOutline::Of(const EditedSample& sample) {
  SampleOutline outline;
  outline.frames = sample.Frames();
  if (outline.frames <= 0) return outline;
  const int buckets = static_cast<int>(std::min<std::int64_t>(kBuckets, outline.frames));
  outline.low.assign(buckets, 0);
  outline.high.assign(buckets, 0);
  const bool stereo = sample.IsStereo();
  for (int b = 0; b < buckets; ++b) {
    const std::int64_t from = outline.frames * b / buckets, to = outline.frames * (b + 1) / buckets;
    float low = sample.left[from], high = low;
    for (std::int64_t f = from; f < to; ++f) {
      low = std::min(low, sample.left[f]);
      high = std::max(high, sample.left[f]);
      if (stereo) {
        low = std::min(low, sample.right[f]);
        high = std::max(high, sample.right[f]);
      }
    }
    outline.low[b] = low;
    outline.high[b] = high;
  }
  return outline;
}

std::pair<float, float> SampleOutline::Range(double from, double to) const {
  if (Empty()) return {0, 0};
  const int count = static_cast<int>(low.size());
  const int first = std::clamp(static_cast<int>(from * count), 0, count - 1);
  const int last = std::clamp(static_cast<int>(std::ceil(to * count)) - 1, first, count - 1);
  float lo = low[first], hi = high[first];
  for (int b = first + 1; b <= last; ++b) {
    lo = std::min(lo, low[b]);
    hi = std::max(hi, high[b]);
  }
  return {lo, hi};
}

SampleView::SampleView(EditorContext& context, ParamEdits* params, SamplerEditing* editing,
                       InstrumentFiles* instruments)
    : Widget(context, {}), params_(params), editing_(editing), instruments_(instruments) {
  ZonesChanged();
}

void SampleView::ZonesChanged() {
  outline_ = {};
  pieces_.clear();
  if (editing_) {
    Slicer& slicer = editing_->Slices();
    for (int i = 0, start = 0, end = 0; i < slicer.SliceCount(); ++i)
      if (slicer.GetSlice(i, start, end)) pieces_.emplace_back(start, end);
  }
  if (selectedPiece_ >= std::ssize(pieces_)) selectedPiece_ = -1;
  if (editing_)
    if (const std::optional<EditedSample> sample = editing_->Slices().SourceSample())
      outline_ = SampleOutline::Of(*sample);
  SetDirty();
}

void SampleView::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  SetDirty();
}

void SampleView::ParamChanged(ParamId id) {
  if (std::ranges::find(kMarkerParams, id) != kMarkerParams.end() || id == kSampSliceMode) SetDirty();
}

void SampleView::ShowMessage(std::string text) {
  message_ = std::move(text);
  messageUntil_ = Context().GetScene().NowMs() + kMessageMs;
  SetDirty();
}

void SampleView::Tick() {
  if (followPlayhead_ && editing_) {
    std::int64_t playing = editing_->Slices().PreviewFrame();
    if (playing < 0) playing = editing_->Chop().LiveChopPlayhead();
    quietTicks_ = playing < 0 ? quietTicks_ + 1 : 0;
    if (quietTicks_ > kQuietTicks) followPlayhead_ = false;
    // The line moves at the pace of live displays; it goes at once when the sound stops.
    if (playing != playhead_ && (playing < 0 || Context().RedrawDue(*this, kPlayheadMs))) {
      playhead_ = playing;
      SetDirty();
    }
  }
  // The line goes once its time is up, even while nothing else changes.
  if (!message_.empty() && Context().GetScene().NowMs() >= messageUntil_) {
    message_.clear();
    SetDirty();
  }
}

ui::Rect SampleView::WaveArea() const {
  const ui::Rect b = Bounds().Inset(4);
  return {b.left, b.top, b.right, std::max(b.top, b.bottom - kStatusHeight)};
}

double SampleView::FractionAt(float x) const {
  const ui::Rect area = WaveArea();
  return area.Width() <= 0 ? 0 : std::clamp((x - area.left) / area.Width(), 0.0f, 1.0f);
}

float SampleView::MarkerX(SampleMarker marker) const {
  const ui::Rect area = WaveArea();
  const double value = params_ ? params_->Normalized(kMarkerParams[static_cast<int>(marker)]) : 0;
  return area.left + static_cast<float>(value) * area.Width();
}

SampleMarker SampleView::MarkerAt(float x) const {
  if (outline_.Empty() || !params_ || ShowsPieces()) return SampleMarker::None;
  SampleMarker nearest = SampleMarker::None;
  float best = kGrabDistance;
  // The start and end first: where a loop marker sits on them, the sample's own edge is the one taken.
  for (const SampleMarker marker :
       {SampleMarker::Start, SampleMarker::End, SampleMarker::LoopStart, SampleMarker::LoopEnd}) {
    const float distance = std::abs(MarkerX(marker) - x);
    if (distance < best) {
      best = distance;
      nearest = marker;
    }
  }
  return nearest;
}

void SampleView::OpenDroppedFiles(std::span<const std::string> paths) {
  if (!instruments_ || paths.empty()) return;
  if (paths.size() > 1) {
    if (instruments_->BuildMultisampleFromFiles({paths.begin(), paths.end()}))
      ShowMessage("Mapping " + std::to_string(paths.size()) + " files...");
    return;
  }
  ShowMessage(instruments_->StartInstrumentLoad(paths.front()) ? "Loading..." : "Another load is under way");
}

void SampleView::OnDrop(std::span<const std::string> paths, ui::Point) { OpenDroppedFiles(paths); }

bool SampleView::ShowsPieces() const {
  return !pieces_.empty() && !outline_.Empty() && params_ && params_->IsOn(kSampSliceMode);
}

int SampleView::PieceAt(float x) const {
  if (!ShowsPieces()) return -1;
  const double frame = FractionAt(x) * static_cast<double>(outline_.frames);
  for (int i = 0; i < std::ssize(pieces_); ++i)
    if (frame >= pieces_[i].first && frame < pieces_[i].second) return i;
  return -1;
}

void SampleView::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft() || !params_) return;
  if (ShowsPieces()) {
    selectedPiece_ = PieceAt(event.pos.x);
    if (selectedPiece_ >= 0 && editing_ && editing_->Slices().PreviewSlice(selectedPiece_)) FollowPlayhead();
    SetDirty();
    return;
  }
  grabbed_ = MarkerAt(event.pos.x);
  if (grabbed_ == SampleMarker::None) return;
  params_->Begin(kMarkerParams[static_cast<int>(grabbed_)]);
  OnMouseDrag(event);
}

void SampleView::OnMouseDrag(const ui::MouseEvent& event) {
  if (grabbed_ == SampleMarker::None) return;
  const ParamId id = kMarkerParams[static_cast<int>(grabbed_)];
  double value = FractionAt(event.pos.x);
  // The start stays before the end, and the loop inside them.
  const auto at = [this](SampleMarker m) { return params_->Normalized(kMarkerParams[static_cast<int>(m)]); };
  if (grabbed_ == SampleMarker::Start) value = std::min(value, at(SampleMarker::End));
  if (grabbed_ == SampleMarker::End) value = std::max(value, at(SampleMarker::Start));
  if (grabbed_ == SampleMarker::LoopStart) value = std::min(value, at(SampleMarker::LoopEnd));
  if (grabbed_ == SampleMarker::LoopEnd) value = std::max(value, at(SampleMarker::LoopStart));
  params_->ChangeNormalized(id, value);
  SetDirty();
}

void SampleView::OnMouseUp(const ui::MouseEvent&) {
  if (grabbed_ != SampleMarker::None) params_->End(kMarkerParams[static_cast<int>(grabbed_)]);
  grabbed_ = SampleMarker::None;
  SetDirty();
}

ui::Cursor SampleView::CursorAt(ui::Point pos) const {
  return MarkerAt(pos.x) != SampleMarker::None ? ui::Cursor::LeftRight : ui::Cursor::Arrow;
}

void SampleView::Draw(ui::Canvas& canvas) const {
  const ui::Rect frame = Bounds();
  canvas.FillRoundRect(frame, 6, Skin(SkinRole::Display, ui::Rgb(16, 18, 24)));
  canvas.StrokeRoundRect(frame.Inset(0.5f), 6, Skin(SkinRole::Frame, ui::Rgb(70, 76, 92)), ui::Pen(1));
  const ui::Rect area = WaveArea();
  const ui::Rect status{area.left + 2, area.bottom, area.right - 2, area.bottom + kStatusHeight};
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(200, 210, 230));
  if (outline_.Empty()) {
    canvas.Text("Drop a sample or an instrument here", area, {.size = 13, .color = text.Faded(0.6f)});
  } else {
    const bool pieces = ShowsPieces();
    const double start = pieces ? 0 : params_ ? params_->Normalized(kSampStart) : 0;
    const double end = pieces ? 1 : params_ ? params_->Normalized(kSampEnd) : 1;
    if (!pieces) {
      const auto x = [&](ParamId id) { return area.left + static_cast<float>(params_->Normalized(id)) * area.Width(); };
      if (params_) canvas.FillRect({x(kLoopStart), area.top, x(kLoopEnd), area.bottom}, ui::Rgba(90, 160, 255, 26));
    }
    if (pieces && selectedPiece_ >= 0) {
      const auto [first, last] = pieces_[selectedPiece_];
      const float left = area.left + static_cast<float>(first) / outline_.frames * area.Width();
      const float right = area.left + static_cast<float>(last) / outline_.frames * area.Width();
      canvas.FillRect({left, area.top, right, area.bottom}, ui::Rgba(250, 200, 90, 34));
    }
    const float mid = (area.top + area.bottom) / 2, half = area.Height() / 2 - 2;
    canvas.Line({area.left, mid}, {area.right, mid}, text.Faded(0.15f));
    const ui::Color played = ui::Rgb(110, 200, 240), muted = ui::Rgb(70, 90, 110);
    const int columns = std::max(1, static_cast<int>(area.Width()));
    for (int c = 0; c < columns; ++c) {
      const double from = static_cast<double>(c) / columns, to = static_cast<double>(c + 1) / columns;
      const auto [lo, hi] = outline_.Range(from, to);
      const float x = area.left + c + 0.5f;
      const bool inside = to > start && from < end;
      canvas.Line({x, mid - std::clamp(hi, -1.0f, 1.0f) * half}, {x, mid - std::clamp(lo, -1.0f, 1.0f) * half + 1},
                  inside ? played : muted);
    }
    if (pieces)
      DrawPieces(canvas, area);
    else
      DrawMarkers(canvas, area);
  }
  if (playhead_ >= 0 && !outline_.Empty()) {
    const float x = area.left + static_cast<float>(playhead_) / outline_.frames * area.Width();
    canvas.Line({x, area.top}, {x, area.bottom}, ui::Rgb(255, 255, 255), ui::Pen(1.5f));
  }
  if (!name_.empty())
    canvas.Text(name_, {area.left + 110, area.top + 2, area.right - 12, area.top + 16},
                {.size = 11, .color = ui::Rgb(235, 195, 120), .align = ui::Align::Right});
  if (!message_.empty())
    canvas.Text(message_, status, {.size = 11, .color = ui::Rgb(235, 195, 120), .align = ui::Align::Left});
}

void SampleView::DrawPieces(ui::Canvas& canvas, const ui::Rect& area) const {
  const ui::Color edge = ui::Rgb(250, 200, 90);
  for (int i = 0; i < std::ssize(pieces_); ++i) {
    const float x =
        std::round(area.left + static_cast<float>(pieces_[i].first) / outline_.frames * area.Width()) + 0.5f;
    canvas.Line({x, area.top}, {x, area.bottom}, edge.Faded(i == selectedPiece_ ? 1 : 0.7f), ui::Pen(1.2f));
    const float tagLeft = std::clamp(x, area.left, area.right - 18);
    canvas.Text(std::to_string(i + 1), {tagLeft + 2, area.top, tagLeft + 18, area.top + 12},
                {.size = 9, .color = edge, .align = ui::Align::Left});
  }
}

void SampleView::DrawMarkers(ui::Canvas& canvas, const ui::Rect& area) const {
  const struct {
    SampleMarker marker;
    ui::Color color;
    const char* name;
  } markers[] = {{SampleMarker::Start, ui::Rgb(120, 230, 140), "S"},
                 {SampleMarker::End, ui::Rgb(240, 110, 100), "E"},
                 {SampleMarker::LoopStart, ui::Rgb(250, 200, 90), "L"},
                 {SampleMarker::LoopEnd, ui::Rgb(250, 200, 90), "L"}};
  for (const auto& m : markers) {
    const float x = std::round(MarkerX(m.marker)) + 0.5f;
    const bool held = grabbed_ == m.marker;
    canvas.Line({x, area.top}, {x, area.bottom}, m.color, ui::Pen(held ? 2.0f : 1.2f));
    const bool loop = m.marker == SampleMarker::LoopStart || m.marker == SampleMarker::LoopEnd;
    // Inside the view at either edge.
    const float tagLeft = std::clamp(x - 5, area.left, area.right - 10);
    const ui::Rect tag = loop ? ui::Rect{tagLeft, area.bottom - 12, tagLeft + 10, area.bottom}
                              : ui::Rect{tagLeft, area.top, tagLeft + 10, area.top + 12};
    canvas.FillRect(tag, m.color.Faded(0.85f));
    canvas.Text(m.name, tag, {.size = 9, .color = ui::Rgb(20, 20, 24)});
  }
}

}  // namespace editor
