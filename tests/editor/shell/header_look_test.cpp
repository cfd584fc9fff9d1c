#include <gtest/gtest.h>

#include "editor/header/header_controls.h"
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

// The nine-point figure in the left corner: a black disc in a white circle, with a white dot at its centre.
TEST_F(HeaderLook, TheLeftCornerShowsTheNinePointFigure) {
  const ui::Image image = user->Screenshot();
  const ui::Color centre = image.At(32, 32), disc = image.At(32, 38), rim = image.At(32, 55);
  EXPECT_GT(centre.r + centre.g + centre.b, 600) << "centre dot";
  EXPECT_LT(disc.r + disc.g + disc.b, 30) << "disc";
  EXPECT_GT(rim.r + rim.g + rim.b, 300) << "circle";
  user->MoveTo({32, 20});
  EXPECT_NE(Controls().header.emblem->Tooltip().find("click the small scope in the header"), std::string::npos);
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
