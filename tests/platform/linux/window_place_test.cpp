#include <gtest/gtest.h>
// After the test framework, whose names the X11 macros would take.
#include "platform/linux/window_place.h"

namespace platform {
namespace {

// Two monitors side by side, the right one taller, with a panel along the top of the desktop.
TEST(MonitorWorkArea, IsThatOfTheMonitorUnderTheWindowLessThePanels) {
  const ScreenRect left = {0, 0, 1000, 800}, right = {1000, 0, 1600, 1200}, screen = {0, 0, 2600, 1200};
  const ScreenRect desktop = {0, 30, 2600, 1170};
  const std::vector<ScreenRect> both = {left, right};
  const struct {
    const char* what;
    ScreenRect window;
    std::vector<ScreenRect> monitors;
    std::optional<ScreenRect> desktop;
    ScreenRect expected;
  } cases[] = {
      {"middle on the right", {700, 100, 1200, 600}, both, std::nullopt, right},
      {"middle on the left, more of it on the right", {-2000, 100, 4400, 300}, both, std::nullopt, left},
      {"middle below the left, overlapping the right", {100, 900, 1400, 200}, both, std::nullopt, right},
      {"off every monitor", {-3000, -3000, 100, 100}, both, std::nullopt, left},
      {"panel left out", {1200, 100, 400, 300}, both, desktop, {1000, 30, 1600, 1170}},
      {"work area apart from the monitor", {100, 100, 400, 300}, both, ScreenRect{1000, 0, 1600, 1150}, left},
      {"no monitors", {100, 100, 400, 300}, {}, desktop, desktop},
      {"no monitors and no work area", {100, 100, 400, 300}, {}, std::nullopt, screen},
  };
  for (const auto& c : cases) EXPECT_EQ(MonitorWorkArea(c.window, c.monitors, c.desktop, screen), c.expected) << c.what;
}

}  // namespace
}  // namespace platform
