#include <memory>

#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/zones/zone_inspector.h"
#include "editor/zones/zone_matrix.h"

namespace editor {

void RegisterZoneDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::ZoneMatrix,
                    [](EditorContext& context, int) { return std::make_unique<ZoneMatrix>(context); });
  registry.Register(DisplayKind::ZoneInspector,
                    [](EditorContext& context, int) { return std::make_unique<ZoneInspector>(context); });
}

}  // namespace editor
