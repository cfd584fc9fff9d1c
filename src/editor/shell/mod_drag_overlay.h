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

  /// Marks what the drag's last change moves of its picture: the label where it was and where it is, the rings round
  /// the target it left and the one it found, or the rings alone as they pulse. The control that moves or ends a drag
  /// calls it at once (through `EditorContext::ShowModDrag`), so that the frame after a move shows the ring under the
  /// pointer; the tick calls it for the pulse and for a target that moved.
  void Follow();
  void Tick() override;
  /// Nothing between drags, so that raising it above a panel that opens leaves the window as it was.
  ui::Rect DrawArea() const override;
  void Draw(ui::Canvas& canvas) const override;

  static constexpr int kRings = 5;

 private:
  /// What a frame of the drag draws: the label at the pointer, and the target's rings with their pulsing opacities;
  /// with the areas that they cover, so that what a frame showed is marked again without the target it found then,
  /// which may have gone since.
  struct Look {
    bool active = false;
    uint8_t source = 0;
    ui::Rect label;
    const ui::Control* target = nullptr;
    ui::Rect rings;
    std::array<int, kRings + 1> ring{};
    bool operator==(const Look&) const = default;
  };
  Look Current() const;
  /// Where the rings round `target` are drawn.
  static ui::Rect RingArea(const ui::Control& target);
  /// Where the label and its outline are drawn, its text too when it is wider than the label.
  ui::Rect LabelArea() const;
  /// The opacities of the rings round a target, outermost last, and of its outline.
  std::array<int, kRings + 1> RingAlphas() const;
  ModSourceId Source() const { return static_cast<ModSourceId>(drag_.source); }

  const editor::ModDragState& drag_;
  float phase_ = 0;
  Look shown_;
};
