/*
 * Checks when displays are redrawn, which areas count as hidden by overlays, and whether the
 * engine counts as audible. Times are passed in as plain milliseconds, so the results depend on
 * the numbers in the tables and not on a clock. The pacer and the overlays tell their clients
 * apart by address, which is why bare ints and chars can stand for controls. Both the pacer and
 * the audibility check remember earlier calls, so the calls must stay in order of time.
 */
#include "editor/pacing/animation_pacing.h"
#include "editor/shell/modal_overlays.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AnimationPacing, ADisplayIsDueOnceAPeriod) {
  AnimationPacer pacer;
  const int display = 0;
  // Periods are counted from time zero and not from the last tick: 1023 is 31 * 33 and 1056 is 32
  // * 33, so a new period starts there, only 23 ms after the first call.
  const struct {
    int64_t nowMs;
    bool due;
  } calls[] = {{1000, true}, {1022, false}, {1023, true}, {1055, false}, {1056, true}, {5000, true}};
  for (const auto& call : calls) EXPECT_EQ(pacer.AnimTickDue(&display, 33, call.nowMs, false), call.due) << call.nowMs;

  int64_t bucket = 0;
  // The answer follows the last argument: 7 is new, 7 again is refused although the middle
  // argument changed, and 8 is new.
  EXPECT_TRUE(StoreTickBucket(bucket, 0, 7));
  EXPECT_FALSE(StoreTickBucket(bucket, -5, 7));
  EXPECT_TRUE(StoreTickBucket(bucket, -5, 8));
}

// Beneath a cover a display still follows what it shows, slowly, so that the picture kept of it goes stale.
TEST(AnimationPacing, ACoveredDisplayIsDueSlowlyAndAtOnceWhenUncovered) {
  AnimationPacer pacer;
  const int display = 0;
  // Covered, the steps fall at multiples of 250 ms. The two rates are remembered apart: 1300 is
  // refused because the covered step from 1250 was already taken, although uncovered ticks came
  // between.
  const struct {
    int64_t nowMs;
    bool covered, due;
  } calls[] = {{1000, false, true}, {1010, true, true},   {1040, true, false}, {1249, true, false}, {1250, true, true},
               {1251, false, true}, {1253, false, false}, {1254, false, true}, {1300, true, false}, {1500, true, true}};
  for (const auto& call : calls)
    EXPECT_EQ(pacer.AnimTickDue(&display, 33, call.nowMs, call.covered), call.due) << call.nowMs;
}

TEST(AnimationPacing, OnlyWhatOverlaysWhollyHideIsCovered) {
  // The panels meet at x = 300, so an area from 250 to 400 is hidden by the two together though
  // neither holds it alone.
  const std::vector<ui::Rect> panels = {{100, 100, 300, 500}, {300, 100, 600, 300}};
  const struct {
    ui::Rect area;
    bool covered;
  } cases[] = {{{120, 120, 200, 200}, true},
               {{250, 150, 400, 250}, true} /* across both panels */,
               {{350, 250, 450, 350}, false} /* below the shorter one */,
               {{700, 100, 800, 200}, false},
               {{90, 120, 200, 200}, false},
               {{}, false}};
  for (const auto& c : cases) EXPECT_EQ(LiesWithin(c.area, panels), c.covered) << c.area.left << ", " << c.area.top;

  ModalOverlays overlays;
  const int browser = 0, about = 0;
  EXPECT_FALSE(overlays.Covers({120, 120, 200, 200}));
  overlays.Register(&browser, [&] { return panels; });
  overlays.Register(&about, [] { return std::vector{ui::Rect(0, 0, 900, 100)}; });
  EXPECT_EQ(overlays.OpenCount(), 2u);
  EXPECT_TRUE(overlays.Covers({120, 120, 200, 200}));
  // The strip down to y = 100 hides the upper part and the first panel the rest.
  EXPECT_TRUE(overlays.Covers({150, 20, 200, 200})) << "two overlays together";
  overlays.Unregister(&browser);
  EXPECT_FALSE(overlays.Covers({120, 120, 200, 200}));
  EXPECT_TRUE(overlays.IsOpen());
}

TEST(AnimationPacing, ManyControlsEmptyTheTableAndStartAgain) {
  AnimationPacer pacer;
  // One char for each place in the table gives that many distinct addresses.
  std::vector<char> controls(AnimationPacer::kMaxControls);
  for (const char& control : controls) EXPECT_TRUE(pacer.AnimTickDue(&control, 33, 1000, false));
  EXPECT_FALSE(pacer.AnimTickDue(&controls[0], 33, 1001, false)) << "still within the table";
  const char another = 0;
  EXPECT_TRUE(pacer.AnimTickDue(&another, 33, 1002, false));
  // 1003 lies in the same period as 1000, so this control can be due again only because its entry
  // is gone.
  EXPECT_TRUE(pacer.AnimTickDue(&controls[0], 33, 1003, false)) << "the full table was emptied";
}

TEST(AnimationPacing, TheEngineIsAudibleWhileItRendersAndSounds) {
  EngineReadouts readouts;
  EngineAudibility audibility;
  readouts.active = true;
  readouts.renderedBlockCount = 10;
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1000));
  // The block count has stood still since 1000; 399 ms of that are tolerated, 400 are not.
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1399));
  EXPECT_FALSE(audibility.IsEngineAudible(readouts, 1400)) << "the host stopped processing";
  readouts.renderedBlockCount = 11;
  EXPECT_TRUE(audibility.IsEngineAudible(readouts, 1500));
  readouts.active = false;
  // The count moves on, so it is the cleared `active` that makes the answer false.
  readouts.renderedBlockCount = 12;
  EXPECT_FALSE(audibility.IsEngineAudible(readouts, 1510)) << "rendering silence";
}

}  // namespace
