/*
 * Checks a strip of tabs that can be clicked, dragged as modulation sources and asked for a menu.
 * A press on a tab writes the selection and calls back, and the underline then follows on a spring
 * that advances with the frames. The spring is tested alone first, at several frame lengths. The
 * other tests share a fixture of eight tabs and look at the selection, the areas marked for
 * drawing and the routes the rig collects.
 */
#include "editor/widgets/tab_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/widgets/knob.h"
#include "editor/widgets/widget_rig.h"

namespace editor {
namespace {

constexpr int kCutoff = 22;

TEST(TabSpring, SettlesOnItsTargetAtAnyFrameRate) {
  // The frames go up to half a second, where a plain integration step could swing ever wider. Each
  // run has 4 s of simulated time, which is 8 frames at the slowest.
  for (const double frame : {1 / 60.0, 1 / 20.0, 1 / 10.0, 0.5}) {
    TabSpring spring;
    spring.target = 7;
    double farthest = 0;
    for (int i = 0; i < static_cast<int>(4 / frame) && spring.IsMoving(); ++i) {
      spring.Advance(frame);
      farthest = std::max(farthest, std::abs(spring.position));
    }
    EXPECT_FALSE(spring.IsMoving()) << frame;
    // Compared exactly: the spring has to land on the target itself, since coming ever closer
    // would keep it moving and asking for frames.
    EXPECT_EQ(spring.position, 7) << frame;
    // It may overshoot the target 7, but by less than one tab.
    EXPECT_LT(farthest, 8) << frame;
  }
}

struct TabStripTest : ::testing::Test {
  test::WidgetRig rig{600, 300};
  // Declared before the strip, which is handed this variable and writes the chosen tab into it;
  // the callback likewise needs calls to exist.
  int selected = 0;
  std::vector<int> calls;
  TabStrip& strip = rig.scene.Root().Add<TabStrip>(
      rig.context, ui::Rect(0, 0, 404, 24),
      std::vector<std::string>{"LFO 1", "LFO 2", "LFO 3", "LFO 4", "LFO 5", "LFO 6", "LFO 7", "LFO 8"}, selected,
      [this](int tab) { calls.push_back(tab); }, std::vector<ui::Color>{},
      std::vector<uint8_t>{1, 2, 9, 10, 52, 53, 54, 55});
  ui::Point Tab(int i) const { return strip.TabCell(i).Centre(); }
};

TEST_F(TabStripTest, AClickSelectsOnceAndTheUnderlineGlidesThereAndRests) {
  rig.user.Click(Tab(5));
  rig.user.Click(Tab(5));
  EXPECT_EQ(selected, 5);
  // The second click on the tab already chosen does not call back.
  EXPECT_EQ(calls, std::vector<int>{5});
  EXPECT_EQ(strip.TabAt(1), -1);
  EXPECT_EQ(strip.TabAt(403), -1);

  rig.user.Click(Tab(7));
  int frames = 0;
  // The limit of 200 frames ends the loop if the underline never rests. The check below asks for
  // fewer than 60 frames of 100 ms, that is under 6 s.
  while (strip.Underline().IsMoving() && frames < 200) {
    rig.user.Frame(100);  // ten frames a second
    ++frames;
  }
  EXPECT_LT(frames, 60);
  EXPECT_EQ(strip.Underline().position, 7);
  rig.user.TakeRepaint();
  rig.user.Frame();
  EXPECT_FALSE(rig.user.TakeRepaint()) << "a settled strip asks for no frames";
}

// The pointer lights the tab under it, but not the chosen one, which is lit already: a move marks only the tabs whose
// lighting it changes.
TEST_F(TabStripTest, APointerMovedAlongTheStripMarksOnlyTheTabsItLightsOrDims) {
  // Each step starts where the one before left the pointer, so the order matters. Going from tab 4
  // to the chosen tab 0 marks 4 alone, and leaving tab 0 marks nothing because it was not lit by
  // the pointer.
  const struct {
    const char* step;
    ui::Point to;
    std::vector<int> marked;
  } steps[] = {{"onto tab 3", Tab(3), {3}},
               {"on to tab 4", Tab(4), {3, 4}},
               {"within it", Tab(4) + ui::Point{3, 0}, {}},
               {"onto the chosen tab", Tab(0), {4}},
               {"off the strip", {200, 200}, {}},
               {"onto tab 6", Tab(6), {6}},
               {"off the strip again", {200, 200}, {6}}};
  rig.user.MoveTo({200, 200});
  for (const auto& s : steps) {
    // Clears the marks of the step before, which would otherwise be counted with those of this
    // one.
    rig.user.TakeRepaint();
    rig.user.MoveTo(s.to);
    const ui::DirtyRegion dirty = rig.scene.DirtyBeside(&rig.scene.Root());
    for (int tab = 0; tab < strip.TabCount(); ++tab) {
      // Three pixels in from the edge, so that a mark reaching slightly over a border does not
      // count for the neighbouring tab.
      const ui::Rect inside = strip.TabCell(tab).Inset(3);
      const bool marked =
          std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& rect) { return rect.Intersects(inside); });
      EXPECT_EQ(marked, std::ranges::count(s.marked, tab) > 0) << s.step << ", tab " << tab;
    }
  }
}

TEST_F(TabStripTest, ATabDraggedOntoAKnobAddsARouteFromItsSource) {
  rig.AddParam(kCutoff);
  rig.live.destinations[kCutoff] = 17;
  auto& knob = rig.scene.Root().Add<Knob>(rig.context, ui::Rect(100, 100, 160, 170), kCutoff, "Cutoff");
  // Five pixels are still a click and start no drag; the sixth, below, does.
  rig.user.Drag(Tab(2), {Tab(2).x + 5, Tab(2).y});
  EXPECT_FALSE(rig.context.modDrag.active);
  EXPECT_TRUE(rig.routes.empty());
  EXPECT_EQ(selected, 2) << "the press selects";

  rig.user.Press(Tab(2));
  rig.user.MoveTo({Tab(2).x + 6, Tab(2).y});
  EXPECT_TRUE(rig.context.modDrag.active);
  // The source comes from the list given to the strip and not from the index: tab 2 stands for 9.
  EXPECT_EQ(rig.context.modDrag.source, 9);
  rig.user.MoveTo(knob.Bounds().Centre());
  rig.user.Release();
  ASSERT_EQ(rig.routes.size(), 1u);
  EXPECT_EQ(rig.routes[0].source, 9);
  EXPECT_EQ(rig.routes[0].destination, 17);
  EXPECT_EQ(rig.routes[0].amount, 0.5f);
  EXPECT_FALSE(rig.context.modDrag.active);

  rig.user.Drag(Tab(3), Tab(6));
  EXPECT_EQ(rig.routes.size(), 1u) << "dropped on the strip itself";
}

TEST_F(TabStripTest, ARightClickOpensTheTabsMenuOnlyWhenItHasEntries) {
  int menuTab = -1;
  strip.menuBuilder = [&](int tab, ui::Menu& menu) {
    menuTab = tab;
    if (tab == 1) menu.Add("Copy", [] {});
  };
  rig.user.RightClick(Tab(3));
  // The builder is asked for tab 3 too, but adds nothing, and an empty menu is not opened.
  EXPECT_EQ(menuTab, 3);
  EXPECT_FALSE(rig.user.OpenMenu());
  rig.user.RightClick(Tab(1));
  EXPECT_TRUE(rig.user.OpenMenu());
  EXPECT_EQ(selected, 0) << "a right click does not select";
}

}  // namespace
}  // namespace editor
