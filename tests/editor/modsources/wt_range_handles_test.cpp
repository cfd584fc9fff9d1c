#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "../fxdisplays/editor_rig.h"

#include "editor/modsources/wt_range_handles.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"

namespace {

using editor::DisplayKind;
using editor::WtRangeGeometry;
using Handle = WtRangeGeometry::Handle;

constexpr ui::Rect kLfoBounds{100, 100, 400, 232};  // its plot spans y 122..222: 0.5 at 172, 48 px to each end

TEST(WtRange, HandlesMapTheirValuesUpTheRightEdge) {
  const WtRangeGeometry g{kLfoBounds};
  EXPECT_FLOAT_EQ(g.Y(1), 124);
  EXPECT_FLOAT_EQ(g.Y(0), 220);
  EXPECT_DOUBLE_EQ(g.ValueAt(172), 0.5);
  EXPECT_DOUBLE_EQ(g.ValueAt(100), 1);
  EXPECT_DOUBLE_EQ(g.ValueAt(260), 0);
  EXPECT_EQ(g.HandleAt({395, 215}, 0, 1), Handle::Start);
  EXPECT_EQ(g.HandleAt({401, 129}, 0, 1), Handle::End);
  EXPECT_EQ(g.HandleAt({388, 215}, 0, 1), Handle::None);  // left of the strip
  EXPECT_EQ(g.HandleAt({395, 180}, 0, 1), Handle::None);
  EXPECT_EQ(g.HandleAt({395, 172}, 0.5, 0.5), Handle::Start);  // on a tie

  EXPECT_EQ(editor::WtFrameNumber(0, 256), 1);
  EXPECT_EQ(editor::WtFrameNumber(1, 256), 256);
  EXPECT_EQ(editor::WtFrameNumber(0.5, 256), 129);  // 127.5 rounds up
  EXPECT_EQ(editor::WtFrameNumber(0.5, 1), 1);

  const auto frames = [](int osc) { return osc == 1 ? 64 : 1; };
  const std::vector<ModRoute> none;
  EXPECT_EQ(editor::LfoWtFrameCount(none, 1, frames), 256);
  const std::vector<ModRoute> toOsc2{{.source = ModSourceId::Lfo2, .destination = ModDestId::Osc2WtPosition}};
  EXPECT_EQ(editor::LfoWtFrameCount(toOsc2, 1, frames), 64);
  EXPECT_EQ(editor::LfoWtFrameCount(toOsc2, 0, frames), 256);  // another LFO's route
  const std::vector<ModRoute> toOsc1{{.source = ModSourceId::Lfo2, .destination = ModDestId::Osc1WtPosition}};
  EXPECT_EQ(editor::LfoWtFrameCount(toOsc1, 1, frames), 2);  // a table of one frame still counts two
}

class WtRangeHandlesTest : public test::EditorRig {
 protected:
  editor::WtRangeHandles& Handles(ui::Control& display) {
    for (const auto& child : display.Children())
      if (auto* handles = dynamic_cast<editor::WtRangeHandles*>(child.get())) return *handles;
    ADD_FAILURE() << "no handles";
    throw std::logic_error("no handles");
  }
};

TEST_F(WtRangeHandlesTest, TheWavetableWindowIsDraggedAtTheLfoDisplaysEdge) {
  ui::Control* display = Display(DisplayKind::LfoDisplay, 2, kLfoBounds);
  ASSERT_NE(display, nullptr);
  editor::WtRangeHandles& handles = Handles(*display);
  user.Frame();
  const WtRangeGeometry g{kLfoBounds};
  // Only the two markers take the pointer: the display keeps the rest of its place.
  EXPECT_EQ(editor->GetScene().ControlAt(kLfoBounds.Centre()), display);
  EXPECT_EQ(editor->GetScene().ControlAt({395, g.Y(0)}), &handles);

  // The handle under the pointer is the one whose help and value the tooltip shows.
  user.MoveTo({396, g.Y(1)});
  EXPECT_EQ(handles.Param(), kLfoIds.wtEnd[2]);
  user.MoveTo({396, g.Y(0)});
  EXPECT_EQ(handles.Param(), kLfoIds.wtStart[2]);

  const int steps = Synth().History().Count();
  user.Drag({396, g.Y(0)}, {396, g.Y(0.25)});
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kLfoIds.wtStart[2]), 0.25, 0.01);
  EXPECT_EQ(Synth().Params().Get(kLfoIds.wtEnd[2]), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  user.Drag({396, g.Y(1)}, {396, g.Y(0.75)});
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kLfoIds.wtEnd[2]), 0.75, 0.01);

  // Routed to oscillator 1's position, the labels count that table's frames.
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo3, ModDestId::Osc1WtPosition, 0.5f);
  user.Frame();
  EXPECT_NE(handles.FrameCount(), 256);
  EXPECT_GE(handles.FrameCount(), 2);

  user.Wait(600);
  user.DoubleClick({396, g.Y(0.25)});
  user.Frame();
  EXPECT_EQ(Synth().Params().Get(kLfoIds.wtStart[2]), 0);
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  user.Frame();
  EXPECT_NEAR(Synth().Params().Get(kLfoIds.wtStart[2]), 0.25, 0.01);

  // The right button on a marker is the display's: its tools menu.
  user.RightClick({396, g.Y(0.75)});
  user.ChooseMenuItem({"Copy Shape"});
}

}  // namespace
