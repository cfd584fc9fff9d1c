/*
 * Checks how the editor's draw scale and frame are fitted to a monitor, first in the plain
 * functions DrawScaleForMonitor and CentredFrame, then through a ScaleWatch that runs on a
 * FakeWindow. Ticks stand for time: 10 make the 200 ms before a fit, 25 the 500 ms before a scale
 * is stored. The tests play the user by writing the fake's fields directly, while the watch goes
 * through SetDrawScale and MoveFrame, so `resizes` and `moves` count the watch's actions alone.
 */
#include "editor/scale_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace editor {
namespace {

using platform::ScreenRect;
using platform::WindowPlace;

WindowPlace EditorIn(ScreenRect workArea, int width = 1590, int height = 906, std::optional<ScreenRect> frame = {}) {
  return {.width = width, .height = height, .frame = frame, .workArea = workArea};
}

// The expected scale is the current one times the smaller ratio of free to used pixels, where free
// is the work area less what the frame adds, at most 400 each way. A frame of 1610 x 946 adds 20
// and 40, so 680 / 906 = 0.751 wins over 1260 / 1590 = 0.792. An empty result means that the scale
// stays.
TEST(MonitorFit, ShrinksTheEditorToTheWorkAreaLessItsFrame) {
  const struct {
    const char* name;
    WindowPlace place;
    float current;
    std::optional<float> expected;
  } cases[] = {
      {"no frame", EditorIn({0, 0, 1280, 720}), 1, 720.f / 906},
      {"a frame's title bar and borders", EditorIn({0, 0, 1280, 720}, 1590, 906, ScreenRect{0, 0, 1610, 946}), 1,
       680.f / 906},
      {"never below 0.7", EditorIn({0, 0, 800, 500}), 1, 0.7f},
      {"width-bound", EditorIn({0, 0, 1000, 1000}), 1.25f, 1000.f / 1590 * 1.25f},
      {"pixels of a screen scale of 2", EditorIn({0, 0, 2560, 1440}, 3180, 1812), 1, 1440.f / 1812},
      // A host's window holds more than a frame: an editor beside a 2000-pixel browser is limited to 400.
      {"overhead limited", EditorIn({0, 0, 4000, 1200}, 1590, 906, ScreenRect{0, 0, 3590, 2000}), 1, 800.f / 906},
      // A host's window smaller than the editor in it adds nothing.
      {"window smaller than the editor", EditorIn({0, 0, 1280, 720}, 1590, 906, ScreenRect{0, 0, 400, 300}), 1,
       720.f / 906},
      {"fits already", EditorIn({0, 0, 1920, 1080}), 1, std::nullopt},
      {"less than 0.005 smaller", EditorIn({0, 0, 1920, 903}), 1, std::nullopt},
      {"already at the smallest", EditorIn({0, 0, 800, 500}, 1113, 634), 0.7f, std::nullopt},
      {"no room left by the frame", EditorIn({0, 0, 300, 300}, 1590, 906, ScreenRect{0, 0, 1990, 1306}), 1,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<float> scale = DrawScaleForMonitor(c.place, c.current);
    // A mismatch must end the test here, as the expected value is dereferenced below.
    ASSERT_EQ(scale.has_value(), c.expected.has_value()) << c.name;
    if (scale) {
      EXPECT_NEAR(*scale, *c.expected, 1e-5) << c.name;
    }
  }
  EXPECT_NEAR(*DrawScaleForMonitor(EditorIn({0, 0, 1280, 720}), 1), 0.7947, 1e-4);
}

// The work area ends at x = 2020 and y = 1050. A frame of 1000 x 600 that crosses one edge is
// centred on both axes, at 100 + (1920 - 1000) / 2 = 560 and 50 + (1000 - 600) / 2 = 250.
TEST(MonitorFit, AFrameThatReachesPastTheWorkAreaIsCentredInIt) {
  const ScreenRect work = {100, 50, 1920, 1000};
  const auto frame = [&](ScreenRect rect, bool maximised = false, bool minimised = false) {
    WindowPlace place = EditorIn(work, rect.width - 20, rect.height - 40, rect);
    place.frameMaximised = maximised;
    place.frameMinimised = minimised;
    return CentredFrame(place);
  };
  EXPECT_EQ(frame({100, 50, 1920, 1000}), std::nullopt);
  EXPECT_EQ(frame({1500, 300, 1000, 600}), FramePosition(560, 250));
  EXPECT_EQ(frame({50, 300, 1000, 600}), FramePosition(560, 250));
  EXPECT_EQ(frame({500, 700, 1000, 600}), FramePosition(560, 250));
  // Larger than the work area: its top left stays in view.
  EXPECT_EQ(frame({-300, -10, 2200, 1100}), FramePosition(100, 50));
  EXPECT_EQ(frame({1500, 300, 1000, 600}, true), std::nullopt);
  EXPECT_EQ(frame({1500, 300, 1000, 600}, false, true), std::nullopt);
  EXPECT_EQ(CentredFrame(EditorIn(work, 3000, 500)), std::nullopt) << "no frame";
}

/// An editor's window of 1590 x 906 at draw scale 1, in a frame, on a monitor.
class FakeWindow final : public ScaledWindow {
 public:
  float ScreenScale() const override { return screenScale; }
  float DrawScale() const override { return drawScale; }
  void SetDrawScale(float scale) override {
    drawScale = scale;
    ++resizes;
  }
  // Both scales count, and sizes round to whole pixels: at draw scale 1.6 the editor is 2544 x
  // 1450 and its frame 2560 x 1490.
  std::optional<platform::WindowPlace> Place() const override {
    if (!shown) return std::nullopt;
    const float pixels = drawScale * screenScale;
    const int width = static_cast<int>(std::lround(1590 * pixels)),
              height = static_cast<int>(std::lround(906 * pixels));
    return WindowPlace{.width = width,
                       .height = height,
                       .frame = ScreenRect{frameLeft, frameTop, width + 16, height + 40},
                       .workArea = resizes > 0 && workAreaOnceResized ? *workAreaOnceResized : workArea};
  }
  void MoveFrame(int left, int top) override {
    frameLeft = left;
    frameTop = top;
    ++moves;
  }

  bool shown = true;
  float screenScale = 1, drawScale = 1;
  ScreenRect workArea = {0, 0, 2560, 1400};
  std::optional<ScreenRect> workAreaOnceResized;  // that of the monitor which its new middle lies on
  int frameLeft = 0, frameTop = 0;
  int resizes = 0, moves = 0;
};

class ScaleWatchTest : public testing::Test {
 protected:
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) watch.Tick();
  }

  FakeWindow window;
  std::vector<int> stored;
  // Declared last, since it holds the window by reference and its callback writes to `stored`:
  // both must exist before it and outlive it.
  ScaleWatch watch{window, [this](int percent) { stored.push_back(percent); }};
};

TEST_F(ScaleWatchTest, FitsTheMonitor200msAfterOpeningAndNeverStoresThatScale) {
  window.drawScale = 1.6f;  // as the user's preference had it
  watch.Opened();
  Ticks(9);
  EXPECT_EQ(window.resizes, 0);
  Ticks(1);
  EXPECT_EQ(window.resizes, 1);
  // The monitor's 1400 pixels less 40 of frame leave 1360 for an editor 1450 high.
  EXPECT_NEAR(window.drawScale, 1360.f / 1450 * 1.6f, 1e-3);
  // Far longer than a user's scale must hold, so the watch has to tell its own resize from the
  // user's.
  Ticks(200);
  EXPECT_EQ(window.resizes, 1);
  EXPECT_TRUE(stored.empty());
}

TEST_F(ScaleWatchTest, StoresTheUsersScaleOnceItHasHeldFor500ms) {
  watch.Opened();
  Ticks(30);
  window.drawScale = 1.2f;
  Ticks(1);
  window.drawScale = 1.251f;  // still moving
  // The first of these ticks sees the new scale, which has then held for only 24 ticks, or 480 ms,
  // at the last.
  Ticks(25);
  EXPECT_TRUE(stored.empty());
  window.drawScale = 1.252f;  // within the rounding of sizes to pixels
  // The 25th tick of holding: a step of 0.001 does not restart the wait.
  Ticks(1);
  EXPECT_EQ(stored, std::vector{125});
  Ticks(100);
  EXPECT_EQ(stored, std::vector{125});
}

TEST_F(ScaleWatchTest, AMoveToAMonitorOfAnotherScaleFitsAgain) {
  watch.Opened();
  Ticks(20);
  window.screenScale = 2;  // 3180 x 1812 pixels now
  Ticks(1);                // which sees it
  // The wait starts after the tick that saw the new screen scale, so the fit comes on the 10th
  // tick from there.
  Ticks(9);
  EXPECT_EQ(window.resizes, 0);
  Ticks(1);
  ASSERT_EQ(window.resizes, 1);
  EXPECT_NEAR(window.drawScale, 1360.f / 1812, 1e-3);
  window.screenScale = 2.0005f;  // no change
  Ticks(100);
  EXPECT_EQ(window.resizes, 1);
  EXPECT_TRUE(stored.empty());
}

TEST_F(ScaleWatchTest, ClosingCancelsAFitAndAWindowlessEditorIsLeftAlone) {
  window.drawScale = 1.6f;
  watch.Opened();
  Ticks(5);
  // Halfway through the wait. At 1.6 the editor is too high for the monitor, so a fit that was
  // still pending would resize it.
  watch.Closed();
  Ticks(20);
  EXPECT_EQ(window.resizes, 0);
  window.shown = false;
  watch.Opened();
  Ticks(20);
  EXPECT_EQ(window.resizes, 0);
}

TEST_F(ScaleWatchTest, OnlyAProgramsOwnWindowMovesBackOntoTheMonitor) {
  window.frameLeft = 1800;
  window.frameTop = 900;
  watch.Opened();
  Ticks(10);
  // The frame reaches to 3406 x 1846 on a monitor of 2560 x 1400, yet stays there until
  // KeepFrameOnMonitor is called.
  EXPECT_EQ(window.moves, 0);
  watch.KeepFrameOnMonitor();
  watch.Opened();
  Ticks(10);
  ASSERT_EQ(window.moves, 1);
  EXPECT_EQ(window.frameLeft, (2560 - 1606) / 2);
  EXPECT_EQ(window.frameTop, (1400 - 946) / 2);
  // Also when the editor is shrunk first: the frame is centred at its new size.
  window.drawScale = 1.6f;
  window.frameLeft = 500;
  watch.Opened();
  Ticks(10);
  ASSERT_EQ(window.moves, 2);
  // The fitted frame is 1360 + 40 = 1400 high, the whole work area, which leaves no margin.
  EXPECT_EQ(window.frameTop, 0);
  EXPECT_EQ(window.frameLeft, (2560 - window.Place()->frame->width) / 2);
}

// Shrunk, the window's middle lies on the taller monitor to the left; it is centred on the one it was fitted to.
TEST_F(ScaleWatchTest, AShrunkFrameIsCentredOnTheMonitorItWasFittedTo) {
  window.workArea = {860, 0, 1700, 900};
  window.workAreaOnceResized = ScreenRect{0, 0, 860, 1440};
  window.drawScale = 1.6f;
  watch.KeepFrameOnMonitor();
  watch.Opened();
  Ticks(10);
  ASSERT_EQ(window.resizes, 1);
  ASSERT_EQ(window.moves, 1);
  const ScreenRect frame = *window.Place()->frame;
  EXPECT_EQ(frame.height, 900);
  EXPECT_EQ(frame.top, 0);
  // This is 860 + (1700 - 1525) / 2 = 947. It cannot come from the area that Place reports after
  // the resize, which ends at x = 860.
  EXPECT_EQ(frame.left, 860 + (1700 - frame.width) / 2);
}

}  // namespace
}  // namespace editor
