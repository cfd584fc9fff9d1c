#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

namespace editor {

void RegisterZoneDisplays(DisplayRegistry& /*registry*/) {}

}  // namespace editor
