#include "editor/voice/voice_controls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/page_frame.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/stepper.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/sync_choices.h"
#include "model/params/param_info.h"

namespace editor {
namespace {

/// A choice with more values than this reads better as a knob than as a list.
constexpr int kMaxListItems = 64;

/// The value texts of a stepped parameter, with numbers for the values that have none.
std::vector<std::string> ChoiceItems(const ParamInfo& info) {
  std::vector<std::string> items;
  for (int value = static_cast<int>(info.min); value <= static_cast<int>(info.max); ++value) {
    const std::string_view text = info.ValueText(value);
    items.emplace_back(text.empty() ? std::to_string(value) : std::string(text));
  }
  return items;
}

bool IsList(const ParamInfo& info) {
  if (info.kind == ParamKind::Enum) return true;
  return info.kind == ParamKind::Int && !info.valueTexts.empty() && info.max - info.min < kMaxListItems;
}

}  // namespace

VoiceTabs& VoiceTabsFor(EditorContext& context) {
  EditorSettings* settings = context.Links().editorState;
  return settings ? settings->voiceTabs : context.State<VoiceTabs>();
}

Knob* AddParamKnob(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  if (label.empty()) label = GetParamInfo(id).name;
  return &parent.Add<Knob>(context, ui::Rect{}, id, std::move(label));
}

ui::Control* AddParamChoice(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  const ParamInfo& info = GetParamInfo(id);
  if (info.kind != ParamKind::Int || IsList(info)) return AddParamControl(context, parent, id, std::move(label));
  return &parent.Add<NumStepper>(context, ui::Rect{}, id, label.empty() ? info.name : std::move(label));
}

ui::Control* AddParamControl(EditorContext& context, ui::Control& parent, ParamId id, std::string label) {
  const ParamInfo& info = GetParamInfo(id);
  const bool captioned = !label.empty();
  if (!captioned) label = info.name;
  if (info.kind == ParamKind::Bool) return &parent.Add<PowerPill>(context, ui::Rect{}, id, std::move(label));
  if (IsList(info)) {
    auto& dropdown = parent.Add<Dropdown>(context, ui::Rect{}, id, ChoiceItems(info));
    if (captioned) dropdown.SetCaption(label);
    return &dropdown;
  }
  return AddParamKnob(context, parent, id, std::move(label));
}

ui::Control* AddSyncDropdown(EditorContext& context, ui::Control& parent, ParamId id, SyncList list,
                             std::string caption) {
  const bool random = list == SyncList::RandomDivisions;
  std::vector<std::string> items = random                       ? Copy(ChooserNames())
                                   : list == SyncList::LfoRates ? Copy(LfoSyncNames())
                                                                : Copy(SyncDivisionNames());
  auto& dropdown = parent.Add<Dropdown>(context, ui::Rect{}, id, std::move(items));
  dropdown.SetValueTable(random ? Copy(ChooserOrder()) : Copy(SyncChoiceOrder()));
  if (!caption.empty()) dropdown.SetCaption(std::move(caption));
  return &dropdown;
}

ui::Rect CellBox(const ui::Rect& cell, float width, float height) {
  return cell.Centred(std::min(width, cell.Width() - 2), height);
}

void PlaceParamControl(ui::Control* control, const ui::Rect& rect, float knobDiameter) {
  if (auto* knob = dynamic_cast<Knob*>(control))
    PlaceKnob(knob, rect, knobDiameter);
  else
    Place(control, rect);
}

}  // namespace editor
