#pragma once

#include <array>
#include <cstdint>

#include "editor/widgets/knob_hooks.h"
#include "model/routes/mod_sources.h"
#include "ui/control.h"

/// While a source is dragged, rings the control under the pointer that can take it and labels the pointer with the
/// source. It only draws: the control that receives the drop makes the route.
class ModDragOverlay final : public ui::Control {
 public:
  /// The control that starts a drag fills in the state, and clears it when the drag ends.
  ModDragOverlay(const ui::Rect& bounds, const editor::ModDragState& drag);

  /// The topmost visible, ungreyed control under the point whose parameter can be modulated, or null.
  ui::Control* TargetAt(ui::Point pos) const;
  ui::Rect LabelRect() const;

  void Tick() override;
  /// Nothing between drags, so that raising it above a panel that opens leaves the window as it was.
  ui::Rect DrawArea() const override;
  void Draw(ui::Canvas& canvas) const override;

  static constexpr int kRings = 5;

 private:
  /// What a frame of the drag draws: the label at the pointer, and the target's rings with their pulsing opacities.
  struct Look {
    bool active = false;
    uint8_t source = 0;
    ui::Point at;
    const ui::Control* target = nullptr;
    std::array<int, kRings + 1> ring{};
    bool operator==(const Look&) const = default;
  };
  /// Where the rings round `target` are drawn.
  static ui::Rect RingArea(const ui::Control& target);
  /// The opacities of the rings round a target, outermost last, and of its outline.
  std::array<int, kRings + 1> RingAlphas() const;
  ModSourceId Source() const { return static_cast<ModSourceId>(drag_.source); }

  const editor::ModDragState& drag_;
  float phase_ = 0;
  Look shown_;
};
