/*
 * Cuts the value to a whole number and bounds it by the linked one; a limit of at least 1 keeps
 * the modulo from dividing by zero.
 */
#include "editor/widgets/knob_link.h"

#include <algorithm>

namespace editor {

double LinkedPlain(double plain, int linked, KnobLinkMode mode) {
  const int x = static_cast<int>(plain), limit = std::max(linked, 1);
  switch (mode) {
    case KnobLinkMode::Modulo: return x % limit;
    case KnobLinkMode::AtLeastPlus50: return std::max(x, linked + 50);
    case KnobLinkMode::AtMost: break;
  }
  return std::min(x, limit);
}

}  // namespace editor
