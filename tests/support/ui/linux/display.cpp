#include "support/ui/display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace test {

void HoldDisplay() {
  constexpr int kAttempts = 20;
  static Display* held = nullptr;
  for (int attempt = 0; attempt < kAttempts && !held; ++attempt) {
    held = XOpenDisplay(nullptr);
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace test
