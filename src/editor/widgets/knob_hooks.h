#pragma once

#include <cstdint>
#include <functional>

#include "ui/control.h"
#include "ui/geometry.h"

namespace editor {

/// What the modulation, MIDI-learn and live-display parts of the editor add to the controls that are bound to
/// parameters. One object serves a window; each operation does nothing by default.
class ControlHooks {
 public:
  virtual ~ControlHooks() = default;

  /// A right click on a control bound to `param` (knobs, sliders, faders, pills, grid switches, drop-downs): the
  /// shared menu of modulation and MIDI learn. The control's own handler has run; the menu belongs to `control`.
  virtual void OpenContextMenu(ui::Control& /*control*/, int /*param*/, ui::Point /*pos*/) {}

  // Pacing of live displays.
  /// True at most once per `periodMs` for one control, and never while an overlay covers it; the editor's hooks ask
  /// the context's pacer (`EditorContext::RedrawDue`), which controls may also ask themselves.
  virtual bool AnimTickDue(const ui::Control& /*control*/, int /*periodMs*/) { return false; }
  /// An open overlay reaches over the control.
  virtual bool IsCoveredByOverlay(const ui::Control& /*control*/) const { return false; }
};

/// A modulation source being dragged over the window: a macro knob's label, an LFO tab or a source chip.
struct ModDragState {
  bool active = false;
  uint8_t source = 0;  ///< 0 when idle
  ui::Point start, current;
};

/// What a modulation drag can do when it is dropped. Set by the page that owns the routes; either may be empty.
struct RouteCallbacks {
  std::function<void(int source, int destination, float amount)> addRoute;
  std::function<void(int destination)> removeRoutesTo;
};

/// The amount of a route made by dropping a source on a control.
inline constexpr float kDroppedRouteAmount = 0.5f;

}  // namespace editor
