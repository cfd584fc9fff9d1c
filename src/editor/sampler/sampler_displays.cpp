/*
 * Registers makers for the sample view and the granular display, so that a page can ask for either
 * by its kind. Both ignore the index they are given. The sample view also gets its tag here,
 * before it is handed over.
 */
#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/sampler/granular_display.h"
#include "editor/sampler/sample_view.h"

namespace editor {

void RegisterSamplerDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::SampleView, [](EditorContext& context, int) {
    PageLinks& links = context.Links();
    auto view = std::make_unique<SampleView>(context, links.params, links.sampler, links.instruments);
    view->SetTag(static_cast<int>(ControlTag::SampleView));
    return view;
  });
  registry.Register(DisplayKind::GranularDisplay,
                    [](EditorContext& context, int) { return std::make_unique<GranularDisplay>(context); });
}

}  // namespace editor
