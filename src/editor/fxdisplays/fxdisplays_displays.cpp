#include "editor/fxdisplays/filter_plot.h"
#include "editor/fxdisplays/lissajous_popup.h"
#include "editor/fxdisplays/master_meter.h"
#include "editor/fxdisplays/vectoroscope.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "engine/effects/fx_meters.h"

namespace editor {

void RegisterFxDisplays(DisplayRegistry& registry) {
  constexpr int kVoiceFilters = 3;
  // A voice filter's panel, as the simple view shows it, is its plot alone.
  const auto plot = [](bool titled) {
    return [titled](EditorContext& context, int filter) -> std::unique_ptr<ui::Control> {
      if (filter < FilterResponsePlot::kAllFilters || filter >= kVoiceFilters) return nullptr;
      return std::make_unique<FilterResponsePlot>(context, ui::Rect{}, filter, titled);
    };
  };
  registry.Register(DisplayKind::FilterResponse, plot(true));
  registry.Register(DisplayKind::FilterPopup, plot(false));

  constexpr int kMasterOutput = -1;
  registry.Register(DisplayKind::LevelMeter, [](EditorContext& context, int index) -> std::unique_ptr<ui::Control> {
    if (index != kMasterOutput) return nullptr;
    const PageLinks& links = context.Links();
    return std::make_unique<MasterMeter>(context, ui::Rect{}, [&links] {
      KVMeterFrame frame = links.outputLevels ? links.outputLevels->TakeFrame() : KVMeterFrame{};
      if (links.masterMeters) frame.limiterGrDb = links.masterMeters->limiterReductionDb.Get();
      return frame;
    });
  });

  // The vectoroscope opens the Lissajous view wherever the layout put it, found by its tag.
  registry.Register(DisplayKind::Vectoroscope, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    auto scope = std::make_unique<Vectoroscope>(context, ui::Rect{});
    scope->onClick = [&context] {
      ui::Control* found = context.GetScene().Root().FindByTag(static_cast<int>(ControlTag::LissajousPopup));
      if (auto* popup = dynamic_cast<LissajousPopup*>(found)) popup->Toggle();
    };
    return scope;
  });
  registry.Register(DisplayKind::LissajousPopup, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    auto popup = std::make_unique<LissajousPopup>(context);
    popup->SetTag(static_cast<int>(ControlTag::LissajousPopup));
    return popup;
  });
}

}  // namespace editor
