/*
 * Finds a parent's direct children by the parameter they are bound to, then hides or places them;
 * a lookup that finds nothing makes hiding and placing do nothing.
 */
#include "editor/widgets/child_placement.h"

#include "editor/widgets/knob.h"

namespace editor {
ui::Control* FindChildByParam(ui::Control* parent, int param) {
  if (!parent || param < 0) return nullptr;
  // The value count is asked before the parameter, so children without values are passed over; of
  // two bound to one parameter, the first wins.
  for (const auto& child : parent->Children())
    if (child->ValueCount() > 0 && child->Param() == param) return child.get();
  return nullptr;
}

int ChildIndexOfParam(const ui::Control* parent, int param) {
  if (!parent || param < 0) return -1;
  const auto& children = parent->Children();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->ValueCount() > 0 && children[i]->Param() == param) return static_cast<int>(i);
  return -1;
}

void HideChildByParam(ui::Control* parent, int param, bool hide) {
  if (ui::Control* child = FindChildByParam(parent, param)) child->SetHidden(hide);
}

void PlaceChildByParam(ui::Control* parent, int param, const ui::Rect& rect) {
  ui::Control* child = FindChildByParam(parent, param);
  if (!child) return;
  child->SetBounds(rect);
  if (auto* knob = dynamic_cast<Knob*>(child)) knob->SetKnobSize(kCellKnobDiameter);
}

}  // namespace editor
