#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

namespace editor {

void RegisterFxDisplays(DisplayRegistry& /*registry*/) {}

}  // namespace editor
