#include <gtest/gtest.h>

#include "editor/fxdisplays/nine_point_figure.h"
#include "editor/header/header_controls.h"
#include "editor/shell/tooltip_overlay.h"
#include "shell_rig.h"

namespace test {
namespace {

using HeaderLook = ShellRig;

// A lit control's halo is a hard-edged rounded rectangle 2 px past its bounds, not a blur that fades further out.
TEST_F(HeaderLook, ALitControlsGlowEndsTwoPixelsPastItsEdge) {
  host.Set(kBinaural, 1);
  Play();
  user->Frame();
  ASSERT_TRUE(Controls().header.binaural->IsLit());
  const ui::Image image = user->Screenshot();
  // Between the scope and the FULL button, where nothing draws.
  const ui::Color ground = image.At(1376, 45);
  const struct {
    const char* control;
    ui::Point inside, outside;  // the glow's outermost pixel, and the next one out
  } cases[] = {
      {"FULL, on its left", {1380, 45}, {1379, 45}},
      {"BINAURAL, above it", {1481, 7}, {1481, 6}},
  };
  for (const auto& c : cases) {
    const auto at = [&image](ui::Point p) { return image.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    EXPECT_NE(at(c.inside).ToHex(), ground.ToHex()) << c.control;
    EXPECT_EQ(at(c.outside).ToHex(), ground.ToHex()) << c.control;
  }
}

// The figure at the header's left end: a black disc inside a white rim, nine points on it and one at its centre, and
// the hint that sends the user to the scope when the pointer rests on it.
TEST_F(HeaderLook, TheNinePointFigureHoldsTheHeadersLeftEnd) {
  const ui::Control* figure = Controls().header.ninePoint;
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->Bounds(), ui::Rect(4, 4, 60, 60));
  user->Frame();
  const ui::Image image = user->Screenshot();
  // Centre (32, 32), radius 0.42 x 56; point 0 at the top, point 3 a third of the way round, clockwise.
  const struct {
    const char* where;
    int x, y;
    bool white;
  } cases[] = {
      {"the centre", 32, 32, true},   {"point 0", 32, 9, true},
      {"point 3", 52, 44, true},      {"the disc, clear of lines", 32, 26, false},
      {"the rim, left", 8, 32, true},
  };
  for (const auto& c : cases) {
    const ui::Color pixel = image.At(c.x, c.y);
    if (c.white)
      EXPECT_GT(pixel.r + pixel.g + pixel.b, 3 * 200) << c.where << " " << pixel.ToHex();
    else
      EXPECT_LT(pixel.r + pixel.g + pixel.b, 3 * 20) << c.where << " " << pixel.ToHex();
  }

  const ui::Point at{20, 40};
  EXPECT_EQ(editor->GetScene().ControlAt(at), figure) << "it takes the pointer";
  user->MoveTo(at);
  user->Wait(500);
  TooltipOverlay& tooltips = *Controls().overlays.tooltips;
  ASSERT_TRUE(tooltips.IsBoxShown());
  EXPECT_EQ(tooltips.Text(), editor::NinePointFigure::kHint);
  user->Click(at);
  EXPECT_EQ(editor->GetScene().ControlAt(at), figure) << "and its click changes nothing";
}

// A preset arrow held down fills with the header's accent.
TEST_F(HeaderLook, APresetArrowLightsWhileHeld) {
  user->Press({686, 40});
  user->Frame();
  const ui::Color held = user->Screenshot().At(686, 40);
  user->Release();
  EXPECT_EQ(held.ToHex() & 0xFFFFFF, ui::Rgb(210, 90, 240).ToHex() & 0xFFFFFF);
}

}  // namespace
}  // namespace test
