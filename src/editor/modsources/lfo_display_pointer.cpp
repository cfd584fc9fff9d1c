/*
 * Turns presses, drags, wheel turns and hovering into edits. A press picks one gesture,
 * OnMouseDrag carries it on, and OnMouseUp finishes it and returns to Idle. PressOverlay gets the
 * first say, ahead of the shape's own handling. Edits to a custom shape run between BeginShapeEdit
 * and EndShapeEdit, which turn a whole stroke into one undo step, while a depth drag is framed by
 * the parameter's Begin and End.
 */
#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/links/param_edits.h"
#include "editor/modsources/lfo_display_parts.h"
#include "editor/modsources/lfo_node_edits.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"
#include "plugin/undo/undo_history.h"

namespace editor {
namespace {

constexpr float kDepthPerPixel = 0.005f;  ///< of the depth knob's travel, for a drag upward
constexpr float kShiftPanStep = 0.1f;     ///< of the view's window, a notch of the wheel with Shift
constexpr float kGridSliderReach = 8;     ///< px around the grid slider's track that still take it

}  // namespace

bool LfoDisplay::OnWheel(const ui::WheelEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (!params || event.delta == 0 || InsideScrollingContainer(*this)) return false;
  const int notch = event.delta > 0 ? 1 : -1;
  const ui::Rect& r = Bounds();
  const ui::Rect stepHeader{r.left + 62, r.top + 2, r.left + 160, r.top + 15};
  if (Shown() == LfoShape::StepSequence && stepHeader.Contains(event.pos)) {
    SetStepCount(user_.steps.Count() + notch);
  } else if (event.mods.shift) {
    // The step scales with the window, so a closer zoom pans more finely: at a span of 0.5 a notch
    // is 0.05 of a cycle.
    if (view_.IsZoomed()) view_ = view_.PannedBy(-notch * kShiftPanStep * view_.Span());
  } else if (event.mods.ctrl) {
    const ParamId id = kLfoIds.shape[lfo_];
    // Adding the count before the remainder keeps a step below 0 in range: from shape 0 a notch
    // down gives (0 - 1 + 9) % 9 = 8.
    params->SetPlain(id, (params->Index(id) + notch + kLfoShapeCount) % kLfoShapeCount);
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

// The gesture is set after Begin has run, so the End in OnMouseUp has a matching Begin; without
// parameters neither happens.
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
  // Screen y grows downward, hence the minus: 20 px up adds 0.1, and 200 px cover the whole range.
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
  // A second call during an open edit keeps the first snapshot, so the later comparison covers the
  // whole stroke. With no history none is taken, and EndShapeEdit does nothing.
  if (!history || shapeEdit_) return;
  shapeEdit_.emplace(ShapeEdit{history->Suppress(), user_, nodes_});
}

void LfoDisplay::EndShapeEdit() {
  if (!shapeEdit_) return;
  // Compared first, as the reset drops the snapshot; the undo step is pushed after the reset, once
  // the suppression held with it is let go. A click that changes nothing adds no step.
  const bool changed = shapeEdit_->shape != user_ || shapeEdit_->nodes != nodes_;
  shapeEdit_.reset();
  if (UndoHistory* history = Context().Links().history; history && changed) history->PushMatrixUndoStep(false);
}

// Tries in turn painting, a node, a segment handle and a new node. Nodes come before handles, so a
// handle close to a node does not block it. A new node is published at once and stays in the drag.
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

void LfoDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  if (const auto* panning = std::get_if<Panning>(&gesture_)) {
    // Measured from the start of the drag, so rounding or limits on the way do not add up. In a
    // plot 200 px wide at span 0.5, 40 px to the right is a pan of -0.1, and the shape follows the
    // pointer.
    const LfoView from{view_.zoom, panning->startPan};
    view_ = from.PannedBy(-(event.pos.x - panning->startX) / std::max(Plot().area.Width(), 1.0f) * view_.Span());
    SetDirty();
  } else if (std::holds_alternative<SlidingGrid>(gesture_)) {
    SetGridFromX(event.pos.x);
  } else if (std::holds_alternative<DraggingDepth>(gesture_)) {
    DragDepth(event.delta.y);
  } else if (const auto* counting = std::get_if<DraggingCount>(&gesture_)) {
    constexpr float kPixelsPerStep = 6;
    // A rise of 15 px is 2.5 steps, which lround takes to 3 more than the starting count.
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
  // The exchange stands first so that hovered_ is updated on every call, whatever the rest of the
  // test yields.
  if (std::exchange(hovered_, node) != node || (entered && Shown() == LfoShape::UserTable && !paintMode_)) SetDirty();
}

void LfoDisplay::OnMouseOut() {
  pointerInside_ = false;
  // Only a drawn table shows its nodes under the pointer.
  if (std::exchange(hovered_, -1) >= 0 || (Shown() == LfoShape::UserTable && !paintMode_)) SetDirty();
}

void LfoDisplay::Edit(ui::Point pos) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  const LfoPlot plot = Plot();
  const float phase = plot.PhaseAt(pos.x), value = plot.ValueAt(pos.y);
  if (auto* painting = std::get_if<Painting>(&gesture_)) {
    const float snapped = SnapToLfoGrid(phase, grid_);
    // Paints from the last point to this one, so a fast drag leaves no gaps; this point then
    // starts the next piece.
    PaintTable(user_.table, painting->phase, painting->value, snapped, value);
    *painting = {snapped, value};
    shapes->PublishUserShape(lfo_, user_.table);
  } else if (const auto* dragging = std::get_if<DraggingNode>(&gesture_)) {
    MoveLfoNode(nodes_, dragging->index, phase, value, grid_);
    PublishNodes();
  } else if (const auto* bending = std::get_if<Bending>(&gesture_)) {
    // Half the plot's height is a travel of 1, positive upward and counted from the press.
    const float travel = (bending->startY - pos.y) / std::max(plot.area.Height() / 2, 1.0f);
    nodes_[static_cast<size_t>(bending->node)].bend = DraggedBend(bending->startBend, travel);
    PublishNodes();
  } else {
    const int count = user_.steps.Count();
    // Phase 1 at the right edge would give one step past the end: of 8 steps it is held to index
    // 7.
    const int step = std::min(static_cast<int>(phase * static_cast<float>(count)), count - 1);
    if (user_.steps.value[static_cast<size_t>(step)] == value) return;
    user_.steps.value[static_cast<size_t>(step)] = value;
    shapes->SetLfoStepSeq(lfo_, user_.steps);
  }
  SetDirty();
}

}  // namespace editor
