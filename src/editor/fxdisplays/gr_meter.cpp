#include "editor/fxdisplays/gr_meter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/pacing/animation_pacing.h"

namespace editor {
namespace {

constexpr float kFullScaleDb = 20, kFallPerFrame = 0.015f, kHoldFallPerFrame = 0.01f;
constexpr int kHoldFrames = 36;
// A tick this long after the last one follows a rest, not a slowed pace: it moves the meter by one draw.
constexpr int64_t kLongestGapMs = 500;
constexpr float kBandGap = 3;
// The shares of the scale below which a band's fill and its hold line are not drawn.
constexpr float kLeastLevel = 0.004f, kLeastHold = 0.01f;

ui::Paint ReductionGradient(const ui::Rect& r) {
  return ui::Paint::Linear({r.left, r.top}, {r.left, r.bottom},
                           {{0, ui::Rgb(0, 200, 160)},
                            {0.3f, ui::Rgb(0, 200, 160)},
                            {0.62f, ui::Rgb(235, 180, 70)},
                            {1, ui::Rgb(240, 80, 70)}});
}

/// The track, the fill and the hold line of one band.
void DrawBand(ui::Canvas& canvas, const ui::Rect& r, const GrBand& band, ui::Color track, ui::Color edge) {
  const float radius = std::min(10.0f, r.Width()) / 2, height = r.Height() - 2;
  canvas.FillRoundRect(r, radius, track);
  canvas.StrokeRoundRect(r, radius, edge, 0.8f);
  if (band.Level() > kLeastLevel)
    canvas.FillRoundRect({r.left + 1, r.top + 1, r.right - 1, r.top + 1 + height * band.Level()},
                         std::max(radius - 1, 0.0f), ReductionGradient(r));
  if (band.Hold() > kLeastHold) {
    const float y = r.top + 1 + height * band.Hold();
    canvas.Line({r.left + 1, y}, {r.right - 1, y}, ui::Argb(230, 250, 250, 255), 1.4f);
  }
}

/// Where a band's fill and hold line end, in sixteenths of a unit down a band `height` tall; -1 for one not drawn.
std::array<int, 2> DrawnEnds(const GrBand& band, float height) {
  constexpr float kSteps = 16;
  const auto at = [&](float share, float least) {
    return share > least ? static_cast<int>(std::lround(share * height * kSteps)) : -1;
  };
  return {at(band.Level(), kLeastLevel), at(band.Hold(), kLeastHold)};
}

bool Due(Widget& widget) { return widget.Context().Hooks().AnimTickDue(widget, kLiveDisplayPeriodMs); }

/// The draws that a due tick stands for, from the last tick's time, which it then becomes. The meters fall and scroll
/// by the draw: beneath a cover, which paces them more slowly, they move by the draws they would have made in sight.
int DrawsNow(Widget& widget, int64_t& lastTickMs) {
  const int64_t nowMs = widget.Context().GetScene().NowMs();
  return PacedDrawsSince(std::exchange(lastTickMs, nowMs), nowMs, kLiveDisplayPeriodMs, kLongestGapMs);
}

/// What a source reduces now. An effect that falls silent stops metering and leaves its last reduction published, so
/// once the engine sounds no more the meters take none and fall to rest.
float ReductionDb(Widget& widget, const GrSource& source) {
  return source && widget.Context().Live().EngineAudible() ? source() : 0;
}

}  // namespace

float GrBand::Share(float db) { return std::isfinite(db) ? std::clamp(db / kFullScaleDb, 0.0f, 1.0f) : 0; }

void GrBand::Step(float db) {
  const float share = Share(db);
  level_ = std::max(level_ - kFallPerFrame, share);
  if (share >= hold_) {
    hold_ = share;
    heldFrames_ = 0;
  } else if (++heldFrames_ > kHoldFrames) {
    hold_ = std::max(hold_ - kHoldFallPerFrame, 0.0f);
  }
}

GrMeter::GrMeter(EditorContext& context, const ui::Rect& bounds, GrSource source, std::string label)
    : Widget(context, bounds), source_(std::move(source)), label_(std::move(label)) {
  SetIgnoresMouse(true);
}

void GrMeter::Tick() {
  if (!IsVisible()) return;
  const float db = ReductionDb(*this, source_);
  if (db <= 0.01f && band_.Resting() && historyMost_ <= 0.001f) {
    lastTickMs_ = -1;
    return;
  }
  if (!Due(*this)) return;
  const int draws = DrawsNow(*this, lastTickMs_);
  for (int draw = 0; draw < draws; ++draw) band_.Step(db);
  for (int draw = 0; draw < std::min(draws, kHistory); ++draw) {
    history_[written_] = GrBand::Share(db);
    written_ = (written_ + 1) % kHistory;
  }
  historyMost_ = *std::max_element(history_.begin(), history_.end());
  // A steady reduction moves the fill and the trace by less than they draw.
  if (const uint64_t drawn = Drawn(); std::exchange(drawn_, drawn) != drawn) SetDirty();
}

ui::Rect GrMeter::MeterRect() const {
  ui::Rect meter = Bounds().Inset(1, 1);
  if (!label_.empty()) meter.top += std::min(meter.Height() * 0.22f, 11.0f);
  return meter;
}

uint64_t GrMeter::Drawn() const {
  constexpr float kSteps = 16;
  const ui::Rect meter = MeterRect();
  uint64_t key = 14695981039346656037ull;
  const auto mix = [&key](long value) { key = (key ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
  for (const int end : DrawnEnds(band_, meter.Height() - 2)) mix(end);
  if (historyMost_ > 0.003f) {
    const float height = meter.Height() - 4;
    for (int i = 0; i < kHistory; ++i) mix(std::lround(height * history_[(written_ + i) % kHistory] * kSteps));
  }
  return key;
}

void GrMeter::Draw(ui::Canvas& canvas) const {
  const ui::Rect meter = MeterRect();
  if (!label_.empty())
    canvas.Text(label_, {meter.left, Bounds().top + 1, meter.right, meter.top},
                {.size = 9, .color = ui::Rgb(200, 205, 215)});
  const ui::Rect inner{meter.left + 2, meter.top + 2, meter.right - 2, meter.bottom - 2};
  DrawBand(canvas, meter, GrBand{}, ui::Rgb(14, 15, 19), ui::Rgb(52, 55, 66));
  if (historyMost_ > 0.003f) {
    std::array<ui::Point, kHistory> trace;
    for (int i = 0; i < kHistory; ++i)
      trace[i] = {inner.left + inner.Width() * i / (kHistory - 1),
                  inner.top + inner.Height() * history_[(written_ + i) % kHistory]};
    canvas.Polyline(trace, ui::Argb(70, 160, 220, 255), 1);
  }
  DrawBand(canvas, meter, band_, ui::kTransparent, ui::kTransparent);
  for (const float db : {6.0f, 12.0f, 20.0f}) {
    const float y = inner.top + inner.Height() * GrBand::Share(db);
    canvas.Line({meter.right - 3, y}, {meter.right - 1, y}, ui::Argb(200, 180, 185, 200), 0.8f);
  }
}

GrMeter3Band::GrMeter3Band(EditorContext& context, const ui::Rect& bounds, std::array<GrSource, 3> sources,
                           std::function<int()> bands)
    : Widget(context, bounds), sources_(std::move(sources)), countBands_(std::move(bands)) {
  SetIgnoresMouse(true);
}

// What the meters showed when they went out of sight is long past: they start again from what is reduced now.
void GrMeter::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  band_ = {};
  lastTickMs_ = -1;
  history_.fill(0);
  historyMost_ = 0;
  drawn_ = Drawn();
  SetDirty();
}

void GrMeter3Band::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  bands_ = {};
  lastTickMs_ = -1;
  SetDirty();
}

void GrMeter3Band::Tick() {
  if (!IsVisible()) return;
  const int count = countBands_ ? std::clamp(countBands_(), 1, 3) : 3;
  if (count != bandCount_) {
    bandCount_ = count;
    SetDirty();
  }
  const bool resting = std::all_of(bands_.begin(), bands_.end(), [](const GrBand& band) { return band.Resting(); });
  if (resting && !Context().Live().EngineAudible()) {
    lastTickMs_ = -1;
    return;
  }
  if (!Due(*this)) return;
  const int draws = DrawsNow(*this, lastTickMs_);
  for (int band = 0; band < bandCount_; ++band) {
    const float db = ReductionDb(*this, sources_[band]);
    for (int draw = 0; draw < draws; ++draw) bands_[band].Step(db);
  }
  // Their fills fall and their holds wait frame by frame, often by less than they draw, and rest at nothing.
  Ends ends;
  ends.fill(-1);
  for (int band = 0; band < bandCount_; ++band) {
    const auto [level, hold] = DrawnEnds(bands_[band], BandRect(band).Height() - 2);
    ends[2 * band] = level, ends[2 * band + 1] = hold;
  }
  if (std::exchange(shownEnds_, ends) != ends) SetDirty();
}

ui::Rect GrMeter3Band::BandRect(int band) const {
  const ui::Rect r = Bounds();
  const ui::Rect area{r.left + 1, r.top + 1, r.right - 1, r.bottom - 12};
  const float width = (area.Width() - (bandCount_ - 1) * kBandGap) / bandCount_;
  const float left = area.left + band * (width + kBandGap);
  return {left, area.top, left + width, area.bottom};
}

void GrMeter3Band::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr const char* kLabels[] = {"LO", "MID", "HI"};
  for (int band = 0; band < bandCount_; ++band) {
    const ui::Rect place = BandRect(band);
    DrawBand(canvas, place, bands_[band], Skin(SkinRole::Display, ui::Rgb(14, 15, 19)),
             Skin(SkinRole::Frame, ui::Rgb(52, 55, 66)));
    canvas.Text(bandCount_ == 1 ? "GR" : kLabels[band], {place.left, r.bottom - 11, place.right, r.bottom - 1},
                {.size = 9, .color = Skin(SkinRole::Text, ui::Argb(220, 200, 205, 215))});
  }
}

}  // namespace editor
