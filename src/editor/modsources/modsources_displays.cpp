#include <memory>
#include <string>
#include <vector>

#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/xy_pad.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/handles.h"
#include "editor/widgets/dropdown.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"

namespace editor {
namespace {

/// The drop-down of an LFO's trigger: its texts as the parameter names its values.
std::unique_ptr<ui::Control> MakeLfoTrigger(EditorContext& context, int lfo) {
  const ParamId id = kLfoIds.retrig[lfo];
  const ParamInfo& info = GetParamInfo(id);
  std::vector<std::string> items;
  for (int value = static_cast<int>(info.min); value <= static_cast<int>(info.max); ++value)
    items.emplace_back(info.ValueText(value));
  auto dropdown = std::make_unique<Dropdown>(context, ui::Rect{}, id, std::move(items));
  dropdown->SetCaption("Trig");
  return dropdown;
}

}  // namespace

void RegisterModSourceDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::EnvelopeEditor, [](EditorContext& c, int e) -> std::unique_ptr<ui::Control> {
    if (e < 0 || e >= EnvParamIds::kCount) return nullptr;
    return std::make_unique<EnvelopeEditor>(c, ui::Rect{}, e);
  });
  registry.Register(DisplayKind::LfoDisplay, [](EditorContext& c, int l) -> std::unique_ptr<ui::Control> {
    if (l < 0 || l >= LfoParamIds::kCount) return nullptr;
    return std::make_unique<LfoDisplay>(c, ui::Rect{}, l);
  });
  registry.Register(DisplayKind::LfoTrigger, [](EditorContext& c, int l) -> std::unique_ptr<ui::Control> {
    if (l < 0 || l >= LfoParamIds::kCount) return nullptr;
    return MakeLfoTrigger(c, l);
  });
  registry.Register(DisplayKind::XyPad, [](EditorContext& c, int pad) -> std::unique_ptr<ui::Control> {
    if (pad < 0 || pad >= kXyPadCount) return nullptr;
    return std::make_unique<XyPadControl>(c, ui::Rect{}, pad);
  });
}

}  // namespace editor
