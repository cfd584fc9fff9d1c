#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/links/param_edits.h"
#include "editor/modsources/curve_strokes.h"
#include "editor/modsources/lfo_node_edits.h"
#include "editor/modsources/preview_tables.h"
#include "editor/theme/palette.h"
#include "engine/modulation/lfo_waves.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {
constexpr int kShapeCount = 9, kPoints = 256, kCustomMenu = 5;
constexpr int kSmoothedPoints = 2048;  ///< of the cycle that a smoothed curve is read from
constexpr float kNodeReach = 9;        ///< px from a node or a segment handle that still takes it
constexpr int kMinSteps = 2;
constexpr int kPlayheadFrameMs = 33;
constexpr float kDepthStep = 0.0015f;      ///< a smaller change of depth is not worth a repaint
constexpr double kStoppedRate = 0.001;     ///< a rate knob at or below this stands the LFO still
constexpr float kDepthPerPixel = 0.005f;   ///< of the depth knob's travel, for a drag upward
constexpr float kShiftPanStep = 0.1f;      ///< of the view's window, a notch of the wheel with Shift
constexpr float kGridSliderReach = 8;      ///< px around the grid slider's track that still take it
constexpr float kNodeShownMargin = 0.02f;  ///< phase beyond the view's window where nodes still show
constexpr float kHeaderHeight = 16, kCorner = 5;
constexpr float kLeastDepth = 0.1f;  ///< what a depth near 0 reads as, where a drag or a picture needs room
constexpr float kPlotTop = 20, kPlotBottom = 12, kPlotSide = 8;
constexpr int kRepeatCount = 4, kQuantizeCount = 8;  ///< of the curve tools, while there is no grid
constexpr uint32_t kRandomSeedBase = 19088743u, kRandomSeedStep = 2048144777u;
constexpr float kRandomSeedPerPan = 9973;
constexpr const char* kShapeNames[kShapeCount] = {"Sine",   "Saw",  "Square", "Triangle", "S&H",
                                                  "Custom", "Step", "Saw Dn", "Rnd LP"};

/// The shape that "Copy Shape" last took, for every LFO display of the process.
std::optional<LfoTable>& ShapeClipboard() {
  static std::optional<LfoTable> clipboard;
  return clipboard;
}

float Distance2(ui::Point a, ui::Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

/// Three passes in which each value becomes the mean of the five around it that lie inside the table.
void SmoothCurve(LfoTable& curve) {
  for (int pass = 0; pass < 3; ++pass) {
    const LfoTable from = curve;
    for (int i = 0; i < kLfoTableSize; ++i) {
      float sum = 0;
      int count = 0;
      for (int j = std::max(i - 2, 0); j <= std::min(i + 2, kLfoTableSize - 1); ++j, ++count)
        sum += from[static_cast<size_t>(j)];
      curve[static_cast<size_t>(i)] = sum / static_cast<float>(count);
    }
  }
}

void NormalizeCurve(LfoTable& curve) {
  float peak = 0;
  for (float v : curve) peak = std::max(peak, std::abs(v));
  if (peak > 0.001f)
    for (float& v : curve) v /= peak;
}

void InvertCurve(LfoTable& curve) {
  for (float& v : curve) v = -v;
}

/// Whether the display shows the LFO's own table rather than a picture of its wave.
bool ShowsTable(LfoShape shape) { return shape == LfoShape::UserTable || shape == LfoShape::StepSequence; }

/// A cycle's value at `phase`, read between its points; the end of the cycle reads as its start.
float ReadCycle(const std::vector<float>& cycle, float phase) {
  const auto count = static_cast<float>(cycle.size());
  const float at = (phase - std::floor(phase)) * count;
  const auto i = std::min(static_cast<size_t>(at), cycle.size() - 1);
  const float t = at - static_cast<float>(i);
  return cycle[i] + (cycle[(i + 1) % cycle.size()] - cycle[i]) * t;
}

/// Whether the breakpoints render to the table, so that the next edit starts from what plays.
bool NodesDraw(const std::vector<kvlfo::Node>& nodes, const LfoTable& table) {
  constexpr float kTolerance = 1e-3f;
  LfoTable rendered = table;
  RenderNodesToCurve(nodes, rendered);
  for (size_t i = 0; i < rendered.size(); ++i)
    if (std::abs(rendered[i] - table[i]) > kTolerance) return false;
  return true;
}

uint32_t XorShift(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
}  // namespace

std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase) {
  const LfoShape shape = LfoShapeFromMenu(shapeMenuIndex);
  if (!kvnode::IsFixedLfoWave(shape)) return std::nullopt;
  if (shape == LfoShape::Sine) return std::sin(6.28318531f * phase);  // exact, where the engine's is fast
  return kvnode::FixedLfoWave(shape, phase);
}

float LfoPlot::PhaseAt(float x) const {
  return std::clamp(PhaseAcross((x - area.left) / std::max(area.Width(), 1.0f)), 0.0f, 1.0f);
}

float LfoPlot::ValueAt(float y) const {
  const float level = ((area.top + area.bottom) / 2 - y) / std::max(area.Height() / 2, 1.0f);
  const float d = std::max(depth, kLeastDepth);
  return std::clamp(unipolar ? (level + 1) / d - 1 : level / d, -1.0f, 1.0f);
}

void PaintTable(LfoTable& table, float fromPhase, float fromValue, float toPhase, float toValue) {
  constexpr int kLast = kLfoTableSize - 1;
  const int from = static_cast<int>(std::lround(std::clamp(fromPhase, 0.0f, 1.0f) * kLast));
  const int to = static_cast<int>(std::lround(std::clamp(toPhase, 0.0f, 1.0f) * kLast));
  if (from == to) {
    table[static_cast<size_t>(to)] = toValue;
    return;
  }
  const int step = to > from ? 1 : -1;
  for (int i = from; i != to + step; i += step)
    table[static_cast<size_t>(i)] =
        fromValue + (toValue - fromValue) * static_cast<float>(i - from) / static_cast<float>(to - from);
}

LfoDisplay::LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo)
    : Widget(context, bounds, kLfoIds.shape[lfo]), lfo_(lfo), picture_(LfoSourcePicture(lfo)) {
  ReadPlugin();
  // What the window finds when it opens is left as it is.
  lastShape_ = Shown();
}

void LfoDisplay::ReadPlugin() {
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  user_ = shapes->UserShape(lfo_);
  nodes_ = shapes->LfoShapeNodes(lfo_);
  // The breakpoints of a drawing that a table has replaced since (steps that were edited, for one) are not shown.
  if (nodes_.size() < 2 || !NodesDraw(nodes_, user_.table)) nodes_ = FitNodesToCurve(user_.table);
}

LfoShape LfoDisplay::Shown() const { return LfoShapeFromMenu(ShapeMenu()); }

LfoPlot LfoDisplay::Plot() const {
  const ui::Rect r = Bounds();
  const ParamEdits* params = Context().Links().params;
  return {{r.left + kPlotSide, r.top + kPlotTop, r.right - kPlotSide, r.bottom - kPlotBottom},
          view_,
          ShownDepth(),
          params && params->IsOn(kLfoIds.polarity[lfo_])};
}

ui::Point LfoDisplay::NodePoint(int index) const {
  const LfoPlot plot = Plot();
  const kvlfo::Node& n = nodes_[static_cast<size_t>(index)];
  return {plot.X(n.x), plot.Y(n.y)};
}

ui::Point LfoDisplay::SegmentHandle(int index) const {
  const LfoPlot plot = Plot();
  const float phase = (nodes_[static_cast<size_t>(index - 1)].x + nodes_[static_cast<size_t>(index)].x) / 2;
  return {plot.X(phase), plot.Y(std::clamp(ReadLfoTable(user_.table, phase), -1.0f, 1.0f))};
}

ui::Rect LfoDisplay::StepButton(int direction) const {
  const ui::Rect r = Bounds();
  const float left = direction < 0 ? r.left + 98 : r.left + 144;
  return {left, r.top + 2, left + 16, r.top + 15};
}

ui::Rect LfoDisplay::StepCountBox() const {
  const ui::Rect r = Bounds();
  return {r.left + 116, r.top + 2, r.left + 142, r.top + 15};
}

bool LfoDisplay::NodeShown(int index) const {
  return view_.Shows(nodes_[static_cast<size_t>(index)].x, kNodeShownMargin);
}

bool LfoDisplay::HasNodeAt(ui::Point pos) const { return Shown() == LfoShape::UserTable && NodeAt(pos) >= 0; }

int LfoDisplay::NodeAt(ui::Point pos) const {
  int best = -1;
  float bestDistance = kNodeReach * kNodeReach;
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
    if (const float d = Distance2(NodePoint(i), pos); NodeShown(i) && d < bestDistance) best = i, bestDistance = d;
  return best;
}

int LfoDisplay::SegmentAt(ui::Point pos) const {
  for (int i = 1; i < static_cast<int>(nodes_.size()); ++i)
    if ((NodeShown(i - 1) || NodeShown(i)) && Distance2(SegmentHandle(i), pos) < kNodeReach * kNodeReach) return i;
  return -1;
}

ui::Rect LfoDisplay::DepthZone() const {
  const ui::Rect r = Bounds();
  constexpr float kLabelSize = 11, kPad = 6;
  const float width = ui::TextWidth("D:100%", kLabelSize) + 2 * kPad;
  return {r.right - kPad - width, r.bottom - kPlotBottom - 2, r.right, r.bottom};
}

void LfoDisplay::FollowShapeSwitch() {
  const LfoShape shown = Shown();
  if (std::exchange(lastShape_, shown) == shown) return;
  ReadPlugin();
  SetDirty();
}

void LfoDisplay::Tick() {
  if (picture_.Follow(Context())) SetDirty();
  if (std::holds_alternative<Idle>(gesture_)) FollowShapeSwitch();
  FollowPlayhead();
  if (const LfoSmoothing smoothing = LfoSmoothingNow(Context(), lfo_); smoothing != shownSmoothing_)
    shownSmoothing_ = smoothing, SetDirty();
  if (const float activity = Activity(); activity != shownActivity_) shownActivity_ = activity, SetDirty();
  if (const float depth = ShownDepth(); std::abs(depth - shownDepth_) > kDepthStep) shownDepth_ = depth, SetDirty();
  if (const bool unipolar = Plot().unipolar; unipolar != shownUnipolar_) shownUnipolar_ = unipolar, SetDirty();
  // Undo, a preset or a shape file may change a drawn shape at any time; the plug-in's is the one shown.
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes || !std::holds_alternative<Idle>(gesture_) || !IsVisible()) return;
  const LfoShape shown = Shown();
  if (shown != LfoShape::UserTable && shown != LfoShape::StepSequence) return;
  if (shapes->UserShape(lfo_) == user_) return;
  ReadPlugin();
  SetDirty();
}

float LfoDisplay::ShownDepth() const {
  const ParamEdits* params = Context().Links().params;
  if (!params) return 0;
  float depth = static_cast<float>(params->Normalized(kLfoIds.depth[lfo_]));
  if (const LiveValues* live = Context().Links().live)
    depth += live->Modulation(live->ModDestFor(kLfoIds.depth[lfo_])).offset;
  return std::clamp(depth, 0.0f, 1.0f);
}

float LfoDisplay::Activity() const {
  constexpr float kStill = 0.2f, kUnused = 0.55f;
  const ParamEdits* params = Context().Links().params;
  if (params && params->Normalized(kLfoIds.rate[lfo_]) <= kStoppedRate) return kStill;
  const EngineReadouts* engine = Context().Links().engine;
  return !engine || engine->lfos[static_cast<size_t>(lfo_)].inUse.Get() ? 1.0f : kUnused;
}

std::optional<float> LfoDisplay::LivePhase() const {
  const EngineReadouts* engine = Context().Links().engine;
  const ParamEdits* params = Context().Links().params;
  if (!engine || !params || !engine->active.Get()) return std::nullopt;
  if (params->Normalized(kLfoIds.rate[lfo_]) <= kStoppedRate) return std::nullopt;
  const LfoReadout& live = engine->lfos[static_cast<size_t>(lfo_)];
  const float phase = live.phase.Get();
  // An LFO that modulates nothing is not run.
  if (!live.inUse.Get() || !(phase >= 0)) return std::nullopt;
  return phase - std::floor(phase);
}

void LfoDisplay::FollowPlayhead() {
  const std::optional<float> now = IsVisible() ? LivePhase() : std::nullopt;
  if (!now) {
    if (playhead_) playhead_.reset(), SetDirty();
    return;
  }
  if (!Context().RedrawDue(*this, kPlayheadFrameMs)) return;
  playhead_ = now;
  playGain_ = std::clamp(Context().Links().engine->lfos[static_cast<size_t>(lfo_)].delayFadeGain.Get(), 0.0f, 1.0f);
  SetDirty();
}

bool LfoDisplay::OnWheel(const ui::WheelEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (!params || event.delta == 0 || InsideScrollingContainer(*this)) return false;
  const int notch = event.delta > 0 ? 1 : -1;
  if (Shown() == LfoShape::StepSequence && event.pos.y < Plot().area.top) {
    SetStepCount(user_.steps.Count() + notch);
  } else if (event.mods.shift) {
    if (view_.IsZoomed()) view_ = view_.PannedBy(-notch * kShiftPanStep * view_.Span());
  } else if (event.mods.ctrl) {
    const ParamId id = kLfoIds.shape[lfo_];
    params->SetPlain(id, (params->Index(id) + notch + kShapeCount) % kShapeCount);
  } else {
    const ui::Rect& a = Plot().area;
    view_ = view_.ZoomedAt(std::clamp((event.pos.x - a.left) / std::max(a.Width(), 1.0f), 0.0f, 1.0f), event.delta);
  }
  SetDirty();
  return true;
}

bool LfoDisplay::PressOverlay(const ui::MouseEvent& event) {
  if (gridOpen_) {
    // The slider takes a press on it; any other press closes it.
    if (!event.IsRight() && LfoGridTrack(Bounds()).Inset(-kGridSliderReach).Contains(event.pos)) {
      gesture_ = SlidingGrid{};
      SetGridFromX(event.pos.x);
    } else {
      gridOpen_ = false;
    }
    SetDirty();
    return true;
  }
  if (!event.IsLeft()) return false;
  // A node in the corner, such as the end of a wave that falls to the bottom, keeps its own press.
  if (DepthZone().Contains(event.pos) && !HasNodeAt(event.pos)) {
    BeginDepthDrag();
    return true;
  }
  if (event.mods.alt && view_.IsZoomed() && Plot().area.Contains(event.pos)) {
    gesture_ = Panning{event.pos.x, view_.pan};
    return true;
  }
  return false;
}

void LfoDisplay::SetGridFromX(float x) {
  const ui::Rect track = LfoGridTrack(Bounds());
  grid_ = LfoGridAt((x - track.left - 2) / std::max(track.Width() - 4, 1.0f));
  SetDirty();
}

void LfoDisplay::BeginDepthDrag() {
  ParamEdits* params = Context().Links().params;
  if (!params) return;
  params->Begin(kLfoIds.depth[lfo_]);
  gesture_ = DraggingDepth{};
}

void LfoDisplay::DragDepth(float dy) {
  ParamEdits* params = Context().Links().params;
  if (!params || dy == 0) return;
  const ParamId depth = kLfoIds.depth[lfo_];
  params->ChangeNormalized(depth, std::clamp(params->Normalized(depth) - dy * kDepthPerPixel, 0.0, 1.0));
  SetDirty();
}

void LfoDisplay::OnMouseDown(const ui::MouseEvent& event) {
  if (!Context().Links().shapes) return;
  ReadPlugin();
  if (PressOverlay(event)) return;
  const LfoShape shown = Shown();
  if (shown == LfoShape::StepSequence) {
    if (event.IsRight() && Plot().area.Contains(event.pos)) {
      const int count = user_.steps.Count();
      return OpenStepMenu(event.pos, static_cast<int>(Plot().PhaseAt(event.pos.x) * static_cast<float>(count)));
    }
    return event.IsLeft() ? PressStep(event.pos) : void();
  }
  // A node on the plot's edge takes a press a little beyond it.
  const bool inPlot = Plot().area.Contains(event.pos) || (shown == LfoShape::UserTable && NodeAt(event.pos) >= 0);
  if (event.IsRight()) {
    const int node = shown == LfoShape::UserTable ? NodeAt(event.pos) : -1;
    return node >= 0 ? OpenNodeMenu(event.pos, node) : OpenToolsMenu(event.pos);
  }
  if (!event.IsLeft()) return;
  if (!inPlot) return OpenShapeMenu(event.pos);
  // A random shape is not drawn: a drag there sets the depth.
  if (shown == LfoShape::SampleAndHold || shown == LfoShape::SmoothRandom) return BeginDepthDrag();
  if (shown != LfoShape::UserTable && !ToCustom()) return;
  PressCustom(event.pos);
}

void LfoDisplay::BeginShapeEdit() {
  UndoHistory* history = Context().Links().history;
  if (!history || shapeEdit_) return;
  shapeEdit_.emplace(ShapeEdit{history->Suppress(), user_, nodes_});
}

void LfoDisplay::EndShapeEdit() {
  if (!shapeEdit_) return;
  const bool changed = shapeEdit_->shape != user_ || shapeEdit_->nodes != nodes_;
  shapeEdit_.reset();
  if (UndoHistory* history = Context().Links().history; history && changed) history->PushMatrixUndoStep(false);
}

void LfoDisplay::PressCustom(ui::Point pos) {
  BeginShapeEdit();
  const LfoPlot plot = Plot();
  if (paintMode_) {
    gesture_ = Painting{SnapToLfoGrid(plot.PhaseAt(pos.x), grid_), plot.ValueAt(pos.y)};
    return Edit(pos);
  }
  if (const int node = NodeAt(pos); node >= 0) {
    gesture_ = DraggingNode{node};
  } else if (const int segment = SegmentAt(pos); segment >= 0) {
    gesture_ = Bending{segment, pos.y, nodes_[static_cast<size_t>(segment)].bend};
  } else if (const int added = AddLfoNode(nodes_, SnapToLfoGrid(plot.PhaseAt(pos.x), grid_), plot.ValueAt(pos.y));
             added >= 0) {
    gesture_ = DraggingNode{added};
    PublishNodes();
  } else {
    shapeEdit_.reset();  // the list is full: the drag sets the depth, which is an edit of its own
    BeginDepthDrag();
  }
  SetDirty();
}

void LfoDisplay::PressStep(ui::Point pos) {
  BeginShapeEdit();
  const LfoPlot plot = Plot();
  kvnode::StepSeq& steps = user_.steps;
  if (StepButton(-1).Contains(pos)) return SetStepCount(steps.Count() - 1);
  if (StepButton(+1).Contains(pos)) return SetStepCount(steps.Count() + 1);
  if (StepCountBox().Contains(pos)) {
    gesture_ = DraggingCount{pos.y, steps.Count()};
    return SetDirty();
  }
  if (!plot.area.Contains(pos)) return;
  const int count = steps.Count();
  const int step = std::min(static_cast<int>(plot.PhaseAt(pos.x) * static_cast<float>(count)), count - 1);
  if (pos.y >= GateRowTop()) {
    uint8_t& gate = steps.gate[static_cast<size_t>(step)];
    gate = gate ? 0 : 1;
    PublishSteps();
    return;
  }
  gesture_ = Stepping{};
  Edit(pos);
}

void LfoDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  if (const auto* panning = std::get_if<Panning>(&gesture_)) {
    const LfoView from{view_.zoom, panning->startPan};
    view_ = from.PannedBy(-(event.pos.x - panning->startX) / std::max(Plot().area.Width(), 1.0f) * view_.Span());
    SetDirty();
  } else if (std::holds_alternative<SlidingGrid>(gesture_)) {
    SetGridFromX(event.pos.x);
  } else if (std::holds_alternative<DraggingDepth>(gesture_)) {
    DragDepth(event.delta.y);
  } else if (const auto* counting = std::get_if<DraggingCount>(&gesture_)) {
    constexpr float kPixelsPerStep = 6;
    SetStepCount(counting->startCount +
                 static_cast<int>(std::lround((counting->startY - event.pos.y) / kPixelsPerStep)));
  } else if (!std::holds_alternative<Idle>(gesture_)) {
    Edit(event.pos);
  }
}

void LfoDisplay::OnMouseUp(const ui::MouseEvent&) {
  if (std::holds_alternative<DraggingDepth>(gesture_))
    if (ParamEdits* params = Context().Links().params) params->End(kLfoIds.depth[lfo_]);
  if (std::holds_alternative<Painting>(gesture_)) {
    // The nodes follow a painted stroke once it ends.
    nodes_ = FitNodesToCurve(user_.table);
    if (ShapeEdits* shapes = Context().Links().shapes) shapes->SetLfoShapeNodes(lfo_, nodes_);
  }
  EndShapeEdit();
  // What a gesture lights up goes out with it.
  if (!std::holds_alternative<Idle>(std::exchange(gesture_, Idle{}))) SetDirty();
}

void LfoDisplay::OnMouseOver(const ui::MouseEvent& event) {
  const bool entered = !std::exchange(pointerInside_, true);
  const int node = Shown() == LfoShape::UserTable ? NodeAt(event.pos) : -1;
  if (std::exchange(hovered_, node) != node || (entered && Shown() == LfoShape::UserTable)) SetDirty();
}

void LfoDisplay::OnMouseOut() {
  pointerInside_ = false;
  hovered_ = -1;
  SetDirty();
}

void LfoDisplay::Edit(ui::Point pos) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  const LfoPlot plot = Plot();
  const float phase = plot.PhaseAt(pos.x), value = plot.ValueAt(pos.y);
  if (auto* painting = std::get_if<Painting>(&gesture_)) {
    const float snapped = SnapToLfoGrid(phase, grid_);
    PaintTable(user_.table, painting->phase, painting->value, snapped, value);
    *painting = {snapped, value};
    shapes->PublishUserShape(lfo_, user_.table);
  } else if (const auto* dragging = std::get_if<DraggingNode>(&gesture_)) {
    MoveLfoNode(nodes_, dragging->index, phase, value, grid_);
    PublishNodes();
  } else if (const auto* bending = std::get_if<Bending>(&gesture_)) {
    const float travel = (bending->startY - pos.y) / std::max(plot.area.Height() / 2, 1.0f);
    nodes_[static_cast<size_t>(bending->node)].bend = DraggedBend(bending->startBend, travel);
    PublishNodes();
  } else {
    const int count = user_.steps.Count();
    const int step = std::min(static_cast<int>(phase * static_cast<float>(count)), count - 1);
    if (user_.steps.value[static_cast<size_t>(step)] == value) return;
    user_.steps.value[static_cast<size_t>(step)] = value;
    shapes->SetLfoStepSeq(lfo_, user_.steps);
  }
  SetDirty();
}

bool LfoDisplay::ToCustom() {
  if (!Context().Links().params) return false;
  InstallCurve(ShownCurve());
  return true;
}

void LfoDisplay::InstallCurve(const LfoTable& curve) {
  ParamEdits* params = Context().Links().params;
  UndoHistory* history = Context().Links().history;
  {
    // The new curve and the switch to it are one undo step, recorded once both are made.
    const auto batch = history ? std::optional(history->Suppress()) : std::nullopt;
    PublishCurve(curve);
    if (params && Shown() != LfoShape::UserTable) params->SetPlain(kLfoIds.shape[lfo_], kCustomMenu);
  }
  if (history) history->PushMatrixUndoStep(false);
}

void LfoDisplay::PublishNodes() {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  RenderNodesToCurve(nodes_, user_.table);
  // The table first: it clears the breakpoints, which the nodes then replace.
  shapes->PublishUserShape(lfo_, user_.table);
  shapes->SetLfoShapeNodes(lfo_, nodes_);
  SetDirty();
}

void LfoDisplay::PublishCurve(const LfoTable& curve) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  user_.table = curve;
  nodes_ = FitNodesToCurve(curve);
  shapes->PublishUserShape(lfo_, user_.table);
  shapes->SetLfoShapeNodes(lfo_, nodes_);
  SetDirty();
}

void LfoDisplay::PublishSteps() {
  if (ShapeEdits* shapes = Context().Links().shapes) shapes->SetLfoStepSeq(lfo_, user_.steps);
  ReadPlugin();
  SetDirty();
}

void LfoDisplay::SetStepCount(int count) {
  const int next = std::clamp(count, kMinSteps, kvnode::StepSeq::kMaxSteps);
  if (next == user_.steps.steps) return;
  user_.steps.steps = next;
  PublishSteps();
}

LfoTable LfoDisplay::ShownCurve() const {
  // What the display shows, whatever the shape: a fixed wave or the picture of a random one is sampled, a drawn or
  // stepped one is its table.
  if (ShowsTable(Shown())) return user_.table;
  const int menu = ShapeMenu();
  LfoTable curve{};
  for (int i = 0; i < kLfoTableSize; ++i)
    curve[static_cast<size_t>(i)] = LfoPictureValue(menu, static_cast<float>(i) / (kLfoTableSize - 1), user_, false);
  return curve;
}

std::vector<float> LfoDisplay::DrawnCurve() const {
  const int menu = ShapeMenu();
  const std::vector<float>& cycle = SmoothedCycle(menu);
  const bool unipolar = Plot().unipolar;
  std::vector<float> values;
  values.reserve(kPoints + 1);
  for (int i = 0; i <= kPoints; ++i) {
    const float phase = view_.pan + static_cast<float>(i) / kPoints * view_.Span();
    const float value = cycle.empty() ? LfoPictureValue(menu, phase, user_, unipolar) : ReadCycle(cycle, phase);
    values.push_back(std::clamp(value, -1.0f, 1.0f));
  }
  return values;
}

int LfoDisplay::ShapeMenu() const {
  const ParamEdits* params = Context().Links().params;
  return params ? params->Index(kLfoIds.shape[lfo_]) : 0;
}

const std::vector<float>& LfoDisplay::SmoothedCycle(int menu) const {
  const LfoSmoothing smoothing = LfoSmoothingNow(Context(), lfo_);
  if (!smoothing.Smooths()) {
    cycle_.values.clear();
    return cycle_.values;
  }
  // Sampled again only when what it is drawn from changed; only a drawn shape reads the table.
  const bool drawn = Shown() == LfoShape::UserTable;
  if (!cycle_.values.empty() && cycle_.menu == menu && cycle_.smoothing == smoothing &&
      (!drawn || cycle_.table == user_.table))
    return cycle_.values;
  cycle_ = {menu, smoothing, drawn ? user_.table : LfoTable{}, std::vector<float>(kSmoothedPoints)};
  SampleLfoCycle(cycle_.values, menu, user_, false, smoothing.smooth, smoothing.rate);
  return cycle_.values;
}

void LfoDisplay::OpenShapeMenu(ui::Point pos) {
  ParamEdits* params = Context().Links().params;
  if (!params) return;
  ui::Menu menu;
  const int current = params->Index(kLfoIds.shape[lfo_]);
  for (int i = 0; i < kShapeCount; ++i)
    menu.Add(kShapeNames[i],
             [this, i] {
               if (ParamEdits* p = Context().Links().params) p->SetPlain(kLfoIds.shape[lfo_], i);
             })
        .Checked(i == current);
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::OpenNodeMenu(ui::Point pos, int node) {
  ui::Menu menu;
  constexpr struct {
    const char* text;
    kvlfo::SegmentType type;
  } kTypes[] = {{"Smooth", kvlfo::SegmentType::Smooth},
                {"Linear", kvlfo::SegmentType::Linear},
                {"Hold", kvlfo::SegmentType::Hold}};
  for (const auto& t : kTypes)
    menu.Add(t.text,
             [this, node, type = t.type] {
               if (node >= static_cast<int>(nodes_.size())) return;
               nodes_[static_cast<size_t>(node)].type = type;
               PublishNodes();
             })
        .Checked(nodes_[static_cast<size_t>(node)].type == t.type);
  if (nodes_.size() > 2) {
    menu.AddSeparator();
    menu.Add("Delete Node", [this, node] {
      if (DeleteLfoNode(nodes_, node)) PublishNodes();
    });
  }
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::OpenToolsMenu(ui::Point pos) {
  const LfoShape shown = Shown();
  const bool editable = shown != LfoShape::SampleAndHold && shown != LfoShape::SmoothRandom;
  ui::Menu menu;
  const auto tool = [this](std::function<void(LfoTable&)> change) {
    return [this, change = std::move(change)] {
      LfoTable curve = ShownCurve();
      change(curve);
      InstallCurve(curve);
    };
  };
  if (editable) {
    menu.Add("Smooth Curve", tool(&SmoothCurve));
    menu.Add("Normalize", tool(&NormalizeCurve));
    menu.Add("Invert", tool(&InvertCurve));
  }
  menu.Add("Reset Zoom", [this] {
    view_ = {};
    SetDirty();
  });
  menu.AddSeparator();
  menu.Add(paintMode_ ? "Paint Mode  [ON]" : "Paint Mode  [off]", [this] {
    paintMode_ = !paintMode_;
    SetDirty();
  });
  menu.Add(grid_ > 0 ? "Grid Snap  [" + std::to_string(grid_) + " steps]" : std::string("Grid Snap  [off]"), [this] {
    gridOpen_ = true;
    SetDirty();
  });
  if (editable) {
    // Both follow the grid while there is one.
    const int repeats = grid_ > 0 ? grid_ : kRepeatCount, steps = grid_ > 0 ? grid_ : kQuantizeCount;
    menu.Add("Repeat as Pattern  [x" + std::to_string(repeats) + "]",
             tool([repeats](LfoTable& c) { RepeatCurve(c, repeats); }));
    menu.Add("Quantize to Steps  [x" + std::to_string(steps) + "]",
             tool([steps](LfoTable& c) { QuantizeCurve(c, steps); }));
  }
  AddPolarityItem(menu);
  menu.AddSeparator();
  menu.Add("Randomize Shape", [this] {
    // The seed follows the view and the node count, so repeating the command gives the same shape until either
    // changes.
    LfoTable curve{};
    const auto panned = static_cast<uint32_t>(static_cast<int32_t>(view_.pan * kRandomSeedPerPan));
    RandomizeCurve(curve, panned + kRandomSeedBase - static_cast<uint32_t>(nodes_.size()) * kRandomSeedStep);
    InstallCurve(curve);
  });
  menu.Add("Copy Shape", [this] { ShapeClipboard() = ShownCurve(); });
  if (ShapeClipboard())
    menu.Add("Paste Shape", [this] {
      if (ShapeClipboard()) InstallCurve(*ShapeClipboard());
    });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void LfoDisplay::AddPolarityItem(ui::Menu& menu) {
  const ParamEdits* params = Context().Links().params;
  if (!params) return;
  const ParamId polarity = kLfoIds.polarity[lfo_];
  menu.Add(params->IsOn(polarity) ? "Polarity  [Unipolar]" : "Polarity  [Bipolar]", [this, polarity] {
    if (ParamEdits* p = Context().Links().params) p->SetPlain(polarity, p->IsOn(polarity) ? 0 : 1);
  });
}

void LfoDisplay::OpenStepMenu(ui::Point pos, int step) {
  ui::Menu menu;
  const auto edit = [this](std::function<void(kvnode::StepSeq&)> change) {
    return [this, change = std::move(change)] {
      change(user_.steps);
      PublishSteps();
    };
  };
  const size_t c = static_cast<size_t>(std::clamp(step, 0, kvnode::StepSeq::kMaxSteps - 1));
  menu.Add("Glide (toggle)", edit([c](kvnode::StepSeq& s) { s.glide[c] = s.glide[c] ? 0 : 1; }));
  for (uint8_t r = 1; r <= kvnode::StepSeq::kMaxRatchet; ++r)
    menu.Add("Ratchet x" + std::to_string(r), edit([c, r](kvnode::StepSeq& s) { s.ratchet[c] = r; }));
  menu.AddSeparator();
  for (int count : {8, 16, 32})
    menu.Add("Steps: " + std::to_string(count), edit([count](kvnode::StepSeq& s) { s.steps = count; }));
  menu.AddSeparator();
  menu.Add("Clear", edit([](kvnode::StepSeq& s) {
             const int32_t count = s.steps;
             s = kvnode::StepSeq{};
             s.steps = count;
           }));
  menu.Add("Randomize", edit([this](kvnode::StepSeq& s) {
             for (int k = 0; k < s.Count(); ++k)
               s.value[static_cast<size_t>(k)] = static_cast<float>(XorShift(randomState_) % 65536u) / 32768.0f - 1;
           }));
  menu.AddSeparator();
  AddPolarityItem(menu);
  ui::ShowMenu(*this, std::move(menu), pos);
}

ui::Cursor LfoDisplay::CursorAt(ui::Point pos) const {
  if (gridOpen_) return ui::Cursor::Arrow;
  if (DepthZone().Contains(pos)) return ui::Cursor::UpDown;
  const LfoShape shown = Shown();
  if (shown != LfoShape::SampleAndHold && shown != LfoShape::SmoothRandom) return ui::Cursor::Crosshair;
  return Plot().area.Contains(pos) ? ui::Cursor::UpDown : ui::Cursor::Arrow;
}

void LfoDisplay::DrawStepHeader(ui::Canvas& canvas, float activity) const {
  const ui::Rect r = Bounds();
  const ui::Color text = ui::Rgb(180, 240, 220).Faded(activity), edge = ui::Argb(170, 90, 110, 145).Faded(activity);
  canvas.Text("STEPS", {r.left + 62, r.top + 2, r.left + 96, r.top + 15},
              {.size = 9, .color = ui::Argb(200, 150, 175, 200).Faded(activity), .align = ui::Align::Left});
  for (int direction : {-1, +1}) {
    const ui::Rect b = StepButton(direction);
    canvas.FillRoundRect(b, 3, ui::Rgb(26, 32, 48).Faded(activity));
    canvas.StrokeRoundRect(b, 3, edge, 1);
    const ui::Point c = b.Centre();
    canvas.Line({c.x - 3.5f, c.y}, {c.x + 3.5f, c.y}, text, 1.4f);
    if (direction > 0) canvas.Line({c.x, c.y - 3.5f}, {c.x, c.y + 3.5f}, text, 1.4f);
  }
  const ui::Rect box = StepCountBox();
  canvas.FillRoundRect(box, 3, ui::Rgb(12, 16, 26).Faded(activity));
  canvas.StrokeRoundRect(box, 3, std::holds_alternative<DraggingCount>(gesture_) ? text : edge, 1);
  canvas.Text(std::to_string(user_.steps.Count()), box, {.size = 10, .color = text, .align = ui::Align::Centre});
}

void LfoDisplay::DrawNodes(ui::Canvas& canvas) const {
  if (!ShowsNodes()) return;
  const int dragged = std::holds_alternative<DraggingNode>(gesture_) ? std::get<DraggingNode>(gesture_).index : -1;
  const int bent = std::holds_alternative<Bending>(gesture_) ? std::get<Bending>(gesture_).node : -1;
  for (int i = 1; i < static_cast<int>(nodes_.size()); ++i) {
    if (!NodeShown(i - 1) && !NodeShown(i)) continue;
    const bool curved = std::abs(nodes_[static_cast<size_t>(i)].bend) > 0.001f;
    canvas.FillCircle(SegmentHandle(i), i == bent ? 2.4f : 1.5f,
                      i == bent ? ui::Argb(235, 255, 110, 220)
                      : curved  ? ui::Argb(220, 130, 225, 240)
                                : ui::Argb(150, 110, 190, 150));
  }
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    if (!NodeShown(i)) continue;
    const bool hovered = i == hovered_ && dragged < 0;
    const float radius = i == dragged ? 2.6f : hovered ? 2.2f : 1.7f;
    const ui::Point p = NodePoint(i);
    if (i == dragged) canvas.FillCircle(p, radius + 5.6f, ui::Argb(80, 255, 200, 110));
    canvas.FillCircle(p, radius + 1.6f,
                      i == dragged ? ui::Argb(220, 255, 200, 110)
                      : hovered    ? ui::Argb(110, 255, 200, 110)
                                   : ui::Argb(110, 120, 200, 255));
    canvas.FillCircle(p, radius + 0.5f, ui::Rgb(10, 12, 18));
    canvas.FillCircle(p, radius, ui::Rgb(150, 220, 255));
  }
  if (dragged >= 0 && dragged < static_cast<int>(nodes_.size())) DrawValueBox(canvas, dragged);
}

void LfoDisplay::DrawValueBox(ui::Canvas& canvas, int node) const {
  constexpr float kWidth = 78, kHeight = 14, kAbove = 36, kBelow = 14;
  const ui::Rect& a = Plot().area;
  const ui::Point p = NodePoint(node);
  const float left = std::min(std::max(a.left, p.x - kWidth / 2), a.right - kWidth);
  const float top = p.y - kAbove < a.top ? p.y + kBelow : p.y - kAbove;
  const ui::Rect box{left, top, left + kWidth, top + kHeight};
  canvas.FillRoundRect(box, 4, ui::Argb(220, 12, 14, 22));
  canvas.StrokeRoundRect(box, 4, ui::Argb(220, 255, 200, 110), 1);
  const kvlfo::Node& n = nodes_[static_cast<size_t>(node)];
  char text[32];
  std::snprintf(text, sizeof text, "%.2f \u00b7 %+.2f", static_cast<double>(n.x), static_cast<double>(n.y));
  canvas.Text(text, box, {.size = 10, .color = ui::Argb(255, 240, 240, 250)});
}

void LfoDisplay::DrawGuides(ui::Canvas& canvas) const {
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  // The lines that nodes and painting snap to are the strong ones.
  for (const LfoGridLine& line : LfoGridLines(grid_)) {
    if (!view_.Shows(line.phase)) continue;
    const float x = plot.X(line.phase);
    canvas.Line({x, a.top}, {x, a.bottom}, line.strong ? ui::Argb(150, 107, 120, 143) : ui::Argb(110, 90, 100, 120),
                line.strong ? 1.0f : 0.6f);
  }
  const ui::Color guide = ui::Argb(110, 97, 107, 128);
  for (const auto& [value, width] : {std::pair{1.0f, 0.7f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-1.0f, 0.7f}})
    canvas.Line({a.left, plot.LevelY(value)}, {a.right, plot.LevelY(value)}, guide, width);
  // The line the shape swings about is the strong one.
  const ui::Color strong = ui::Argb(190, 140, 158, 184);
  if (plot.unipolar)
    canvas.Line({a.left, plot.LevelY(0)}, {a.right, plot.LevelY(0)}, ui::Argb(110, 97, 107, 128), 0.6f);
  canvas.Line({a.left, plot.BaselineY()}, {a.right, plot.BaselineY()}, strong, 1.1f);
}

void LfoDisplay::DrawSteps(ui::Canvas& canvas, float activity) const {
  const ui::Color step = ui::Rgb(255, 170, 90);
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  const int count = user_.steps.Count();
  const float w = a.Width() * view_.zoom / static_cast<float>(count);
  const float gateTop = GateRowTop();
  for (int s = 0; s < count; ++s) {
    const float start = static_cast<float>(s) / static_cast<float>(count);
    if (start > view_.pan + view_.Span() + 1e-4f || start + 1.0f / static_cast<float>(count) < view_.pan - 1e-4f)
      continue;
    const float v = user_.steps.value[static_cast<size_t>(s)];
    const float x = plot.X(start);
    const float base = plot.BaselineY();
    const float y = plot.Y(std::clamp(v, -1.0f, 1.0f));
    const ui::Rect bar{x + 1, std::min(y, base), x + w - 1, std::max(y, base)};
    const bool gated = user_.steps.gate[static_cast<size_t>(s)] != 0;
    canvas.FillRect(bar, step.WithAlpha(gated ? 150 : 40).Faded(activity));
    canvas.Line({x + 1, y}, {x + w - 1, y}, step.WithAlpha(gated ? 210 : 70).Faded(activity), 1.6f);
    canvas.Line({x, a.top}, {x, a.bottom}, ui::Argb(95, 120, 150, 60).Faded(activity), 0.6f);
    const ui::Rect cell{x + 2, a.bottom - 11, x + w - 2, a.bottom - 3};
    if (gated)
      canvas.FillRoundRect(cell, 1.5f, step.WithAlpha(170).Faded(activity));
    else {
      canvas.StrokeRoundRect(cell, 1.5f, step.WithAlpha(90).Faded(activity), 1);
      canvas.Line({x + 2, a.bottom - 16}, {x + w - 2, a.top + 2}, ui::Argb(120, 200, 90, 90).Faded(activity), 1);
    }
    if (user_.steps.glide[static_cast<size_t>(s)]) {
      const float before = user_.steps.value[static_cast<size_t>((s + count - 1) % count)];
      canvas.Line({x + 1, plot.Y(before)}, {x + w - 1, y}, step.WithAlpha(120).Faded(activity), 1.1f);
    }
    const int ratchet = std::clamp<int>(user_.steps.ratchet[static_cast<size_t>(s)], 1, 4);
    for (int k = 1; k < ratchet; ++k) {
      const float tx = x + static_cast<float>(k) * w / static_cast<float>(ratchet);
      canvas.Line({tx, a.top + 2}, {tx, a.top + 8}, step.WithAlpha(150).Faded(activity), 1);
    }
  }
  canvas.Line({a.left, gateTop}, {a.right, gateTop}, ui::Argb(110, 120, 120, 140).Faded(activity), 0.8f);
}

void LfoDisplay::DrawCurve(ui::Canvas& canvas, const std::vector<ui::Point>& points, float activity) const {
  const LfoPlot plot = Plot();
  const ui::Color main = Skin(SkinRole::Curve, ui::Rgb(255, 170, 90));
  const CurveColours colours{main, ui::Rgb(162, 150, 140), ui::Rgb(245, 238, 230)};
  if (!playhead_ || !view_.Shows(*playhead_, 0)) {
    FillUnderCurve(canvas, points, plot.area, colours.b, 70);
    // An LFO that modulates nothing, or stands still, is drawn faint.
    canvas.Polyline(points, main.WithAlpha(90).Faded(activity), ui::Pen::Round(5));
    canvas.Polyline(points, colours.c.Faded(activity), ui::Pen::Round(1.8f));
    return;
  }
  // The part already played this cycle is lit, the rest waits in the companion colour; the dot rides the curve.
  const float x = plot.X(*playhead_);
  const float across = (*playhead_ - view_.pan) / view_.Span();
  const size_t index =
      std::min(points.size() - 1, static_cast<size_t>(std::lround(across * static_cast<float>(points.size() - 1))));
  // The delay's fade grows the output from where it rests.
  const float base = plot.BaselineY();
  const ui::Point dot{x, base + (points[index].y - base) * playGain_};
  const auto [played, rest] = SplitAt(points, {x, points[index].y});
  FillUnderCurve(canvas, played, plot.area, main, 150);
  FillUnderCurve(canvas, rest, plot.area, colours.b, 90);
  StrokePlayed(canvas, played, rest, colours);
  canvas.FillCircle(dot, 8, main.WithAlpha(45));
  canvas.FillCircle(dot, 5.2f, main.WithAlpha(110));
  canvas.FillCircle(dot, 4.2f, ui::Argb(220, 8, 10, 16));
  canvas.FillCircle(dot, 2.8f, ui::Rgb(150, 220, 255));
}

void LfoDisplay::DrawGridSlider(ui::Canvas& canvas) const {
  const ui::Rect track = LfoGridTrack(Bounds());
  canvas.FillRoundRect({track.left - 8, track.top - 20, track.right + 8, track.bottom + 8}, 6,
                       ui::Argb(210, 14, 16, 22));
  const std::string title = grid_ > 0 ? "Grid: " + std::to_string(grid_) + " steps" : std::string("Grid: off");
  canvas.Text(title, {track.left, track.top - 16, track.right, track.top - 2},
              {.size = 10, .color = ui::Argb(220, 175, 178, 188), .align = ui::Align::Left});
  canvas.FillRoundRect(track, 4, ui::Rgb(36, 36, 36));
  canvas.StrokeRoundRect(track, 4, ui::Argb(150, 112, 112, 112), 1);
  const float knob = track.left + 2 + (track.Width() - 4) * LfoGridFill(grid_);
  if (knob - (track.left + 2) > 1) {
    const ui::Rect filled{track.left + 2, track.top + 2, knob, track.bottom - 2};
    canvas.FillRoundRect(filled.Inset(-2), 5, ui::Argb(36, 110, 190, 240));
    canvas.FillRoundRect(filled, 3, ui::Rgb(40, 95, 130));
  }
  const ui::Point centre{knob, (track.top + track.bottom) / 2};
  canvas.FillCircle(centre, 6.2f, ui::Argb(220, 8, 10, 16));
  canvas.FillCircle(centre, 4.4f, ui::Rgb(150, 220, 255));
}

void LfoDisplay::DrawFooter(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr float kHelpSize = 9, kRoomForDepth = 64;
  if (const std::string help = HelpLine(); ui::TextWidth(help, kHelpSize) <= r.Width() - kRoomForDepth)
    canvas.Text(help, {r.left + 6, r.bottom - 12, r.right, r.bottom - 2},
                {.size = kHelpSize,
                 .color = ui::Argb(120, 255, 200, 100),
                 .align = ui::Align::Left,
                 .valign = ui::VAlign::Bottom});
  char depth[16];
  std::snprintf(depth, sizeof depth, "D:%.0f%%", static_cast<double>(ShownDepth()) * 100);
  const bool held = std::holds_alternative<DraggingDepth>(gesture_);
  canvas.Text(depth, {r.left, r.bottom - 14, r.right - 6, r.bottom - 2},
              {.size = 11,
               .color = held ? ui::Rgb(240, 250, 245) : ui::Argb(180, 180, 240, 220),
               .align = ui::Align::Right,
               .valign = ui::VAlign::Bottom});
}

void LfoDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, kCorner, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  backdrop_.Draw(canvas, {r.left, r.top + kHeaderHeight, r.right, r.bottom}, 1, false,
                 {Pal(Col::Display10), Pal(Col::Display11), Pal(Col::Accent0)}, kCorner);
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  const float activity = Activity();
  {
    const auto clip = canvas.Clip({a.left, a.top, a.right, a.bottom + 1});
    DrawGuides(canvas);
  }
  // The source swings as far as the LFO's own curve does at its depth, and a little at the least.
  DrawLfoSourcePicture(canvas, Context(), picture_, a.left, a.right, plot.LevelY(0),
                       a.Height() / 2 * std::max(plot.depth, kLeastDepth));
  canvas.Text("LFO " + std::to_string(lfo_ + 1), {r.left + 6, r.top + 1, r.right - 140, r.top + kHeaderHeight},
              {.size = 13,
               .color = ui::Rgb(180, 240, 220).Faded(activity),
               .align = ui::Align::Left,
               .valign = ui::VAlign::Top});
  const LfoShape shown = Shown();
  std::vector<ui::Point> points;
  if (shown != LfoShape::StepSequence) {
    const std::vector<float> values = DrawnCurve();
    for (size_t i = 0; i < values.size(); ++i) {
      const float phase = plot.PhaseAcross(static_cast<float>(i) / kPoints);
      points.push_back({plot.X(phase), plot.Y(values[i])});
    }
  }
  if (shown == LfoShape::StepSequence) DrawStepHeader(canvas, activity);
  {
    // A zoomed view cuts the shape at the plot's sides; nodes and the playhead's dot may reach a little beyond.
    const auto clip = canvas.Clip({a.left - kPlotSide, a.top - 4, a.right + kPlotSide, a.bottom + 4});
    {
      const float side = view_.IsZoomed() ? 0 : kPlotSide;
      const auto cut = canvas.Clip({a.left - side, a.top - 4, a.right + side, a.bottom + 4});
      if (shown == LfoShape::StepSequence) DrawSteps(canvas, activity);
      if (!points.empty()) DrawCurve(canvas, points, activity);
    }
    if (shown == LfoShape::UserTable && !paintMode_) DrawNodes(canvas);
  }
  DrawFooter(canvas);
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
  if (gridOpen_) DrawGridSlider(canvas);
}

}  // namespace editor
