#include "editor/pages/greying.h"

namespace editor {

void RegisterSamplerGreying(GreyingTable& /*table*/) {}

}  // namespace editor
