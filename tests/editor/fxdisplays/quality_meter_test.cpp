#include <gtest/gtest.h>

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
  EXPECT_EQ(Synth().Audio().Conditions().engineQuality.Get(), 0);
  user.Click(*meter);
  user.ChooseMenuItem({"High - as designed (up to 32 voices, unison 16)"});
  EXPECT_EQ(Synth().Audio().Conditions().engineQuality.Get(), 2);
  EXPECT_EQ(editor::VoiceLimitForQuality(1), 16);
}

}  // namespace
