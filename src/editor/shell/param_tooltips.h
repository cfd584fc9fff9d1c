#pragma once

#include <string>

#include "ui/control.h"

/// A parameter's short description with its range, from the first keyword of its name that a table knows, or the
/// name itself.
std::string ParamTooltip(int param);
/// Gives each control below `root` that is bound to a parameter and has no tooltip of its own the parameter's.
void FillParamTooltips(ui::Control& root);
