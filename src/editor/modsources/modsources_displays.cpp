/*
 * Registers a factory for each kind of modulation-source display. A factory given an index checks
 * it against the number of sources of its kind and returns null when it is out of range, so the
 * caller must accept null. Controls are built with an empty rectangle and take their values from
 * the context's links. The LFO trigger is a plain dropdown with its index getter and choose
 * function replaced, because its one choice covers more than the switch it is bound to.
 */
#include <memory>
#include <string>
#include <vector>

#include "editor/links/page_links.h"
#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/modsources/lfo_trigger.h"
#include "editor/modsources/live_value_strip.h"
#include "editor/modsources/random_panel.h"
#include "editor/modsources/shape_library_panel.h"
#include "editor/modsources/source_meters.h"
#include "editor/modsources/wt_range_handles.h"
#include "editor/modsources/xy_pad.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/handles.h"
#include "editor/widgets/dropdown.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

/// The LFO's trigger: bound to its Retrig switch for the menu and the host, shown and chosen over all three.
std::unique_ptr<ui::Control> MakeLfoTrigger(EditorContext& context, int lfo) {
  std::vector<std::string> items;
  for (const char* text : kLfoTriggerTexts) items.emplace_back(text);
  // `lfo` indexes the parameter ids unchecked here; the factory below has tested its range.
  auto dropdown = std::make_unique<Dropdown>(context, ui::Rect{}, kLfoIds.retrig[lfo], std::move(items));
  // Captioned: its "Free" would otherwise read as the tempo division's "Free" just above it.
  dropdown->SetCaption("Trig");
  // The two functions below keep a reference to these links and run later, so the links must
  // outlive the dropdown. `params` is tested on each call: without it the dropdown shows item 0
  // and a choice does nothing.
  const PageLinks& links = context.Links();
  dropdown->SetIndexGetter(
      [&links, lfo] { return links.params ? static_cast<int>(LfoTriggerOf(*links.params, lfo)) : 0; });
  dropdown->SetChooseFunc([&links, lfo](int index) {
    // The range test comes before the cast, so an index such as -1 does not become a trigger.
    if (links.params && index >= 0 && index < kLfoTriggerCount)
      SetLfoTrigger(*links.params, lfo, static_cast<LfoTrigger>(index));
  });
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
    auto display = std::make_unique<LfoDisplay>(c, ui::Rect{}, l);
    // The handles become a child of the display and work on the same LFO index.
    display->Add<WtRangeHandles>(c, l);
    return display;
  });
  registry.Register(DisplayKind::LfoTrigger, [](EditorContext& c, int l) -> std::unique_ptr<ui::Control> {
    if (l < 0 || l >= LfoParamIds::kCount) return nullptr;
    return MakeLfoTrigger(c, l);
  });
  registry.Register(DisplayKind::EnvelopeLibrary, [](EditorContext& c, int e) -> std::unique_ptr<ui::Control> {
    // The shapes link is tested when the panel is built, so a link that arrives later needs the
    // factory to run again.
    if (e < 0 || e >= EnvParamIds::kCount || !c.Links().shapes) return nullptr;
    return std::make_unique<ShapeLibraryPanel>(c, ui::Rect{}, ShapeLibraryPanel::Family::Envelope, e);
  });
  registry.Register(DisplayKind::LfoLibrary, [](EditorContext& c, int l) -> std::unique_ptr<ui::Control> {
    if (l < 0 || l >= LfoParamIds::kCount || !c.Links().shapes) return nullptr;
    return std::make_unique<ShapeLibraryPanel>(c, ui::Rect{}, ShapeLibraryPanel::Family::Lfo, l);
  });
  // The index is ignored: any value builds the same meters.
  registry.Register(DisplayKind::ModSourceMeters, [](EditorContext& c, int) -> std::unique_ptr<ui::Control> {
    return std::make_unique<SourceMeters>(c, ui::Rect{});
  });
  registry.Register(DisplayKind::RandomPanel, [](EditorContext& c, int r) -> std::unique_ptr<ui::Control> {
    // The panel clamps its source, so without this test an index past the end would show the last
    // source instead of nothing.
    if (r < 0 || r >= RandomParamIds::kCount) return nullptr;
    return std::make_unique<RandomPanel>(c, ui::Rect{}, r);
  });
  registry.Register(DisplayKind::LiveValueStrip, [](EditorContext& c, int osc) -> std::unique_ptr<ui::Control> {
    // The strip's table reads an unknown oscillator as 0, so this test keeps a wrong index from
    // listing oscillator 0.
    if (osc < 0 || osc >= OscParamIds::kCount) return nullptr;
    return std::make_unique<LiveValueStrip>(c, ui::Rect{}, osc);
  });
  registry.Register(DisplayKind::XyPad, [](EditorContext& c, int pad) -> std::unique_ptr<ui::Control> {
    if (pad < 0 || pad >= kXyPadCount) return nullptr;
    return std::make_unique<XyPadControl>(c, ui::Rect{}, pad);
  });
}

}  // namespace editor
