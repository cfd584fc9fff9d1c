#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/widgets/knob.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/library_fixture.h"
#include "support/ui/display.h"
#include "support/ui/system_user.h"
#include "support/ui/ui_driver.h"
#include "view_frame.h"

namespace vst3 {
namespace {

using namespace std::chrono_literals;

/// A knob of the voice page, where an editor of the same build lays it out at its own size.
struct KnobPlace {
  ParamId param;
  ui::Point centre;
};

/// The knobs of the voice page nearest to its top-left and bottom-right corners, and the first filter's cutoff.
std::vector<KnobPlace> ReadKnobPlaces() {
  test::TestHost host{MakePlug};
  Editor editor(host.Instance<Ostralune>());
  test::UiDriver user(editor.GetScene());
  user.Frame();
  std::vector<const editor::Knob*> shown;
  for (const editor::Knob* knob : editor.GetScene().Root().All<editor::Knob>())
    if (knob->IsVisible() && !knob->Bounds().IsEmpty() && knob->Param() != ui::kNoParam &&
        editor.GetScene().ControlAt(knob->Bounds().Centre()) == knob)
      shown.push_back(knob);
  if (shown.empty()) return {};
  const auto corner = [&](const std::function<float(const ui::Rect&)>& distance) {
    const editor::Knob* best = shown.front();
    for (const editor::Knob* knob : shown)
      if (distance(knob->Bounds()) < distance(best->Bounds())) best = knob;
    return KnobPlace{static_cast<ParamId>(best->Param()), best->Bounds().Centre()};
  };
  std::vector<KnobPlace> places{corner([](const ui::Rect& r) { return r.left + r.top; }),
                                corner([](const ui::Rect& r) { return -r.right - r.bottom; })};
  for (const editor::Knob* knob : shown)
    if (knob->Param() == kFilterCutoff) places.push_back({kFilterCutoff, knob->Bounds().Centre()});
  return places;
}

class ResizedView : public test::LibraryFixture {
 protected:
  void SetUp() override { test::HoldDisplay(); }
};

// The host's window dragged to the editor's smallest size, its own and the largest that the screen holds: each knob
// turns under the real pointer where it is drawn at that size, from the page's corners to its middle.
TEST_F(ResizedView, EachKnobTurnsUnderThePointerWhereItIsDrawnAtEverySizeTheHostGives) {
  const std::vector<KnobPlace> places = ReadKnobPlaces();
  ASSERT_EQ(places.size(), 3u);
  test::TestHost host;
  ViewFrame frame(host, 1600, 920);
  ASSERT_EQ(frame.Attach(), kOk);
  ASSERT_TRUE(frame.Reaches({1590, 906}));
  const auto act = [&](const std::function<void()>& steps) {
    auto acting = std::async(std::launch::async, steps);
    while (acting.wait_for(0s) != std::future_status::ready) frame.Frames(1);
    acting.get();
    frame.Frames(4);
  };
  for (const int width : {1113, 1590, 2480}) {
    // As a host does: its window takes the size, and the view is told.
    frame.window.Resize(width, width * 906 / 1590);
    frame.Drag(width, width * 906 / 1590);
    const Size size = frame.FramesWhileUnchanged();
    ASSERT_TRUE(frame.Reaches(size)) << width;
    frame.window.Resize(size.first, size.second);
    const float scale = static_cast<float>(size.first) / 1590;
    for (const KnobPlace& place : places) {
      const double before = host.Get(place.param);
      const int x = static_cast<int>(place.centre.x * scale), y = static_cast<int>(place.centre.y * scale);
      // Up, and down for a knob already at its top.
      for (const int dy : {-12, 12}) {
        if (host.Get(place.param) != before) break;
        act([=] { test::MovePointer(x, y); });
        act([] { test::SetLeftButton(true); });
        for (int step = 0; step < 5; ++step) act([=] { test::MovePointerBy(0, dy); });
        act([] { test::SetLeftButton(false); });
      }
      EXPECT_NE(host.Get(place.param), before) << "at " << size.first << "x" << size.second << " the knob of parameter "
                                               << place.param << " at " << x << "," << y << " does not turn";
    }
  }
}

}  // namespace
}  // namespace vst3
