#pragma once

#include <functional>

#include "editor/modulation/modulation_host.h"
#include "ui/control.h"
#include "ui/dialogs/menu.h"

namespace kvmoddrag {

/// What the context menu of a parameter's control works on.
struct KnobMenuServices {
  ModulationHost& host;
  editor::RouteCallbacks callbacks;
  /// After every entry: the rings, tables and learn marks of all controls may have changed.
  std::function<void()> refreshAll;
};

/// The menu that a right click on a knob, slider, switch, fader or drop-down opens for its parameter: the routes
/// that reach it, with their removal; its macro's polarity; MIDI learn; and the sources to modulate it with.
ui::Menu KnobContextMenu(int param, ui::ParamHost& params, const KnobMenuServices& services);

}  // namespace kvmoddrag
