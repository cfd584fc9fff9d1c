#pragma once

#include <utility>

namespace test {

/// Call before opening windows. Xvfb restarts whenever its last client leaves and refuses new ones meanwhile, so this
/// waits for it and then keeps one connection until the process ends.
void HoldDisplay();

/// The width and height of the primary monitor's work area, in pixels.
std::pair<int, int> WorkAreaSize();

/// What the process holds of the system: its resident memory and its open files or handles.
struct ProcessUsage {
  long long residentBytes = 0;
  int handles = 0;
};
ProcessUsage MeasureProcessUsage();

}  // namespace test
