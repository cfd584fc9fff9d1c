#pragma once

#include <optional>
#include <string>

#include "editor/editor_context.h"

namespace editor {

/// What the tooltip box shows for a control.
struct TooltipText {
  std::string title, text;
  int category = 0;  ///< the colour key of `HelpCategoryColor`
};

/// The texts for the control under the mouse, in this order: the help of its first parameter; for a bound control
/// without help, the parameter's name with the control's own tooltip; for an unbound one, "Info" with its own tooltip;
/// for a multi-check, the help of its first item that is on, else of its first item. Nothing for a hidden control, or
/// when there is no text.
std::optional<TooltipText> ResolveTooltip(const EditorContext& context, const ui::Control* control);

}  // namespace editor
