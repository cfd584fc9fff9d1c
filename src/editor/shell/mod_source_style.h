#pragma once

#include "model/routes/mod_sources.h"
#include "ui/color.h"

/// How the editor shows a modulation source wherever it draws one: a colour and a short label.
namespace mod_style {

/// Transparent for no source; a pale grey-blue for sources without a colour of their own.
ui::Color ModSourceColor(ModSourceId source);
/// "Mod" for sources without a label of their own.
const char* ModSourceShortName(ModSourceId source);

}  // namespace mod_style
