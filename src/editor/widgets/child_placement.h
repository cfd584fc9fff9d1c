#pragma once

#include "editor/pages/page_frame.h"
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

}  // namespace editor
