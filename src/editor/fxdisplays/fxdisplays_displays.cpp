#include "editor/fxdisplays/filter_plot.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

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
}

}  // namespace editor
