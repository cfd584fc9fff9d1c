/*
 * Gives a new context harmless defaults and resolves modulation drops. A drop searches the control
 * tree for the frontmost bound control, asks the live values for its destination, then hands the
 * route to the page's callback.
 */
#include "editor/editor_context.h"

namespace editor {
namespace {

// Shared by every context until its setter replaces it, so the accessors can dereference their
// pointers without a null check.
LiveValues& NoLiveValues() {
  static LiveValues none;
  return none;
}
MacroNames& NoMacroNames() {
  static MacroNames none;
  return none;
}
ControlHooks& NoHooks() {
  static ControlHooks none;
  return none;
}

/// The topmost control under `pos` among `control` and those below it, as drawn. A greyed control is passed over
/// like a disabled one, so that what lies below it can still take the drop.
ui::Control* TopmostBoundAt(ui::Control& control, ui::Point pos, const ui::Control* except) {
  // Prunes the whole subtree, whereas a greyed control rules out only itself: its children are
  // searched first.
  if (control.IsHidden() || control.IsDisabled()) return nullptr;
  const auto& children = control.Children();
  // Later children are drawn over earlier ones, hence the reverse walk. No bounds are tested
  // before descending, so a child reaching outside its parent is still found.
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (ui::Control* found = TopmostBoundAt(**child, pos, except)) return found;
  if (&control == except || control.IsInactive() || control.ValueCount() == 0 || control.Param() == ui::kNoParam)
    return nullptr;
  return control.Bounds().Contains(pos) ? &control : nullptr;
}

}  // namespace

// Only stores `scene`, as the editor constructs its context before its scene.
EditorContext::EditorContext(ui::Scene& scene, const ParamFacts& params)
    : scene_(scene), params_(params), live_(&NoLiveValues()), macros_(&NoMacroNames()), hooks_(&NoHooks()) {
  RegisterAllDisplays(displays_);
  RegisterAllGreying(greying_);
}

bool EditorContext::RedrawDue(const ui::Control& control, int periodMs) {
  return pacer_.AnimTickDue(&control, periodMs, scene_.NowMs(), hooks_->IsCoveredByOverlay(control));
}

void EditorContext::SetPalette(Palette palette) {
  palette_ = std::move(palette);
  scene_.InvalidateAll();
}

ui::Control* FindModDropTarget(EditorContext& context, ui::Point pos, const ui::Control* dragged) {
  return TopmostBoundAt(context.GetScene().Root(), pos, dragged);
}

bool DropModulation(EditorContext& context, int source, ui::Point pos, const ui::Control* dragged) {
  const ui::Control* target = FindModDropTarget(context, pos, dragged);
  if (!target || source == 0) return false;
  const int destination = context.Live().ModDestFor(target->Param());
  // The default live values give 0 for every parameter, so drops are refused until `SetLive`.
  if (destination == 0 || !context.routes.addRoute) return false;
  context.routes.addRoute(source, destination, kDroppedRouteAmount);
  return true;
}

}  // namespace editor
