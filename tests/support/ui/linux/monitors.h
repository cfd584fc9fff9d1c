#pragma once

#include <vector>

#include "platform/native_window.h"

namespace test {

/// Splits the screen into these monitors while it lives; the first stands for the screen's own output. The monitors
/// are the X server's, seen by every program on it: give the program a screen of its own.
class SplitScreen {
 public:
  explicit SplitScreen(const std::vector<platform::ScreenRect>& monitors);
  ~SplitScreen();
  SplitScreen(const SplitScreen&) = delete;
  SplitScreen& operator=(const SplitScreen&) = delete;

 private:
  void* display_ = nullptr;
  int count_ = 0;
};

}  // namespace test
