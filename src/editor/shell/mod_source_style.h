#pragma once

#include "model/routes/mod_sources.h"
#include "ui/color.h"

/// How the editor shows a modulation source wherever it draws one: a colour and a short label.
namespace mod_style {

/// Transparent for no source; a pale grey-blue for sources without a colour of their own.
ui::Color ModSourceColor(ModSourceId source);
/// The label beside the pointer while a source is dragged ("LFO 1"); "Mod" for sources without a label of their own.
/// The routing displays, short of room, name sources with the tighter `::ModSourceShortName` ("LFO1").
const char* ModSourceShortName(ModSourceId source);

}  // namespace mod_style
