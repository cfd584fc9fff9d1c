// Sliders and faders bound to a modulated parameter follow the running synthesizer a few times a second, and come to
// rest when it falls silent; between those redraws, the live controls show what they took at the last of them.

#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/modulation/modulation_hooks.h"
#include "editor/pages/display_registry.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/slider.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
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
  // Halfway, so that the modulation moves what they draw rather than swinging beyond the end of their travel.
  plugin.EditParam(kFilterCutoff, GetParamInfo(kFilterCutoff).FromNormalized(0.5), ParamSource::Host);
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

// A repaint of a neighbour between two of a live control's redraws, which cuts across it, leaves it as the last redraw
// drew it, and as drawing the whole window then draws it: half of it is not drawn further on than the other half.
TEST_F(LiveDisplays, ARepaintBetweenTheirRedrawsLeavesTheLiveControlsAsTheLastOneDrewThem) {
  constexpr int kPaceMs = 125;  // their redraws for the live values, eight a second at the most
  constexpr int kLevels = 2, kEdgePixels = 24;
  editor::EditorContext& live = editor.Context();
  auto& root = editor.GetScene().Root();
  plugin.EditParam(kLfoIds.rate[0], 4, ParamSource::Host);  // Hz
  plugin.OnParamChangeUI(kLfoIds.rate[0], ParamSource::Host);
  plugin.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.8f);
  const std::pair<const char*, ui::Control*> controls[] = {
      {"knob", &root.Add<editor::Knob>(live, ui::Rect::Sized(20, 20, 60, 70), kFilterCutoff, "Cutoff")},
      {"slider", &root.Add<editor::Slider>(live, ui::Rect::Sized(100, 20, 24, 150), kFilterCutoff, "Cutoff",
                                           editor::Slider::Direction::Vertical)},
      {"fader", &root.Add<editor::MiniVFader>(live, ui::Rect::Sized(140, 20, 34, 96), kFilterCutoff, "Cutoff")},
      {"rail", editor::AddDisplay(live, root, editor::DisplayKind::RoutingRail)},
      {"route list", editor::AddDisplay(live, root, editor::DisplayKind::RouteList)},
      {"overview", editor::AddDisplay(live, root, editor::DisplayKind::RoutingOverview)}};
  controls[3].second->SetBounds(ui::Rect::Sized(200, 20, 200, 300));
  controls[4].second->SetBounds(ui::Rect::Sized(420, 20, 700, 300));
  controls[5].second->SetBounds(ui::Rect::Sized(20, 340, 600, 360));
  ui::Scene& scene = editor.GetScene();
  scene.SetDrawScale(kMaxEditorScale);  // the most pixels to each control
  host.NoteOn(60, 110);
  for (int frame = 0; frame < 12; ++frame) {
    host.RenderSeconds(0.033);
    user.Frame(33);
    (void)user.Screenshot();
  }
  const auto offset = [&] {
    return plugin.Engine().Readouts().destinations[Index(ModDestId::Filter1Cutoff)].offset.Get();
  };
  // A frame on a whole period, in which each is due and redraws for where the LFO stands.
  host.RenderSeconds(0.02);
  user.Frame(static_cast<int>(kPaceMs - scene.NowMs() % kPaceMs));
  const ui::Image ticked = user.Screenshot();
  const float before = offset();
  // The LFO moves on; the next frame lies in the same period, in which none is due.
  host.RenderSeconds(0.1);
  user.Frame(1);
  ASSERT_GT(std::abs(offset() - before), 0.2f) << "the modulation moved";
  for (const auto& [name, control] : controls) {
    ASSERT_NE(control, nullptr) << name;
    const ui::Rect area = control->DrawArea();
    scene.Invalidate({area.left, area.top, area.left + 0.6f * area.Width(), area.bottom});
  }
  const ui::Image repainted = user.Screenshot();
  scene.InvalidateAll();
  const ui::Image whole = user.Screenshot();

  const auto unlike = [&](const ui::Image& a, const ui::Image& b, const ui::Rect& area) {
    const ui::Rect pixels = area.Scaled(scene.DrawScale());
    int count = 0;
    for (int y = std::max(0, static_cast<int>(pixels.top)); y < std::min(a.height, static_cast<int>(pixels.bottom));
         ++y)
      for (int x = std::max(0, static_cast<int>(pixels.left)); x < std::min(a.width, static_cast<int>(pixels.right));
           ++x) {
        const ui::Color p = a.pixels[static_cast<size_t>(y * a.width + x)],
                        q = b.pixels[static_cast<size_t>(y * b.width + x)];
        count += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > kLevels;
      }
    return count;
  };
  for (const auto& [name, control] : controls) {
    EXPECT_LE(unlike(repainted, ticked, control->DrawArea()), kEdgePixels) << name << " against the last redraw";
    EXPECT_LE(unlike(repainted, whole, control->DrawArea()), kEdgePixels) << name << " against the whole window";
  }
  host.NoteOff(60);
}

}  // namespace
