// Sliders and faders bound to a modulated parameter follow the running synthesizer a few times a second, and come to
// rest when it falls silent.

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/modulation/modulation_hooks.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/slider.h"
#include "modulation_rig.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/ui/ui_driver.h"

namespace {

struct LiveDisplays : testing::Test {
  test::TestHost host{MakePlug};
  Ostralune& plugin = host.Instance<Ostralune>();
  Editor editor{plugin};
  test::TableFacts facts;
  editor::EditorContext context{editor.GetScene(), facts};
  kvmoddrag::WindowModulation window{context, plugin};
  test::UiDriver user{editor.GetScene()};

  /// Only the sliders below count: the editor's header and pages, whose displays follow the sound too, are hidden.
  LiveDisplays() {
    for (const auto& child : editor.GetScene().Root().Children()) child->SetHidden(true);
  }

  /// How many frames repaint in a second of 16 ms frames, rendering a frame's worth of audio before each while
  /// `rendering`.
  int RepaintsInASecond(bool rendering) {
    int repaints = 0;
    for (int frame = 0; frame < 62; ++frame) {
      if (rendering) host.RenderSeconds(0.016);
      user.Frame();
      repaints += user.TakeRepaint();
    }
    return repaints;
  }
};

TEST_F(LiveDisplays, ModulatedSlidersAndFadersRedrawWhileTheSynthesizerSoundsAndRestAfter) {
  auto& root = editor.GetScene().Root();
  root.Add<editor::Slider>(context, ui::Rect::Sized(20, 20, 24, 150), kFilterCutoff, "Cutoff",
                           editor::Slider::Direction::Vertical);
  root.Add<editor::MiniVFader>(context, ui::Rect::Sized(60, 20, 34, 96), kFilterCutoff, "Cutoff");
  plugin.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.5f);
  // The header's scopes and load meter follow the synthesizer while it sounds; only the sliders' redraws count here.
  const HeaderBar& header = editor.Controls().header;
  for (ui::Control* display : {header.scope, header.vectoroscope, header.quality})
    if (display) display->SetHidden(true);
  user.TakeRepaint();
  RepaintsInASecond(false);  // the new window's first frames
  EXPECT_EQ(RepaintsInASecond(false), 0) << "silent";

  host.NoteOn(60);
  host.RenderSeconds(0.1);
  const int sounding = RepaintsInASecond(true);
  EXPECT_GE(sounding, 6);
  EXPECT_LE(sounding, 10) << "about eight times a second";

  // The host stops processing with the note still held: the displays stop soon after.
  user.Wait(500);
  user.TakeRepaint();
  EXPECT_EQ(RepaintsInASecond(false), 0);
}

}  // namespace
