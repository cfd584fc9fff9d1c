#pragma once

namespace test {

/// Call before opening windows. Xvfb restarts whenever its last client leaves and refuses new ones meanwhile, so this
/// waits for it and then keeps one connection until the process ends.
void HoldDisplay();

}  // namespace test
