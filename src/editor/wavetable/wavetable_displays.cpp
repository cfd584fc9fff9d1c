#include "editor/links/page_links.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/wavetable/wt_editor.h"

namespace editor {

void RegisterWavetableDisplays(DisplayRegistry& registry) {
  // Made hidden: the index is the oscillator that it opens on.
  registry.Register(DisplayKind::WavetableEditor, [](EditorContext& context, int /*osc*/) {
    return std::make_unique<KVWtEditor>(context, context.Links().tables);
  });
}

}  // namespace editor
