#pragma once

#include <string>

#include "editor/widgets/knob.h"
#include "model/params/param_ids.h"
#include "plugin/editor_settings.h"
#include "ui/control.h"

namespace editor {

class EditorContext;

using VoiceTabs = VoicePageTabs;
inline constexpr int kOscSubMain = 0, kOscSubShape = 1, kOscSubUnison = 2, kOscSubGranular = 3;

/// The instance's tabs, which outlive the editor; a window without an instrument keeps its own.
VoiceTabs& VoiceTabsFor(EditorContext& context);

/// The control that suits the parameter: a pill for a switch, a drop-down of its value texts for a choice, a knob
/// for the rest. `label` defaults to the parameter's name.
ui::Control* AddParamControl(EditorContext& context, ui::Control& parent, ParamId id, std::string label = {});
/// For a choice cell: as `AddParamControl`, but a number without texts gets a stepper.
ui::Control* AddParamChoice(EditorContext& context, ui::Control& parent, ParamId id, std::string label = {});
/// `label` defaults to the parameter's name.
Knob* AddParamKnob(EditorContext& context, ui::Control& parent, ParamId id, std::string label);

/// The lists of a tempo-synced drop-down, in musical order.
enum class SyncList { EnvelopeDivisions, LfoRates, RandomDivisions };
ui::Control* AddSyncDropdown(EditorContext& context, ui::Control& parent, ParamId id, SyncList list,
                             std::string caption = {});

/// A box of at most `width` x `height` centred in `cell`, with a pixel free on either side, so that the controls of
/// neighbouring cells never touch.
ui::Rect CellBox(const ui::Rect& cell, float width, float height);

/// Places a control made by `AddParamControl`: a knob keeps the fixed diameter, a drop-down or a pill fills `rect`.
void PlaceParamControl(ui::Control* control, const ui::Rect& rect, float knobDiameter = 42);

}  // namespace editor
