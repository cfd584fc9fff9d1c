#pragma once

#include <functional>
#include <string>

#include "editor/modulation/modulation_host.h"
#include "ui/color.h"
#include "ui/control.h"

namespace ui {
class Scene;
}

namespace kvmoddrag {

/// A source being dragged onto a control to modulate it; one for each window. The overlay draws from it.
struct DragState {
  bool active = false;
  ModSourceId source = ModSourceId::Off;
  ui::Point start, current;  ///< Scene coordinates.
};

/// The amount of a route that a drop makes.
inline constexpr float kDropAmount = 0.5f;
/// Sources that are also something else to press (macro labels, tabs) start a drag only past this distance.
inline constexpr float kDragThreshold = 6;

void StartDrag(DragState& state, ModSourceId source, ui::Point at);
inline void MoveDrag(DragState& state, ui::Point to) { state.current = to; }

/// The control that a drop at `pos` reaches: the topmost that is shown, enabled, holds the point and has a parameter,
/// other than `dragging`. A parameter that cannot be modulated still stops the search there.
ui::Control* DropReceiver(ui::Control& root, ui::Point pos, const ui::Control* dragging);

/// Ends the drag with a route from its source to the receiver's destination, when there is one, and redraws the
/// window so that rings and tables show it.
void Drop(ui::Scene& scene, DragState& state, const RouteCallbacks& callbacks, ui::Point pos,
          const ui::Control* dragging);

/// A round chip that stands for a modulation source: drag it onto a control to modulate that, or right-click it to
/// remove every route from its source.
class KVModSource : public ui::Control {
 public:
  KVModSource(const ui::Rect& bounds, ModSourceId source, std::string label, ui::Color color, DragState& state,
              RouteCallbacks callbacks, std::function<void(ModSourceId)> onRightClick);

  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent&) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return true; }

  /// The control under the pointer during a drag, which the chip keeps redrawn.
  ui::Control* DropTarget() const { return dropTarget_.Get(); }

 private:
  ModSourceId source_;
  std::string label_;
  ui::Color color_;
  DragState& state_;
  RouteCallbacks callbacks_;
  std::function<void(ModSourceId)> onRightClick_;
  bool hovered_ = false, dragging_ = false;
  ui::ControlRef dropTarget_;
};

}  // namespace kvmoddrag
