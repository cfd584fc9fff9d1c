#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

namespace editor {

void RegisterSamplerDisplays(DisplayRegistry& /*registry*/) {}

}  // namespace editor
