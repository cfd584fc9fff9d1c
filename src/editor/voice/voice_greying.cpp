#include "editor/pages/greying.h"

namespace editor {

void RegisterVoiceGreying(GreyingTable& /*table*/) {}

}  // namespace editor
