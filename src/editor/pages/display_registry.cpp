/*
 * Keeps one maker for each display kind in an array indexed by the kind's value, and answers a
 * request by calling that maker. The families have to register before a page asks, since a kind
 * without a maker adds nothing to its parent.
 */
#include "editor/pages/display_registry.h"

#include "editor/editor_context.h"
#include "editor/pages/display_families.h"

namespace editor {
namespace {

size_t Slot(DisplayKind kind) { return static_cast<size_t>(kind); }

// Keeps `Count`, which is no kind, from indexing one past the end of `makers_`.
bool Valid(DisplayKind kind) { return Slot(kind) < static_cast<size_t>(kDisplayKindCount); }

}  // namespace

void DisplayRegistry::Register(DisplayKind kind, Maker maker) {
  // An empty maker takes the kind out again, as `Has` then finds null.
  if (Valid(kind)) makers_[Slot(kind)] = std::move(maker);
}

bool DisplayRegistry::Has(DisplayKind kind) const { return Valid(kind) && makers_[Slot(kind)] != nullptr; }

std::unique_ptr<ui::Control> DisplayRegistry::Make(EditorContext& context, DisplayKind kind, int index) const {
  if (!Has(kind)) return nullptr;
  return makers_[Slot(kind)](context, index);
}

void RegisterAllDisplays(DisplayRegistry& registry) {
  RegisterOscillatorDisplays(registry);
  RegisterWavetableDisplays(registry);
  RegisterModSourceDisplays(registry);
  RegisterRoutingDisplays(registry);
  RegisterArpDisplays(registry);
  RegisterFxDisplays(registry);
  RegisterSamplerDisplays(registry);
  RegisterZoneDisplays(registry);
}

ui::Control* AddDisplay(EditorContext& context, ui::Control& parent, DisplayKind kind, int index) {
  std::unique_ptr<ui::Control> display = context.Displays().Make(context, kind, index);
  // A registered maker may also return null for its index; either way the parent stays unchanged.
  if (!display) return nullptr;
  return &parent.Add(std::move(display));
}

}  // namespace editor
