#include "editor/pages/greying.h"

namespace editor {

void RegisterMatrixGreying(GreyingTable& /*table*/) {}

}  // namespace editor
