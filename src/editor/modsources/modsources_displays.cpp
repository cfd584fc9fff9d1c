#include <memory>

#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/xy_pad.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/handles.h"
#include "model/params/param_families.h"

namespace editor {

void RegisterModSourceDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::EnvelopeEditor, [](EditorContext& c, int e) -> std::unique_ptr<ui::Control> {
    if (e < 0 || e >= EnvParamIds::kCount) return nullptr;
    return std::make_unique<EnvelopeEditor>(c, ui::Rect{}, e);
  });
  registry.Register(DisplayKind::LfoDisplay, [](EditorContext& c, int l) -> std::unique_ptr<ui::Control> {
    if (l < 0 || l >= LfoParamIds::kCount) return nullptr;
    return std::make_unique<LfoDisplay>(c, ui::Rect{}, l);
  });
  registry.Register(DisplayKind::XyPad, [](EditorContext& c, int pad) -> std::unique_ptr<ui::Control> {
    if (pad < 0 || pad >= kXyPadCount) return nullptr;
    return std::make_unique<XyPadControl>(c, ui::Rect{}, pad);
  });
}

}  // namespace editor
