#include "support/ui/display.h"

namespace test {

// The desktop is always there.
void HoldDisplay() {}

}  // namespace test
