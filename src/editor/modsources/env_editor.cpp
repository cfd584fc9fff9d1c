#include "editor/modsources/env_editor.h"

#include <algorithm>
#include <cmath>

#include "model/params/param_families.h"

namespace editor {
namespace {

using Node = EnvelopeGeometry::Node;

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
}

EnvelopeGeometry EnvelopeEditor::Geometry() const {
  const ui::Rect r = Bounds();
  EnvelopeGeometry g{{r.left + 8, r.top + 10, r.right - 8, r.bottom - 8}};
  for (int v = 0; v < EnvelopeBinding::kValueCount; ++v) g.values[static_cast<size_t>(v)] = Value(v);
  return g;
}

void EnvelopeEditor::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 5, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  const EnvelopeGeometry g = Geometry();
  for (int column = 1; column < EnvelopeGeometry::kColumns; ++column) {
    const float x = g.area.left + static_cast<float>(column) * g.Column();
    canvas.Line({x, g.area.top}, {x, g.area.bottom}, ui::Argb(24, 120, 150, 190), 0.5f);
  }
  const auto c = g.Corners();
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

void EnvelopeEditor::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const Node node = Geometry().NodeAt(event.pos, 10);
  if (node == Node::None) return;
  gesture_ = Dragging{node};
  OnMouseDrag(event);
}

void EnvelopeEditor::OnDoubleClick(const ui::MouseEvent& event) {
  const Node node = Geometry().NodeAt(event.pos, 10);
  if (node == Node::None) return;
  ResetToDefault(ColumnOf(node).value);
  if (node == Node::Decay) ResetToDefault(EnvelopeBinding::Sustain);
}

void EnvelopeEditor::OnMouseDrag(const ui::MouseEvent& event) {
  const auto* drag = std::get_if<Dragging>(&gesture_);
  if (!drag) return;
  const EnvelopeGeometry g = Geometry();
  SetValueFromUser(g.TimeAt(drag->node, event.pos.x), ColumnOf(drag->node).value);
  if (drag->node == Node::Decay) SetValueFromUser(g.SustainAt(event.pos.y), EnvelopeBinding::Sustain);
}

void EnvelopeEditor::OnMouseUp(const ui::MouseEvent&) {
  gesture_ = Idle{};
  SetDirty();
}

void EnvelopeEditor::OnMouseOver(const ui::MouseEvent& event) {
  const Node node = Geometry().NodeAt(event.pos, 10);
  if (std::exchange(hover_, node) != node) SetDirty();
}

void EnvelopeEditor::OnMouseOut() {
  if (std::exchange(hover_, Node::None) != Node::None) SetDirty();
}

ui::Cursor EnvelopeEditor::CursorAt(ui::Point pos) const {
  return Geometry().NodeAt(pos, 10) == Node::None ? ui::Cursor::Arrow : ui::Cursor::Move;
}

}  // namespace editor
