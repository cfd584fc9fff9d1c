#pragma once

#include "ui/control.h"

namespace editor {

// How page layouts find and place their children. A negative parameter finds nothing, also where a child has none.

/// The first child of `parent` whose first value is bound to `param`, or null.
ui::Control* FindChildByParam(ui::Control* parent, int param);
/// Its position among the children, or -1.
int ChildIndexOfParam(const ui::Control* parent, int param);
void HideChildByParam(ui::Control* parent, int param, bool hide);
/// Gives the child bound to `param` its rectangle; a knob gets the fixed diameter of a page's knob cells.
void PlaceChildByParam(ui::Control* parent, int param, const ui::Rect& rect);

/// The diameter of a knob in a page's knob cell.
inline constexpr float kCellKnobDiameter = 42;

/// A rectangle of at most `width` x `height`, centred in `rect`.
ui::Rect CentreRectInside(const ui::Rect& rect, float width, float height);
/// The knob cell of column `index` in a row of columns of `columnWidth` from `left`.
ui::Rect ColumnCellRect(float left, float columnWidth, float top, float height, int index);

}  // namespace editor
