#pragma once

#include "model/routes/mod_sources.h"
#include "ui/control.h"

/// A modulation source being dragged in one window. The control that starts the drag fills it in and clears
/// `active` when the drag ends.
struct ModDragState {
  bool active = false;
  ModSourceId source = ModSourceId::Off;
  ui::Point start, current;
};

/// While a source is dragged, rings the control under the pointer that can take it and labels the pointer with the
/// source. It only draws: the control that receives the drop makes the route.
class ModDragOverlay final : public ui::Control {
 public:
  ModDragOverlay(const ui::Rect& bounds, const ModDragState& drag);

  /// The topmost visible control under the point whose parameter can be modulated, or null.
  ui::Control* TargetAt(ui::Point pos) const;
  ui::Rect LabelRect() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;

 private:
  const ModDragState& drag_;
  float phase_ = 0;
  bool wasActive_ = false;
  ui::ControlRef target_;
};
