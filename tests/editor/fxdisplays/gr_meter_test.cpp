#include <gtest/gtest.h>

#include "editor_rig.h"

#include "editor/editor.h"
#include "editor/fxdisplays/gr_meter.h"
#include "editor/pages/display_registry.h"
#include "model/effects/fx_id.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::GrBand;

TEST(GrBand, FillsFallsAndHoldsByTheFrame) {
  EXPECT_EQ(GrBand::Share(25), 1);
  EXPECT_EQ(GrBand::Share(-3), 0);
  GrBand band;
  band.Step(10);
  EXPECT_FLOAT_EQ(band.Level(), 0.5f);
  int frames = 0;
  while (band.Level() > 0 && frames < 100) {
    band.Step(0);
    ++frames;
    if (frames <= 36) {
      EXPECT_FLOAT_EQ(band.Hold(), 0.5f) << frames;
    }
  }
  EXPECT_EQ(frames, 34);
  band.Step(0);
  band.Step(0);
  band.Step(0);
  EXPECT_NEAR(band.Hold(), 0.49f, 1e-6) << "the 37th frame lowers the hold";
}

class GrMeters : public test::EditorRig {
 protected:
  ui::Control* Meter(FxId fx) {
    return Display(editor::DisplayKind::GainReductionMeter, FxIndex(fx), {10, 100, 60, 200});
  }
};

TEST_F(GrMeters, EachBandSplitMeterFollowsItsOwnEffectsBandMode) {
  auto& distortion = dynamic_cast<editor::GrMeter3Band&>(*Meter(FxId::Distortion));
  auto& compressor = dynamic_cast<editor::GrMeter3Band&>(*Meter(FxId::Compressor));
  Set(kCompMultiband, 0);
  Set(kDistMbMode, 1);
  user.Frame();
  EXPECT_EQ(distortion.BandCount(), 3);
  EXPECT_EQ(compressor.BandCount(), 1);
  Set(kCompMultiband, 1);
  Set(kDistMbMode, 0);
  user.Frame();
  EXPECT_EQ(distortion.BandCount(), 1);
  EXPECT_EQ(compressor.BandCount(), 3);
  EXPECT_NE(dynamic_cast<editor::GrMeter*>(Meter(FxId::Gate)), nullptr);
  EXPECT_NE(dynamic_cast<editor::GrMeter*>(Meter(FxId::Limiter)), nullptr);
  EXPECT_EQ(Meter(FxId::Delay), nullptr);
}

}  // namespace
