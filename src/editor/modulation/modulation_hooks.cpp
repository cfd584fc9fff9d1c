/*
 * Connects a window's controls to modulation by placing a hooks object, route callbacks and live
 * values in the shared editor context. The context holds references to these objects, so each is
 * taken out again on destruction.
 */
#include "editor/modulation/modulation_hooks.h"

#include "plugin/ostralune.h"
#include "ui/dialogs/menu.h"

namespace kvmoddrag {
namespace {

editor::ControlHooks& NoHooks() {
  static editor::ControlHooks none;
  return none;
}

}  // namespace

ModulationHooks::ModulationHooks(editor::EditorContext& context, ModulationHost& host)
    : context_(context), services_{host, RouteCallbacksFor(host), [&context] { context.GetScene().InvalidateAll(); }} {
  context.routes = services_.callbacks;
  context.SetHooks(*this);
}

ModulationHooks::~ModulationHooks() {
  context_.SetHooks(NoHooks());
  context_.routes = {};
}

void ModulationHooks::OpenContextMenu(ui::Control& control, int param, ui::Point) {
  // A negative number means the control has no parameter; an unattached control has no scene to
  // read parameters from.
  if (param < 0 || !control.IsAttached()) return;
  ui::ShowMenu(control, KnobContextMenu(param, control.GetScene().Params(), services_), control.Bounds());
}

bool ModulationHooks::AnimTickDue(const ui::Control& control, int periodMs) {
  return context_.RedrawDue(control, periodMs);
}

bool ModulationHooks::IsCoveredByOverlay(const ui::Control& control) const {
  // What lies within half a unit of an overlay's edge is taken for hidden.
  constexpr float kTolerance = 0.5f;
  return overlaysCover && overlaysCover(control.DrawArea().Inset(kTolerance));
}

// The hooks keep a reference to `host_`, so `host_` must stay declared before `hooks_`: members
// are built in that order and destroyed in reverse.
WindowModulation::WindowModulation(editor::EditorContext& context, Ostralune& plugin)
    : context_(context),
      host_(plugin),
      hooks_(context, host_),
      live_(plugin, &plugin, [&scene = context.GetScene()] { return scene.NowMs(); }) {
  context.SetLive(live_);
}

}  // namespace kvmoddrag
