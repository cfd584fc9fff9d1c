#include "editor/pages/greying.h"

namespace editor {

void RegisterFxGreying(GreyingTable& /*table*/) {}

}  // namespace editor
