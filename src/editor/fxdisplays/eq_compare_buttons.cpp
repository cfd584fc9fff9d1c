/*
 * Two half-width buttons keep two snapshots of the equalizer's parameters and switch between them.
 * A click on the unlit half stores the live values in the slot being left, then writes the other
 * slot's values back or, if that slot is empty, fills it with the live ones. The snapshots and the
 * active slot live in the shared EqCompare, so Tick checks it against the slot last drawn and
 * redraws when they differ.
 */
#include "editor/fxdisplays/eq_compare_buttons.h"

#include <optional>
#include <utility>

#include "editor/links/param_edits.h"
#include "model/effects/eq_compare.h"
#include "plugin/undo/undo_history.h"

namespace editor {

EqCompareButtons::EqCompareButtons(EditorContext& context, const ui::Rect& bounds)
    : Widget(context, bounds), shownActive_(ActiveNow()) {}

int EqCompareButtons::ActiveNow() const { return Compare() ? Compare()->active : 0; }

void EqCompareButtons::Capture(int slot) {
  const ParamEdits* params = Context().Links().params;
  EqCompare* compare = Compare();
  if (!params || !compare) return;
  for (int entry = 0; entry < EqCompare::kParamCount; ++entry)
    compare->snapshots[slot][entry] = params->Plain(EqCompare::Param(entry));
  compare->filled[slot] = true;
}

// Overwrites the live parameters, so the slot being left must be captured first. OnMouseDown is
// the only caller and has already checked that the compare exists.
void EqCompareButtons::Recall(int slot) {
  ParamEdits* params = Context().Links().params;
  UndoHistory* history = Context().Links().history;
  if (!params) return;
  {
    // The sixty changes are one step of the history, and they are the whole of the other setting.
    const auto quiet = history ? std::optional(history->Suppress()) : std::nullopt;
    const auto whole = SuppressParamCascade(Context().Links());
    for (int entry = 0; entry < EqCompare::kParamCount; ++entry)
      params->SetPlain(EqCompare::Param(entry), Compare()->snapshots[slot][entry]);
  }
  // Comes after the block, when the suppression guard is gone, so that the recall is recorded as a
  // whole.
  if (history) history->PushMatrixUndoStep(true);
}

void EqCompareButtons::OnMouseDown(const ui::MouseEvent& event) {
  EqCompare* compare = Compare();
  if (!compare) return;
  const int slot = event.pos.x < Bounds().Centre().x ? 0 : 1;
  if (event.IsRight()) {
    compare->snapshots[slot] = {};
    compare->filled[slot] = false;
    return SetDirty();
  }
  if (slot == compare->active) return;
  Capture(compare->active);
  // Filling an empty slot leaves the live values untouched: both slots are then equal until one is
  // edited.
  compare->filled[slot] ? Recall(slot) : Capture(slot);
  compare->active = slot;
  shownActive_ = slot;
  SetDirty();
}

void EqCompareButtons::Tick() {
  if (!IsVisible()) return;
  if (const int active = ActiveNow(); std::exchange(shownActive_, active) != active) SetDirty();
}

void EqCompareButtons::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  const float middle = r.Centre().x;
  const int active = shownActive_;
  const ui::Rect halves[] = {{r.left, r.top, middle, r.bottom}, {middle, r.top, r.right, r.bottom}};
  for (int slot = 0; slot < 2; ++slot) {
    const bool lit = slot == active;
    const ui::Rect button = halves[slot].Inset(1, 1);
    canvas.FillRoundRect(button, 3, lit ? ui::Rgb(80, 180, 230) : ui::Rgb(30, 40, 55));
    canvas.StrokeRoundRect(button, 3, lit ? ui::Rgb(140, 220, 255) : ui::Rgb(70, 90, 130), 0.8f);
    canvas.Text(slot ? "B" : "A", halves[slot], {.size = 11, .color = lit ? ui::kWhite : ui::Rgb(180, 195, 215)});
  }
}

}  // namespace editor
