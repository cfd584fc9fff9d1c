/*
 * Drives the header's quality box as a user would and checks both its effects. Menu choices must
 * reach the audio side's conditions, and a replaced load source must show in the pixels drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/fxdisplays/quality_meter.h"
#include "editor_rig.h"
#include "plugin/audio/renderer.h"

namespace {

using QualityMeterRig = test::EditorRig;

TEST_F(QualityMeterRig, ChoosesTheEngineQualityFromItsMenu) {
  ui::Control* meter = editor->Controls().header.quality;
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->Bounds(), ui::Rect(1024, 4, 1118, 60));
  EXPECT_EQ(meter->Tooltip(),
            "Engine quality and load. Click to choose Eco, Normal or High and to see what each value means.");
  user.Click(*meter);
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"Eco - up to 8 voices, unison 4 (lowest CPU)"});
  // The setting is the entry's place in the order Eco, Normal, High, so Eco stores 0 and High 2.
  EXPECT_EQ(Synth().Audio().Conditions().engineQuality.Get(), 0);
  user.Click(*meter);
  user.ChooseMenuItem({"High - as designed (up to 32 voices, unison 16)"});
  EXPECT_EQ(Synth().Audio().Conditions().engineQuality.Get(), 2);
  EXPECT_EQ(editor::VoiceLimitForQuality(1), 16);
}

TEST_F(QualityMeterRig, ShowsTheGraphicsLoadOnlyWhereTheSystemMeasuresItAndAtMostFull) {
  ui::Control* meter = editor->Controls().header.quality;
  ASSERT_NE(meter, nullptr);
  const ui::Rect b = meter->Bounds();
  // The right half of the bottom row, where the graphics load stands.
  const ui::Rect reading{(b.left + b.right) / 2, b.bottom - 15, b.right - 4, b.bottom - 4};
  const auto picture = [&](double gpu) {
    // Swaps the source of the reading, then waits so that the box has taken up the new value
    // before the picture.
    editor->Context().Links().quality.gpuPercent = [gpu] { return gpu; };
    user.Wait(300);
    const ui::Image image = user.Screenshot();
    std::vector<ui::Color> pixels;
    for (int y = static_cast<int>(reading.top); y < static_cast<int>(reading.bottom); ++y)
      for (int x = static_cast<int>(reading.left); x < static_cast<int>(reading.right); ++x)
        pixels.push_back(image.At(x, y));
    return pixels;
  };
  const auto lit = [](const std::vector<ui::Color>& pixels) {
    // Counts bright pixels, those of the text; the background has to stay at or below a sum of
    // 300.
    return std::count_if(pixels.begin(), pixels.end(), [](ui::Color c) { return c.r + c.g + c.b > 300; });
  };
  EXPECT_EQ(lit(picture(-1)), 0) << "no counter, no reading";
  const auto some = picture(42);
  EXPECT_GT(lit(some), 10);
  const auto full = picture(100);
  // Without this, a reading that never changes would also pass the comparison of 250 with 100.
  EXPECT_NE(full, some);
  EXPECT_EQ(picture(250), full) << "a counter that reads above 100 shows 100";
}

}  // namespace
