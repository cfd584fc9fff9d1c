/*
 * Edits one remap curve at a time and shows on it where the live source of a route stands. points_
 * is a working copy of the chosen curve: Refresh loads it from the store, the mouse handlers
 * change it, and Commit writes it back and adopts what the store kept. table_ is built from the
 * same curve and serves both the drawn line and the marker's height. Commit runs at each step of a
 * drag, while the modulation host hears of the drag once, on release. Tick looks for the marked
 * route when the routes' revision changes and otherwise only moves the marker.
 */
#include "editor/routing/remap_editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modulation/modulation_host.h"
#include "editor/routing/golden_spiral.h"
#include "editor/theme/palette.h"
#include "editor/widgets/widget.h"
#include "model/engine_readouts.h"
#include "model/routes/route_queries.h"
#include "plugin/session/matrix_store.h"
#include "ui/canvas.h"

namespace editor {
namespace {

// The order matches the cases of PresetPoints and the buttons from left to right.
constexpr std::array<const char*, RemapGeometry::kPresetCount> kPresetLabels{"Lin", "S", "Up", "Dn"};

// The S follows 3x^2 - 2x^3 at its points: x = 0.25 gives 0.1875 - 0.03125 = 0.15625. The next two
// bend one middle point, down to 0.18 or up to 0.82. Each list starts at x = 0 and ends at x = 1,
// where the drag code holds the end points.
std::vector<CurvePoint> PresetPoints(int preset) {
  switch (preset) {
    case 1:
      return {{0, 0}, {0.125f, 0.042969f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {0.875f, 0.957031f},
              {1, 1}};
    case 2: return {{0, 0}, {0.5f, 0.18f}, {1, 1}};
    case 3: return {{0, 0}, {0.5f, 0.82f}, {1, 1}};
    default: return {{0, 0}, {1, 1}};
  }
}

/// Whether the marker shows where the source stands: for the LFOs and envelopes, velocity, keytrack, the wheels,
/// pressure and expression, macros, pads, random, chaos, the per-note random, note counter, beat phase and lift, the
/// arpeggiator lanes, the X-Morphs and the audio input's pitch, confidence and envelope. A route from any other source
/// shows the curve alone; the filter envelopes, for one, live in the voices only and are never metered.
bool HasDisplayValue(ModSourceId source) {
  using enum ModSourceId;
  // Both ranges rest on the order of the ids: a source inserted between the first and last id of a
  // range loses its marker too.
  const int id = Index(source);
  const bool audioFeature = id >= Index(AudioCentroid) && id <= Index(AudioMfcc3);
  const bool filterEnvelope = id >= Index(Filter1Env) && id <= Index(Filter3Env);
  return source != Off && !audioFeature && !filterEnvelope && source != MpePressure && source != MpeSlide &&
         source != NoteNumber && source != OctaveNote && source != StereoVoice;
}

}  // namespace

ui::Rect RemapGeometry::Tab(int curve) const {
  // The tabs share what the title on the left and the presets on the right leave: a width of 532
  // gives 320 / 16 = 20 px each, 18 of them filled. In a narrow editor a tab still keeps 8 px;
  // tabs may then overlap, and the first one under the pointer takes the click.
  const float pitch = std::max(16.0f, bounds.right - 132 - (bounds.left + 80)) / kNumRemapCurves;
  const float left = bounds.left + 80 + curve * pitch;
  return {left, bounds.top + 3, left + std::max(8.0f, pitch - 2), bounds.top + 19};
}

ui::Rect RemapGeometry::Preset(int preset) const {
  // The fourth button ends at right - 124 + 90 + 28, which is 6 px short of the edge, in line with
  // the plot.
  const float left = bounds.right - 124 + 30 * preset;
  return {left, bounds.top + 3, left + 28, bounds.top + 19};
}

ui::Point RemapGeometry::ToScreen(CurvePoint point) const {
  // A curve's height grows upwards but the screen's downwards, so y is measured from the plot's
  // bottom.
  const ui::Rect plot = Plot();
  return {plot.left + point.x * plot.Width(), plot.bottom - point.y * plot.Height()};
}

CurvePoint RemapGeometry::ToUnit(ui::Point point) const {
  const ui::Rect plot = Plot();
  // At least 1 px, so that a collapsed plot does not cause a division by zero.
  const float width = std::max(1.0f, plot.Width()), height = std::max(1.0f, plot.Height());
  return {std::clamp((point.x - plot.left) / width, 0.0f, 1.0f),
          std::clamp((plot.bottom - point.y) / height, 0.0f, 1.0f)};
}

// The store is looked up once, here, and may be null; the host, the engine and the values are
// looked up at each use.
RemapEditor::RemapEditor(EditorContext& context) : context_(context), store_(context.Links().matrix) {
  SetOpaqueGround(true);
  Refresh();
}

// Takes the meter's value to the curve's input in steps: limit, centre, bend, then drop the sign.
// A one-way envelope at 0.25 on a bipolar route is centred to -0.5 and, without a bend, lands at
// 0.5.
std::optional<float> RemapEditor::Marker() const {
  const EngineReadouts* engine = context_.Links().engine;
  if (!engine || !markedRoute_ || !HasDisplayValue(markedRoute_->source)) return std::nullopt;
  const ModRoute& route = *markedRoute_;
  const float v = engine->sourceMeter[Index(route.source)].Get();
  const ParamValues* values = context_.Links().values;
  const bool bipolarNow = values && IsModSourceBipolar(*values, route.source);
  // Sources that swing both ways are shown from -1..1 across the plot's width; an envelope does while it is bipolar.
  const bool swings = IsAlwaysBipolar(route.source) || LfoIndexOf(route.source) >= 0 ||
                      route.source == ModSourceId::Chaos || RandomIndexOf(route.source) >= 0 ||
                      (EnvelopeIndexOf(route.source) >= 0 && bipolarNow);
  float b = std::clamp(swings ? v * 0.5f + 0.5f : v, 0.0f, 1.0f);
  // With the line above, this limits a swinging value to -1..1 and otherwise leaves it alone: -0.4
  // becomes 0.3 and then -0.4 again.
  if (swings) b = 2 * b - 1;
  // A bipolar route centres a source that runs one way, as the engine does before it reads the curve: so an LFO set
  // to unipolar is centred too.
  if (route.bipolar && !bipolarNow) b = 2 * b - 1;
  b = std::clamp(b, -1.0f, 1.0f);
  if (route.curve != 0) {
    // An exponential bend that leaves 0 and 1 in place: a curve of 0.1 gives k = 1 and takes 0.5
    // to 0.65 / 1.72, about 0.38. For a curve very close to zero e vanishes too, and the value
    // passes unbent instead of being divided by it.
    const float k = 10 * std::clamp(route.curve, -1.0f, 1.0f), e = std::exp(k) - 1;
    if (std::abs(e) > 1e-6f) b = std::copysign((std::exp(k * std::abs(b)) - 1) / e, b);
  }
  // Both halves of a swing read the curve from its left edge, so -0.5 and 0.5 share one place.
  return std::min(std::abs(b), 1.0f);
}

void RemapEditor::Tick() {
  kvmoddrag::ModulationHost* host = context_.Links().modulation;
  if (!host) return;
  // Refresh resets the stored revision to ~0u, so a change of tab starts a new search although no
  // route was edited.
  if (const uint32_t revision = host->Routes().Revision(); revision != routesRevision_) {
    routesRevision_ = revision;
    markedRoute_.reset();
    for (const ModRoute& stored : host->Routes().CopyModRoutes()) {
      const ModRoute route = Checked(stored);
      // The first match in stored order wins. A route with an open end or a zero amount is passed
      // over.
      if (route.remap == curve_ && route.source != ModSourceId::Off && route.destination != ModDestId::Off &&
          route.amount != 0) {
        markedRoute_ = route;
        break;
      }
    }
    // A curve that no route uses has no marker; another route's starts where its source stands now.
    ShowMarker(Marker());
  }
  // The marker moves only while the instrument sounds, at most eight times a second.
  if (!markedRoute_ || !context_.Live().EngineAudible() || !context_.RedrawDue(*this, 125)) return;
  ShowMarker(Marker());
}

// The margin follows from the held point's halo, 6 px in radius; a larger dot in Draw needs a
// larger one here.
void RemapEditor::MarkPlot() {
  // The points and the marker's dot reach past the plot's edges by their radius.
  SetAreaDirty(Geometry().Plot().Inset(-7));
}

std::optional<std::pair<long, long>> RemapEditor::MarkerDrawn(std::optional<float> marker) const {
  if (!marker || !store_) return std::nullopt;
  // On a plot 200 px wide one step is 1/3200 of the range: 0.5 and 0.5001 both give 1600 across,
  // and if the height rounds alike too, no repaint follows.
  constexpr float kSteps = 16;
  const ui::Rect plot = Geometry().Plot();
  return std::pair{std::lround(*marker * plot.Width() * kSteps),
                   std::lround(InterpolateTable128(table_, *marker) * plot.Height() * kSteps)};
}

void RemapEditor::ShowMarker(std::optional<float> marker) {
  // Compares with the marker last shown, not the last one offered, so a slow drift adds up until
  // it crosses a step.
  const bool moves = MarkerDrawn(marker) != MarkerDrawn(shownMarker_);
  if (!moves) return;
  shownMarker_ = marker;
  MarkPlot();
}

void RemapEditor::Refresh() {
  // The marker belongs to the route of the curve shown; the next tick finds it again.
  routesRevision_ = ~0u;
  markedRoute_.reset();
  shownMarker_.reset();
  points_.clear();
  if (store_)
    for (int i = 0; i < store_->RemapPointCount(curve_); ++i) points_.push_back(store_->RemapPoint(curve_, i));
  // Dragging and inserting need two end points, so a curve with fewer is edited as the straight
  // line. The store keeps its own version until the next Commit.
  if (points_.size() < 2) points_ = {{0, 0}, {1, 1}};
  RemapPoints curve;
  curve.Set(points_);
  table_ = BuildRemapTable(curve);
  SetDirty();
}

// Does not call RoutesEdited. Its callers do that when their gesture is complete, since a drag
// commits at each move.
void RemapEditor::Commit() {
  if (!store_ || points_.size() < 2) return;
  RemapPoints kept;
  store_->EditDrawn([&](DrawnSources& drawn) {
    drawn.remapCurves[curve_].Set(points_);
    // Reads back what Set made of the points, so that points_ and table_ follow the stored curve.
    kept = drawn.remapCurves[curve_];
  });
  if (kept.Points().size() >= 2) points_.assign(kept.Points().begin(), kept.Points().end());
  table_ = BuildRemapTable(kept);
  MarkPlot();
}

void RemapEditor::ApplyPreset(int preset) {
  points_ = PresetPoints(preset);
  // The held index belongs to the list just replaced; kept, it would let a drag move an unrelated
  // point.
  dragPoint_ = -1;
  Commit();
  if (auto* host = context_.Links().modulation) host->RoutesEdited();
}

int RemapEditor::HitPoint(ui::Point p) const {
  const RemapGeometry g = Geometry();
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    const ui::Point at = g.ToScreen(points_[i]);
    const float dx = at.x - p.x, dy = at.y - p.y;
    // 49 is the square of a reach of 7 px. Where points crowd together, the one earlier in the
    // list is taken.
    if (dx * dx + dy * dy <= 49) return i;
  }
  return -1;
}

void RemapEditor::RemoveInner(int point) {
  // Also turns away the -1 of a miss, so callers can pass HitPoint's result straight in.
  if (point <= 0 || point >= static_cast<int>(points_.size()) - 1) return;
  points_.erase(points_.begin() + point);
  dragPoint_ = -1;
  Commit();
  if (auto* host = context_.Links().modulation) host->RoutesEdited();
}

// Tabs are tried first, then presets, then the plot. In the plot a right press removes, a press
// near a point takes hold of it, and another press adds a point while there is room and holds the
// new one.
void RemapEditor::OnMouseDown(const ui::MouseEvent& event) {
  const RemapGeometry g = Geometry();
  for (int i = 0; i < kNumRemapCurves; ++i)
    if (g.Tab(i).Contains(event.pos)) {
      curve_ = i;
      dragPoint_ = -1;
      Refresh();
      return;
    }
  for (int j = 0; j < RemapGeometry::kPresetCount; ++j)
    if (g.Preset(j).Contains(event.pos)) return ApplyPreset(j);
  if (!g.Plot().Contains(event.pos)) return;
  const int hit = HitPoint(event.pos);
  if (event.IsRight()) return RemoveInner(hit);
  // Stays false when a point is pressed and released without moving, so OnMouseUp then reports no
  // edit.
  dragged_ = false;
  if (hit >= 0) {
    dragPoint_ = hit;
  } else if (points_.size() < static_cast<size_t>(kMaxRemapPoints)) {
    const CurvePoint point = g.ToUnit(event.pos);
    int index = 1;
    while (index < static_cast<int>(points_.size()) && points_[index].x < point.x) ++index;
    // Keeps the new point between the two ends even at the plot's border. With points at 0, 0.5
    // and 1, a press at 0.7 goes in at index 2.
    index = std::clamp(index, 1, static_cast<int>(points_.size()) - 1);
    points_.insert(points_.begin() + index, point);
    dragPoint_ = index;
    Commit();
    dragged_ = true;  // the new point is an edit of its own
  }
  MarkPlot();
}

void RemapEditor::OnDoubleClick(const ui::MouseEvent& event) {
  const int hit = HitPoint(event.pos);
  // An end point, a tab or a preset is treated as pressed once more, so quick repeated clicks
  // there are not lost.
  if (hit > 0 && hit < static_cast<int>(points_.size()) - 1) return RemoveInner(hit);
  OnMouseDown(event);
}

void RemapEditor::OnMouseDrag(const ui::MouseEvent& event) {
  const int count = static_cast<int>(points_.size());
  if (dragPoint_ < 0 || dragPoint_ >= count) return;
  CurvePoint point = Geometry().ToUnit(event.pos);
  // The ends move only up and down. An inner point stays 0.005 clear of its neighbours, so that
  // the order and its index hold during the drag: between 0.25 and 0.5 it can go from 0.255 to
  // 0.495.
  if (dragPoint_ == 0)
    point.x = 0;
  else if (dragPoint_ == count - 1)
    point.x = 1;
  else
    point.x = std::clamp(point.x, points_[dragPoint_ - 1].x + 0.005f, points_[dragPoint_ + 1].x - 0.005f);
  points_[dragPoint_] = point;
  dragged_ = true;
  Commit();
}

void RemapEditor::OnMouseUp(const ui::MouseEvent& /*event*/) {
  if (dragged_)
    if (auto* host = context_.Links().modulation) host->RoutesEdited();
  dragged_ = false;
  // The held point is drawn larger until it is let go.
  if (std::exchange(dragPoint_, -1) >= 0) MarkPlot();
}

void RemapEditor::OnMouseOver(const ui::MouseEvent& event) {
  int hovered = -1;
  for (int j = 0; j < RemapGeometry::kPresetCount; ++j)
    if (Geometry().Preset(j).Contains(event.pos)) hovered = j;
  // Only the button left and the button entered are marked, 1 px wider for their frames.
  if (const int before = std::exchange(hoverPreset_, hovered); before != hovered)
    for (const int preset : {before, hovered})
      if (preset >= 0) SetAreaDirty(Geometry().Preset(preset).Inset(-1));
}

void RemapEditor::OnMouseOut() {
  if (const int before = std::exchange(hoverPreset_, -1); before >= 0)
    SetAreaDirty(Geometry().Preset(before).Inset(-1));
}

ui::Rect RemapEditor::OpaqueArea() const {
  const ui::Rect& b = Bounds();
  // Size limit, corner radius and panel colour repeat those of Draw, which paints nothing below
  // that size; the two must change together.
  if (b.Width() < 8 || b.Height() < 8) return {};
  return OpaqueInside(b, 6, context_.GetPalette().Skin(SkinRole::Panel, ui::Rgb(10, 12, 18)));
}

void RemapEditor::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 8 || b.Height() < 8) return;
  const Palette& palette = context_.GetPalette();
  const RemapGeometry g = Geometry();
  const auto frame = [&](ui::Color fallback) { return palette.Skin(SkinRole::Frame, fallback); };
  const auto text = [&](ui::Color fallback) { return palette.Skin(SkinRole::Text, fallback); };
  c.FillRoundRect(b, 6, palette.Skin(SkinRole::Panel, ui::Rgb(10, 12, 18)));
  const float middle = (b.top + b.bottom) / 2;
  // The spirals come right after the ground, so the tabs, the buttons and the plot cover them.
  DrawGoldenSpiralMark(c, b, {b.left + 0.72f * b.Width(), middle}, 0.42f * b.Height(), 1, 84, 160);
  DrawGoldenSpiralMark(c, b, {b.left + 0.26f * b.Width(), middle}, 0.22f * b.Height(), 1, 56, 110);
  c.StrokeRoundRect(b.Inset(3), 6, palette.FrameColor(), ui::Pen(2));
  c.Text("MOD REMAP", {b.left + 8, b.top, std::min(g.Tab(0).left - 4, b.right - 8), b.top + 22},
         {11, ui::Rgb(200, 160, 240), ui::Align::Left});

  for (int i = 0; i < kNumRemapCurves; ++i) {
    const ui::Rect tab = g.Tab(i);
    const bool selected = i == curve_;
    c.FillRoundRect(tab, 3, selected ? ui::Rgb(70, 50, 110) : palette.Skin(SkinRole::Button, ui::Rgb(30, 32, 40)));
    c.StrokeRoundRect(tab, 3, selected ? ui::Rgb(190, 150, 245) : frame(ui::Rgba(100, 102, 110, 150)), ui::Pen(1));
    c.Text(std::string(1, static_cast<char>('A' + i)), tab,
           {11, selected ? ui::Rgb(240, 220, 255) : text(ui::Rgba(170, 172, 180, 200))});
  }
  for (int j = 0; j < RemapGeometry::kPresetCount; ++j) {
    const ui::Rect button = g.Preset(j);
    c.FillRoundRect(button, 3,
                    palette.Skin(SkinRole::Button, hoverPreset_ == j ? ui::Rgb(50, 54, 62) : ui::Rgb(28, 30, 36)));
    c.StrokeRoundRect(button, 3, frame(ui::Rgba(110, 112, 120, 150)), ui::Pen(0.8f));
    c.Text(kPresetLabels[j], button, {9, text(ui::Rgba(200, 202, 210, 220))});
  }

  const ui::Rect plot = g.Plot();
  if (plot.IsEmpty()) return;
  // The plot's fill and grid follow the theme first, then the skin.
  c.FillRect(plot, palette.Skin(SkinRole::Display, palette.Themed(ui::Rgb(6, 8, 14))));
  const ui::Color grid = frame(palette.Themed(ui::Rgba(120, 130, 160, 60)));
  for (int k = 1; k < 4; ++k) {
    const float x = plot.left + plot.Width() * k / 4, y = plot.top + plot.Height() * k / 4;
    c.Line({x, plot.top}, {x, plot.bottom}, grid, ui::Pen(0.6f));
    c.Line({plot.left, y}, {plot.right, y}, grid, ui::Pen(0.6f));
  }
  c.Line({plot.left, plot.bottom}, {plot.right, plot.top}, frame(ui::Rgba(150, 160, 190, 70)), ui::Pen(0.8f));
  if (store_) {
    // Drawn from table_ rather than by joining points_, so the line is the same curve that the
    // marker rides on.
    std::array<ui::Point, kRemapTableSize> curve;
    for (int i = 0; i < kRemapTableSize; ++i)
      curve[i] = {plot.left + plot.Width() * i / (kRemapTableSize - 1), plot.bottom - table_[i] * plot.Height()};
    c.Polyline(curve, ui::Rgb(230, 180, 255), ui::Pen(1.6f));
  }
  if (store_ && shownMarker_) {
    // The value stored by ShowMarker, not a fresh reading: what is painted is then what the next
    // tick compares with.
    const float u = *shownMarker_;
    const ui::Point at{plot.left + u * plot.Width(), plot.bottom - InterpolateTable128(table_, u) * plot.Height()};
    std::vector<ui::Point> area{{plot.left, plot.bottom}};
    // The fill follows the table's entries up to the marker, then takes the interpolated point and
    // drops to the bottom, so its edge meets the marker's line.
    for (int i = 0; i <= static_cast<int>(u * (kRemapTableSize - 1)); ++i)
      area.push_back({plot.left + plot.Width() * i / (kRemapTableSize - 1), plot.bottom - table_[i] * plot.Height()});
    area.push_back(at);
    area.push_back({at.x, plot.bottom});
    c.FillPolygon(area, ui::Rgba(190, 150, 245, 150));
    c.Line({at.x, plot.top}, {at.x, plot.bottom}, ui::Rgba(190, 150, 245, 180), ui::Pen(1));
    c.FillCircle(at, 4.2f, ui::Rgba(255, 225, 255, 200));
    c.FillCircle(at, 2.4f, ui::Rgb(190, 150, 245));
  }
  for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
    const ui::Point at = g.ToScreen(points_[i]);
    const bool dragged = i == dragPoint_;
    c.FillCircle(at, dragged ? 6 : 4.5f, ui::Rgba(255, 210, 255, dragged ? 150 : 90));
    c.FillCircle(at, dragged ? 3 : 2.2f, ui::Rgb(255, 240, 255));
  }
}

}  // namespace editor
