#include "editor/arp/arp_pattern_editor.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

namespace editor {

void RegisterArpDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::ArpPatternEditor,
                    [](EditorContext& context, int arp) { return std::make_unique<ArpPatternEditor>(context, arp); });
}

}  // namespace editor
