#include "editor/modsources/env_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/links/param_edits.h"
#include "editor/modsources/env_curve_source.h"
#include "editor/shell/mod_source_style.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/presets/env_shape_file.h"
#include "model/engine_readouts.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/route_queries.h"
#include "plugin/session/shape_edits.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

using Node = EnvelopeGeometry::Node;
using LoopHandle = MultiPointPlot::LoopHandle;

constexpr int kMultiPointMode = 1;
constexpr int kPlayheadFrameMs = 33;
constexpr float kShapeWheelPixels = 26;
constexpr float kPanZoomFrom = 1.01f;
constexpr int kSegmentPieces = 32;

/// The three shades of the curve: the main colour, a darker companion and the bright line.
struct CurveColours {
  ui::Color a, b, c;
};

ui::TextStyle Label(float size, ui::Color color) { return {.size = size, .color = color}; }

const char* LetterOf(EnvStageLabel label) {
  constexpr const char* kLetters[] = {"", "A", "D", "S", "R"};
  return kLetters[static_cast<int>(label)];
}

ui::Color LetterColour(EnvStageLabel label) {
  switch (label) {
    case EnvStageLabel::A: return ui::Rgb(100, 200, 255);
    case EnvStageLabel::D: return ui::Rgb(240, 200, 100);
    case EnvStageLabel::S: return ui::Rgb(110, 230, 230);
    default: return ui::Rgb(240, 130, 130);
  }
}

/// The drawn path from the first node, each segment in straight pieces along its curve, or as a step where it ends
/// at an S node.
std::vector<ui::Point> CurvePath(const MultiPointPlot& plot, const EnvNodeList& list) {
  std::vector<ui::Point> path;
  const auto& nodes = list.Nodes();
  if (nodes.empty()) return path;
  path.push_back(plot.NodeToScreen(nodes[0]));
  for (size_t i = 1; i < nodes.size(); ++i) {
    const ui::Point from = plot.NodeToScreen(nodes[i - 1]), to = plot.NodeToScreen(nodes[i]);
    if (nodes[i].label == EnvStageLabel::S) {
      path.push_back({to.x, from.y});
      path.push_back(to);
      continue;
    }
    for (int k = 1; k <= kSegmentPieces; ++k) {
      const float u = static_cast<float>(k) / kSegmentPieces;
      path.push_back({from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * EnvSegmentCurve(u, nodes[i].curve)});
    }
  }
  return path;
}

/// The path's points up to `x`, and those from it on, with the point at `x` in both.
std::pair<std::vector<ui::Point>, std::vector<ui::Point>> SplitAt(const std::vector<ui::Point>& path, ui::Point at) {
  std::vector<ui::Point> played, rest;
  for (const ui::Point& p : path) (p.x <= at.x ? played : rest).push_back(p);
  played.push_back(at);
  rest.insert(rest.begin(), at);
  return {played, rest};
}

void FillUnder(ui::Canvas& canvas, const std::vector<ui::Point>& points, const ui::Rect& area, ui::Color colour,
               int alpha) {
  if (points.size() < 2) return;
  ui::Path fill;
  fill.MoveTo({points.front().x, area.bottom}).LinesTo(points).LineTo({points.back().x, area.bottom}).Close();
  canvas.Fill(fill, ui::Paint::Vertical(area, colour.WithAlpha(alpha), colour.WithAlpha(0)));
}

/// The value of the binding that a node's horizontal place sets, and the column it lies in.
struct NodeColumn {
  EnvelopeBinding::Value value;
  int column;
};

NodeColumn ColumnOf(Node node) {
  switch (node) {
    case Node::Delay: return {EnvelopeBinding::Delay, 0};
    case Node::Attack: return {EnvelopeBinding::Attack, 1};
    case Node::Hold: return {EnvelopeBinding::Hold, 2};
    case Node::Decay: return {EnvelopeBinding::Decay, 3};
    default: return {EnvelopeBinding::Release, 5};
  }
}

}  // namespace

EnvelopeBinding EnvelopeBinding::Of(int e) {
  const auto& ids = kEnvIds;
  return {{ids.delay[e], ids.attack[e], ids.hold[e], ids.decay[e], ids.sustain[e], ids.release[e]}};
}

std::array<ui::Point, 7> EnvelopeGeometry::Corners() const {
  const float w = Column();
  const float bottom = LevelY(0), top = LevelY(1), sustain = LevelY(values[EnvelopeBinding::Sustain]);
  const auto span = [&](EnvelopeBinding::Value v) { return static_cast<float>(values[v]) * w; };
  std::array<ui::Point, 7> p;
  p[0] = {area.left, bottom};
  p[1] = {p[0].x + span(EnvelopeBinding::Delay), bottom};
  p[2] = {p[1].x + span(EnvelopeBinding::Attack), top};
  p[3] = {p[2].x + span(EnvelopeBinding::Hold), top};
  p[4] = {p[3].x + span(EnvelopeBinding::Decay), sustain};
  p[5] = {std::max(p[4].x, area.left + 4 * w) + w, sustain};
  p[6] = {p[5].x + span(EnvelopeBinding::Release), bottom};
  return p;
}

EnvelopeGeometry::Node EnvelopeGeometry::NodeAt(ui::Point pos, float reach) const {
  const auto c = Corners();
  // Where two corners meet, the first of these wins: the peak moves the attack before a hold of no length.
  constexpr std::pair<int, Node> kNodes[] = {
      {6, Node::Release}, {4, Node::Decay}, {2, Node::Attack}, {3, Node::Hold}, {1, Node::Delay}};
  Node best = Node::None;
  float nearest = reach * reach;
  for (const auto& [corner, node] : kNodes) {
    const float dx = pos.x - c[corner].x, dy = pos.y - c[corner].y;
    if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, best = node;
  }
  return best;
}

double EnvelopeGeometry::TimeAt(Node node, float x) const {
  const auto c = Corners();
  const auto [value, column] = ColumnOf(node);
  // A stage starts where the one before it ends: its own corner's left neighbour.
  const float start = node == Node::Release ? c[5].x : c[static_cast<size_t>(column)].x;
  return std::clamp(static_cast<double>((x - start) / Column()), 0.0, 1.0);
}

double EnvelopeGeometry::SustainAt(float y) const {
  return std::clamp(static_cast<double>((area.bottom - y) / area.Height()), 0.0, 1.0);
}

EnvelopeEditor::EnvelopeEditor(EditorContext& context, const ui::Rect& bounds, int envelope)
    : Widget(context, bounds), envelope_(envelope) {
  const EnvelopeBinding binding = EnvelopeBinding::Of(envelope);
  for (int v = 0; v < EnvelopeBinding::kValueCount; ++v) Bind(binding.ids[static_cast<size_t>(v)], v);
  Bind(kEnvIds.mode[static_cast<size_t>(envelope)], EnvelopeBinding::kValueCount);
  if (const ShapeEdits* shapes = Context().Links().shapes) nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope));
}

bool EnvelopeEditor::IsMultiPoint() const {
  const ParamEdits* params = Context().Links().params;
  return params && Context().Links().shapes &&
         params->Index(kEnvIds.mode[static_cast<size_t>(envelope_)]) == kMultiPointMode;
}

EnvelopeGeometry EnvelopeEditor::Geometry() const {
  const ui::Rect r = Bounds();
  EnvelopeGeometry g{{r.left + 8, r.top + 16, r.right - 8, r.bottom - 8}};
  for (int v = 0; v < EnvelopeBinding::kValueCount; ++v) g.values[static_cast<size_t>(v)] = Value(v);
  return g;
}

MultiPointPlot EnvelopeEditor::Plot() const {
  return {MultiPointPlot::InnerOf(Bounds()), zoom_, scroll_, nodes_.TimeSpan()};
}

void EnvelopeEditor::FollowOverlay() {
  const ModRouteList* routes = Context().Links().routes;
  SourceCurveTables* store = Context().Links().sourceCurves;
  if (!routes || !store) return;
  if (const uint32_t revision = routes->Revision(); revision != routeRevision_) {
    routeRevision_ = revision;
    const auto e = static_cast<size_t>(envelope_);
    const int stages[] = {kEnvIds.attack[e], kEnvIds.decay[e], kEnvIds.sustain[e], kEnvIds.release[e]};
    const std::vector<ModRoute> list = routes->CopyModRoutes();
    const ModSourceId source = FirstModRouteTargeting(list, stages).value_or(ModSourceId::Off);
    const int slot = SourceCurveTables::SlotOf(source);
    // An envelope's own shape is not drawn over itself.
    const ModSourceId shown = slot == SourceCurveTables::EnvelopeSlot(envelope_) ? ModSourceId::Off : source;
    if (std::exchange(overlaySource_, shown) != shown) SetDirty();
  }
  const int slot = SourceCurveTables::SlotOf(overlaySource_);
  if (slot < 0) return;
  if (!SourceCurveTables::IsLfoSlot(slot)) PublishEnvelopeCurve(Context(), slot - SourceCurveTables::kLfoSlots);
  if (std::exchange(overlayChanges_, store->ChangeCount(slot)) != store->ChangeCount(slot)) SetDirty();
}

void EnvelopeEditor::DrawOverlay(ui::Canvas& canvas, const ui::Rect& area, float from, float to) const {
  const SourceCurveTables* store = Context().Links().sourceCurves;
  const int slot = SourceCurveTables::SlotOf(overlaySource_);
  const SourceCurve* curve = store ? store->Find(slot) : nullptr;
  if (!curve) return;
  to = std::max(to, from + 1);
  const bool lfo = SourceCurveTables::IsLfoSlot(slot);
  std::vector<ui::Point> points;
  for (int i = 0; i < kSourceCurvePoints; ++i) {
    const float v = (*curve)[static_cast<size_t>(i)];
    const float level = std::clamp(lfo ? v * 0.5f + 0.5f : v, 0.0f, 1.0f);
    points.push_back(
        {from + static_cast<float>(i) / (kSourceCurvePoints - 1) * (to - from), area.bottom - level * area.Height()});
  }
  const ui::Color colour = mod_style::ModSourceColor(overlaySource_);
  ui::Path fill;
  fill.MoveTo({from, area.bottom}).LinesTo(points).LineTo({to, area.bottom}).Close();
  canvas.Fill(fill, colour.WithAlpha(52));
  canvas.Polyline(points, colour.WithAlpha(225), ui::Pen::Round(2.2f));
}

void EnvelopeEditor::Tick() {
  PublishEnvelopeCurve(Context(), envelope_);
  FollowOverlay();
  if (!IsMultiPoint()) {
    // A mode changed by undo, automation or a preset takes the drawn shape's panel and gestures with it.
    if (panel_.open) panel_.Close(), SetDirty();
    if (!std::holds_alternative<Idle>(gesture_) && !std::holds_alternative<Dragging>(gesture_)) gesture_ = Idle{};
    playhead_.reset();
    return;
  }
  FollowShape();
  FollowPlayhead();
}

void EnvelopeEditor::FollowShape() {
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes || !std::holds_alternative<Idle>(gesture_)) return;
  // Undo, a preset, a shape file or another window may change the shape at any time; the instrument's is shown.
  const MultiPointEnvData now = shapes->EnvelopeShape(envelope_);
  if (now == nodes_.Commit()) return;
  nodes_ = EnvNodeList::Pull(now);
  SetDirty();
}

std::optional<ui::Point> EnvelopeEditor::Playhead() const {
  const EngineReadouts* engine = Context().Links().engine;
  if (!engine || nodes_.Count() < 2) return std::nullopt;
  const EnvDisplayRecord& live = engine->envelopes[static_cast<size_t>(envelope_)];
  const float last = nodes_.Nodes().back().time;
  if (live.stage < 0 || last <= 0.0001f) return std::nullopt;
  const float t = std::clamp(static_cast<float>(live.position), 0.0f, 1.0f) * last;
  const MultiPointPlot plot = Plot();
  const auto& nodes = nodes_.Nodes();
  size_t i = 1;
  while (i < nodes.size() - 1 && t > nodes[i].time) ++i;
  const ui::Point from = plot.NodeToScreen(nodes[i - 1]), to = plot.NodeToScreen(nodes[i]);
  const float u = std::clamp((t - nodes[i - 1].time) / std::max(nodes[i].time - nodes[i - 1].time, 1e-6f), 0.0f, 1.0f);
  const float y =
      nodes[i].label == EnvStageLabel::S ? from.y : from.y + (to.y - from.y) * EnvSegmentCurve(u, nodes[i].curve);
  return ui::Point{from.x + (to.x - from.x) * u, y};
}

void EnvelopeEditor::FollowPlayhead() {
  const std::optional<ui::Point> now = Playhead();
  if (!now) {
    if (playhead_) playhead_.reset(), SetDirty();
    return;
  }
  if (!Context().RedrawDue(*this, kPlayheadFrameMs)) return;
  playhead_ = now;
  trailHead_ = (trailHead_ + 1) % static_cast<int>(trail_.size());
  trail_[static_cast<size_t>(trailHead_)] = *now;
  trailCount_ = std::min(trailCount_ + 1, static_cast<int>(trail_.size()));
  SetDirty();
}

void EnvelopeEditor::Store() {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  const MultiPointEnvData data = nodes_.Commit();
  shapes->StoreEnvelopeShape(envelope_, data);
  const bool adsr = nodes_.AdsrAdded();
  nodes_ = EnvNodeList::Pull(data);
  if (adsr) nodes_.MarkAdsrAdded();
  edited_ = true;
  SetDirty();
}

void EnvelopeEditor::RecordUndo() {
  if (!std::exchange(edited_, false)) return;
  if (ShapeEdits* shapes = Context().Links().shapes) shapes->EnvelopeEdited();
}

void EnvelopeEditor::ApplyCommand(const std::function<void(EnvNodeList&)>& command) {
  if (!IsMultiPoint()) return;
  if (const ShapeEdits* shapes = Context().Links().shapes) {
    const bool adsr = nodes_.AdsrAdded();
    nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope_));
    if (adsr) nodes_.MarkAdsrAdded();
  }
  command(nodes_);
  Store();
  RecordUndo();
}

ui::Rect EnvHeaderButtons::Of(const ui::Rect& b, Button button) {
  constexpr float kWidths[] = {46, 36, 36}, kGap = 3;
  float right = b.right - 4;
  for (int k = kCount - 1; k > button; --k) right -= kWidths[k] + kGap;
  return {right - kWidths[button], b.top + 2, right, b.top + 14};
}

EnvHeaderButtons::Button EnvHeaderButtons::At(const ui::Rect& b, ui::Point pos) {
  for (int k = 0; k < kCount; ++k)
    if (Of(b, static_cast<Button>(k)).Inset(0, -1).Contains(pos)) return static_cast<Button>(k);
  return None;
}

void EnvelopeEditor::PressHeaderButton(EnvHeaderButtons::Button button) {
  switch (button) {
    case EnvHeaderButtons::Shapes: return ShowShapeLibrary();
    case EnvHeaderButtons::Load: return LoadShapeFile();
    case EnvHeaderButtons::Save: return SaveShapeFile();
    default: return;
  }
}

void EnvelopeEditor::LoadShapeFile() {
  if (!Context().Links().shapes) return;
  const Preferences* preferences = Context().Links().preferences;
  ui::ChooseFileToOpen(
      *this,
      {.title = "Load Envelope Shape",
       .folder = preferences ? preferences->GetLibraryFolderPath(preference::kEnvShapes) : std::string(),
       .extensions = {std::string(kEnvShapeExtension)}},
      [this](const std::string& path) {
        ShapeEdits* shapes = Context().Links().shapes;
        if (path.empty() || !shapes) return;
        if (const Outcome loaded = shapes->ReadEnvelopeShapeFile(envelope_, path); !loaded) {
          ui::ShowMessage(*this, "Ostralune", "Unable to load the envelope preset.\n\n" + loaded.GetError().message);
          return;
        }
        nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope_));
        SetDirty();
      });
}

void EnvelopeEditor::SaveShapeFile() {
  if (!Context().Links().shapes) return;
  const Preferences* preferences = Context().Links().preferences;
  ui::ChooseFileToSave(
      *this,
      {.title = "Save Envelope Shape",
       .folder = preferences ? preferences->GetLibraryFolderPath(preference::kEnvShapes) : std::string(),
       .name = "Envelope.kvenv",
       .extensions = {std::string(kEnvShapeExtension)}},
      [this](const std::string& path) {
        const ShapeEdits* shapes = Context().Links().shapes;
        if (path.empty() || !shapes) return;
        if (!shapes->WriteEnvelopeShapeFile(envelope_, path))
          ui::ShowMessage(*this, "Ostralune",
                          "Unable to save the envelope preset.\n\nCheck that the folder is writable and there is free "
                          "disk space.");
      });
}

void EnvelopeEditor::OnMouseDown(const ui::MouseEvent& event) {
  if (panel_.open && IsMultiPoint()) return ShapePanelDown(event.pos);
  if (const auto button = EnvHeaderButtons::At(Bounds(), event.pos); button != EnvHeaderButtons::None) {
    if (event.IsLeft()) PressHeaderButton(button);
    return;
  }
  const ui::Rect inner = MultiPointPlot::InnerOf(Bounds());
  if (event.IsLeft() && event.mods.alt && zoom_ > kPanZoomFrom && inner.Contains(event.pos)) {
    gesture_ = Pan{event.pos.x, scroll_};
    return;
  }
  if (IsMultiPoint()) return MultiPointDown(event);
  if (!event.IsLeft()) return;
  const Node node = Geometry().NodeAt(event.pos, 10);
  if (node == Node::None) return;
  gesture_ = Dragging{node};
  OnMouseDrag(event);
}

void EnvelopeEditor::MultiPointDown(const ui::MouseEvent& event) {
  const MultiPointPlot plot = Plot();
  const bool plain = event.IsLeft() && !event.mods.alt && !event.mods.shift;
  if (plain) {
    const LoopHandle loop = plot.HitLoopHandle(nodes_, event.pos);
    if (loop != LoopHandle::None) {
      gesture_ = LoopDrag{loop};
      SetDirty();
      return;
    }
  }
  const int node = plot.HitNode(nodes_, event.pos);
  if (event.IsRight()) return OpenMultiPointMenu(event.pos, node);
  if (node >= 0 && event.mods.alt) {
    if (nodes_.Delete(node)) Store(), RecordUndo();
    return;
  }
  if (node >= 0 && event.mods.shift) {
    nodes_.CycleLabel(node);
    Store();
    RecordUndo();
    return;
  }
  if (!event.IsLeft()) return;
  if (node >= 0) {
    gesture_ = NodeDrag{node};
    SetDirty();
    return;
  }
  if (const int segment = plot.HitSegmentHandle(nodes_, event.pos); segment > 0) {
    gesture_ = SegmentDrag{segment, event.pos.y, nodes_.Nodes()[static_cast<size_t>(segment)].curve};
    SetDirty();
    return;
  }
  const EnvNode at = plot.ScreenToNode(event.pos);
  const int added = nodes_.Insert(at.time, at.level);
  if (added < 0) return;
  gesture_ = NodeDrag{added};
  Store();
}

void EnvelopeEditor::OnDoubleClick(const ui::MouseEvent& event) {
  if (panel_.open && IsMultiPoint()) return ShapePanelDown(event.pos);
  if (EnvHeaderButtons::At(Bounds(), event.pos) != EnvHeaderButtons::None) return OnMouseDown(event);
  if (IsMultiPoint()) {
    if (const ShapeEdits* shapes = Context().Links().shapes)
      nodes_ = EnvNodeList::Pull(shapes->EnvelopeShape(envelope_));
    const int node = Plot().HitNode(nodes_, event.pos);
    if (node < 0) return;
    const bool changed = node != nodes_.Sustain();
    nodes_.SetSustain(node);
    Store();
    if (changed) RecordUndo();
    edited_ = false;
    return;
  }
  const Node node = Geometry().NodeAt(event.pos, 10);
  if (node == Node::None) return;
  ResetToDefault(ColumnOf(node).value);
  if (node == Node::Decay) ResetToDefault(EnvelopeBinding::Sustain);
}

void EnvelopeEditor::OnMouseDrag(const ui::MouseEvent& event) {
  if (const auto* pan = std::get_if<Pan>(&gesture_)) {
    const float width = std::max(MultiPointPlot::InnerOf(Bounds()).Width(), 1.0f);
    scroll_ = std::clamp(pan->startScroll - (event.pos.x - pan->startX) / width / zoom_, 0.0f, MaxScroll(zoom_));
    SetDirty();
    return;
  }
  if (IsMultiPoint()) return MultiPointDrag(event);
  const auto* drag = std::get_if<Dragging>(&gesture_);
  if (!drag) return;
  const EnvelopeGeometry g = Geometry();
  SetValueFromUser(g.TimeAt(drag->node, event.pos.x), ColumnOf(drag->node).value);
  if (drag->node == Node::Decay) SetValueFromUser(g.SustainAt(event.pos.y), EnvelopeBinding::Sustain);
}

void EnvelopeEditor::MultiPointDrag(const ui::MouseEvent& event) {
  const MultiPointPlot plot = Plot();
  if (const auto* loop = std::get_if<LoopDrag>(&gesture_)) {
    const int node = plot.NearestNodeByX(nodes_, event.pos.x);
    loop->handle == LoopHandle::Start ? nodes_.DragLoopStart(node) : nodes_.DragLoopEnd(node);
  } else if (const auto* segment = std::get_if<SegmentDrag>(&gesture_)) {
    const float half = std::max(plot.area.Height(), 1.0f) * 0.5f;
    nodes_.SetCurve(segment->node, (segment->startY - event.pos.y) / half + segment->startCurve);
  } else if (const auto* drag = std::get_if<NodeDrag>(&gesture_)) {
    const EnvNode at = plot.ScreenToNode(event.pos);
    nodes_.Move(drag->node, at.time, at.level);
  } else {
    return;
  }
  Store();
}

void EnvelopeEditor::OnMouseUp(const ui::MouseEvent&) {
  gesture_ = Idle{};
  RecordUndo();
  SetDirty();
}

void EnvelopeEditor::OnMouseOver(const ui::MouseEvent& event) {
  if (panel_.open && IsMultiPoint()) {
    if (panel_.Hover(ShapeGrid::Envelope(Bounds()), event.pos)) SetDirty();
    return;
  }
  const auto button = EnvHeaderButtons::At(Bounds(), event.pos);
  if (std::exchange(hoverButton_, button) != button) SetDirty();
  const Node node = IsMultiPoint() ? Node::None : Geometry().NodeAt(event.pos, 10);
  if (std::exchange(hover_, node) != node) SetDirty();
}

void EnvelopeEditor::OnMouseOut() {
  if (std::exchange(panel_.hover, -1) != -1) SetDirty();
  if (std::exchange(hover_, Node::None) != Node::None) SetDirty();
  if (std::exchange(hoverButton_, EnvHeaderButtons::None) != EnvHeaderButtons::None) SetDirty();
}

bool EnvelopeEditor::OnWheel(const ui::WheelEvent& event) {
  if (event.delta == 0) return false;
  if (panel_.open && IsMultiPoint()) {
    panel_.Wheel(ShapeGrid::Envelope(Bounds()), event.delta, kShapeWheelPixels);
    SetDirty();
    return true;
  }
  if (InsideScrollingContainer(*this)) return false;
  if (event.mods.ctrl && !event.mods.shift) return false;
  if (event.mods.shift) {
    if (zoom_ > kPanZoomFrom)
      scroll_ = std::clamp(scroll_ + (event.delta > 0 ? -0.1f : 0.1f) / zoom_, 0.0f, MaxScroll(zoom_));
  } else {
    const ui::Rect inner = MultiPointPlot::InnerOf(Bounds());
    ZoomAbout(zoom_, scroll_, event.delta, (event.pos.x - inner.left) / std::max(inner.Width(), 1.0f));
  }
  SetDirty();
  return true;
}

ui::Cursor EnvelopeEditor::CursorAt(ui::Point pos) const {
  if (!panel_.open && EnvHeaderButtons::At(Bounds(), pos) != EnvHeaderButtons::None) return ui::Cursor::Hand;
  if (IsMultiPoint()) {
    if (panel_.open) return ui::Cursor::Arrow;
    return Plot().HitNode(nodes_, pos) >= 0 ? ui::Cursor::Move : ui::Cursor::Arrow;
  }
  return Geometry().NodeAt(pos, 10) == Node::None ? ui::Cursor::Arrow : ui::Cursor::Move;
}

void EnvelopeEditor::OpenMultiPointMenu(ui::Point pos, int node) {
  ui::Menu menu;
  const auto command = [this](std::function<void(EnvNodeList&)> edit) {
    return [this, edit = std::move(edit)] { ApplyCommand(edit); };
  };
  if (node >= 0) {
    menu.Add("Delete point", command([node](EnvNodeList& l) { l.Delete(node); })).Enabled(nodes_.Count() >= 3);
    menu.AddSeparator();
    menu.Add("Set as Sustain", command([node](EnvNodeList& l) { l.SetSustain(node); }));
    menu.Add("Loop start here", command([node](EnvNodeList& l) { l.LoopStartHere(node); }));
    menu.Add("Loop end here", command([node](EnvNodeList& l) { l.LoopEndHere(node); }));
  }
  menu.Add("Smooth Curve", command([](EnvNodeList& l) { l.Smooth(); }));
  menu.Add("Normalize", command([](EnvNodeList& l) { l.Normalize(); }));
  menu.Add("Invert", command([](EnvNodeList& l) { l.Invert(); }));
  menu.AddSeparator();
  menu.Add("+ Add ADSR Stage", command([](EnvNodeList& l) { l.AddAdsrStage(); }))
      .Enabled(nodes_.Count() + 4 <= kMaxEnvNodes);
  menu.AddSeparator();
  menu.Add(nodes_.LoopOn() ? "Loop Region: ON" : "Loop Region: OFF", command([](EnvNodeList& l) { l.ToggleLoop(); }));
  menu.AddSeparator();
  menu.Add("Reset all points", command([](EnvNodeList& l) { l.Reset(); }));
  menu.Add("Reset sustain", command([](EnvNodeList& l) { l.ResetSustain(); }));
  menu.Add("Reset zoom", [this] {
    zoom_ = 1, scroll_ = 0;
    SetDirty();
  });
  ui::ShowMenu(*this, std::move(menu), pos);
}

void EnvelopeEditor::ShowShapeLibrary() {
  ParamEdits* params = Context().Links().params;
  if (!params || !Context().Links().shapes) return;
  if (!IsMultiPoint()) params->SetPlain(kEnvIds.mode[static_cast<size_t>(envelope_)], kMultiPointMode);
  std::string& folder = EnvShapeFolder();
  if (folder.empty() && Context().Links().preferences)
    folder = Context().Links().preferences->GetLibraryFolderPath(preference::kEnvShapes);
  ReloadShapes(folder);
  SetDirty();
}

void EnvelopeEditor::ReloadShapes(const std::string& folder) {
  panel_.Open(ListShapes(folder, true, false));
  SetDirty();
}

void EnvelopeEditor::ChooseShapeFolder() {
  const Preferences* preferences = Context().Links().preferences;
  const std::string start = preferences ? preferences->GetLibraryFolderPath(preference::kEnvShapes) : std::string();
  ui::ChooseFileToOpen(*this, {.title = "Choose a Shape Folder", .folder = start, .extensions = {"svg"}},
                       [this](const std::string& path) {
                         if (path.empty()) return;
                         EnvShapeFolder() = FolderOfChosenFile(path, path);
                         ReloadShapes(EnvShapeFolder());
                       });
}

void EnvelopeEditor::ShapePanelDown(ui::Point pos) {
  const ShapePanelClick click = EnvShapePanel::Click(panel_, Bounds(), pos);
  switch (click.kind) {
    case ShapePanelClick::Close: panel_.Close(); break;
    case ShapePanelClick::ChooseFolder: ChooseShapeFolder(); break;
    case ShapePanelClick::Load:
      ApplyCommand([&](EnvNodeList& l) { l.LoadShape(panel_.entries[static_cast<size_t>(click.entry)].preview); });
      panel_.Close();
      break;
    case ShapePanelClick::Nothing: return;
  }
  SetDirty();
}

void EnvelopeEditor::DrawHeader(ui::Canvas& canvas) const {
  constexpr const char* kTexts[] = {"SHAPES", "LOAD", "SAVE"};
  for (int k = 0; k < EnvHeaderButtons::kCount; ++k) {
    const auto button = static_cast<EnvHeaderButtons::Button>(k);
    const ui::Rect box = EnvHeaderButtons::Of(Bounds(), button);
    const bool hot = hoverButton_ == button;
    canvas.FillRoundRect(box, 3, Skin(SkinRole::Button, ui::Rgb(40, 44, 56)).WithAlpha(hot ? 255 : 200));
    canvas.Text(kTexts[k], box, Label(8, hot ? ui::Rgb(255, 255, 255) : ui::Rgb(150, 220, 255)));
  }
}

void EnvelopeEditor::Draw(ui::Canvas& canvas) const {
  if (!IsMultiPoint()) {
    DrawDahdsr(canvas);
    return DrawHeader(canvas);
  }
  DrawMultiPoint(canvas);
  DrawHeader(canvas);
  if (panel_.open) EnvShapePanel::Draw(canvas, panel_, Bounds(), Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)));
}

void EnvelopeEditor::DrawMultiPoint(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 6, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  const MultiPointPlot plot = Plot();
  const ui::Rect& inner = plot.area;
  for (int column = 1; column < 8; ++column) {
    const float x = inner.left + static_cast<float>(column) / 8 * inner.Width();
    canvas.Line({x, inner.top}, {x, inner.bottom}, ui::Argb(22, 120, 150, 190), 0.5f);
  }
  canvas.StrokeRoundRect(r, 6, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)));
  if (nodes_.Count() < 2) return;
  const ui::Color main = Skin(SkinRole::Curve, ui::Rgb(120, 200, 255));
  const CurveColours curve{main, ui::Rgb(162, 172, 190), ui::Rgb(235, 235, 240)};
  const std::vector<ui::Point> path = CurvePath(plot, nodes_);
  {
    const auto clip = canvas.Clip(inner);
    if (playhead_) {
      const auto [played, rest] = SplitAt(path, *playhead_);
      FillUnder(canvas, played, inner, curve.a, 170);
      FillUnder(canvas, rest, inner, curve.b, 95);
      canvas.Polyline(rest, curve.b.WithAlpha(55), ui::Pen::Round(3));
      canvas.Polyline(rest, curve.c.WithAlpha(160), ui::Pen::Round(1.4f));
      canvas.Polyline(played, curve.a.WithAlpha(110), ui::Pen::Round(3.2f));
      canvas.Polyline(played, curve.c, ui::Pen::Round(1.6f));
    } else {
      FillUnder(canvas, path, inner, curve.a, 140);
      canvas.Polyline(path, curve.b.WithAlpha(85), ui::Pen::Round(2.6f));
      canvas.Polyline(path, curve.c, ui::Pen::Round(1.5f));
    }
    // Loop region between its two nodes.
    if (nodes_.LoopOn() && nodes_.Has(nodes_.LoopEnd()) && nodes_.LoopStart() >= 0 &&
        nodes_.LoopStart() < nodes_.LoopEnd()) {
      const float x0 = plot.NodeToScreen(nodes_.Nodes()[static_cast<size_t>(nodes_.LoopStart())]).x;
      const float x1 = plot.NodeToScreen(nodes_.Nodes()[static_cast<size_t>(nodes_.LoopEnd())]).x;
      const ui::Color loop = ui::Rgb(130, 220, 255);
      const float left = std::max(x0, inner.left), right = std::min(x1, inner.right);
      if (right > left) canvas.FillRect({left, inner.top, right, inner.bottom}, loop.WithAlpha(26));
      for (const auto& [x, into] : {std::pair{x0, 7.0f}, std::pair{x1, -7.0f}}) {
        if (x < inner.left - 8 || x > inner.right + 8) continue;
        canvas.Line({x, inner.top}, {x, inner.bottom}, loop, 1.4f);
        canvas.FillTriangle({x, inner.top + 10}, {x, inner.top + 1}, {x + into, inner.top + 1}, loop);
      }
      const float middle = (x0 + x1) / 2;
      if (middle > inner.left && middle < inner.right)
        canvas.Text("LOOP", {middle - 16, inner.top + 1, middle + 16, inner.top + 11}, Label(8, loop));
    }
    // The playhead's trail, newest first, and its marker.
    if (playhead_) {
      for (int i = 0; i < trailCount_; ++i) {
        const size_t at =
            static_cast<size_t>((trailHead_ - i + static_cast<int>(trail_.size())) % static_cast<int>(trail_.size()));
        const float age = static_cast<float>(i) / 32;
        canvas.FillCircle(trail_[at], (1 - 0.6f * age) * 2,
                          curve.a.WithAlpha(static_cast<int>((1 - age) * 0.55f * 180) % 256));
      }
      canvas.FillCircle(*playhead_, 7, curve.a.WithAlpha(45));
      canvas.FillCircle(*playhead_, 4.6f, curve.a.WithAlpha(110));
      canvas.FillCircle(*playhead_, 3.6f, ui::Argb(220, 8, 10, 16));
      canvas.FillCircle(*playhead_, 2.3f, ui::Rgb(150, 220, 255));
    }
  }
  // Segment grips, then the nodes above them.
  for (int i = 1; i < nodes_.Count(); ++i) {
    const ui::Point m = plot.SegmentMidpoint(nodes_, i);
    if (inner.Inset(-2).Contains(m)) canvas.FillCircle(m, 1.8f, curve.c.WithAlpha(150));
  }
  const auto* drag = std::get_if<NodeDrag>(&gesture_);
  for (int i = 0; i < nodes_.Count(); ++i) {
    const EnvNode& node = nodes_.Nodes()[static_cast<size_t>(i)];
    const bool dragged = drag && drag->node == i, sustain = i == nodes_.Sustain();
    const float radius = dragged ? 3.2f : sustain ? 2.8f : 2.5f;
    ui::Point p = plot.NodeToScreen(node);
    if (p.x < inner.left - radius - 2 || p.x > inner.right + radius + 2) continue;
    p.y = std::clamp(p.y, inner.top + radius, inner.bottom - radius);
    canvas.FillCircle(p, radius + 1.5f, (sustain ? curve.a : curve.b).WithAlpha(dragged ? 150 : sustain ? 120 : 60));
    canvas.FillCircle(p, radius, dragged ? ui::Rgb(255, 255, 255) : sustain ? ui::Rgb(190, 240, 255) : curve.a);
    canvas.StrokeCircle(p, radius, sustain ? curve.a : curve.c, 0.9f);
    if (sustain) {
      canvas.Text("S", {p.x - 6, p.y - 16, p.x + 6, p.y - 7}, Label(9, ui::Rgb(170, 180, 200)));
    } else if (node.label != EnvStageLabel::None) {
      canvas.Text(LetterOf(node.label), {p.x - 6, p.y - 14, p.x + 6, p.y - 6}, Label(8, LetterColour(node.label)));
    }
  }
}

void EnvelopeEditor::DrawDahdsr(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 5, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  const EnvelopeGeometry g = Geometry();
  for (int column = 1; column < EnvelopeGeometry::kColumns; ++column) {
    const float x = g.area.left + static_cast<float>(column) * g.Column();
    canvas.Line({x, g.area.top}, {x, g.area.bottom}, ui::Argb(24, 120, 150, 190), 0.5f);
  }
  const auto c = g.Corners();
  {
    const auto clip = canvas.Clip(g.area);
    DrawOverlay(canvas, g.area, c[0].x, c[6].x);
  }
  const ui::Color line = Skin(SkinRole::Curve, ui::Rgb(90, 200, 255));
  ui::Path fill;
  fill.MoveTo(c[0]).LinesTo(c).LineTo(c[0]).Close();
  canvas.Fill(fill, ui::Paint::Vertical(g.area, ui::Argb(70, 90, 200, 255), ui::Argb(8, 90, 200, 255)));
  canvas.Polyline(c, line, ui::Pen(1.6f));
  constexpr std::pair<int, EnvelopeGeometry::Node> kHandles[] = {{1, EnvelopeGeometry::Node::Delay},
                                                                 {2, EnvelopeGeometry::Node::Attack},
                                                                 {3, EnvelopeGeometry::Node::Hold},
                                                                 {4, EnvelopeGeometry::Node::Decay},
                                                                 {6, EnvelopeGeometry::Node::Release}};
  const auto* drag = std::get_if<Dragging>(&gesture_);
  for (const auto& [corner, node] : kHandles) {
    const bool lit = node == hover_ || (drag && drag->node == node);
    canvas.FillCircle(c[static_cast<size_t>(corner)], lit ? 5.0f : 3.5f, lit ? ui::Rgb(255, 255, 255) : line);
  }
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
}

}  // namespace editor
