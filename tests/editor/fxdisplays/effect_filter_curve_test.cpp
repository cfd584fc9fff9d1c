/*
 * The first test sends sines through the real filter effect and requires the drawn curve to agree
 * within 1 dB, over six settings and eight frequencies. The second places the plot on a page and
 * checks that it redraws for a new cutoff and otherwise rests.
 */
#include <gtest/gtest.h>

#include "editor_rig.h"

#include "editor/fxdisplays/effect_filter_curve.h"
#include "editor/fxdisplays/filter_plot.h"
#include "support/fx_rig.h"

namespace {

using kvnode::FilterFxSettings;
using kvnode::FilterFxType;

// The curve against the rack's own filter effect, measured with quiet sines at typical settings.
TEST(EffectFilterCurve, MatchesTheFilterEffectAsMeasured) {
  const FilterFxSettings settings[] = {
      {.mix = 1, .cutoffHz = 800, .resonance = 0.5f, .type = FilterFxType::LowPass},
      {.mix = 1, .cutoffHz = 800, .resonance = 0.8f, .type = FilterFxType::HighPass},
      {.mix = 1, .cutoffHz = 2000, .resonance = 0.3f, .type = FilterFxType::BandPass},
      {.mix = 1, .cutoffHz = 300, .resonance = 0.2f, .type = FilterFxType::Notch},
      {.mix = 0.5f, .cutoffHz = 1200, .resonance = 0.6f, .type = FilterFxType::LowPass},
      {.mix = 1, .cutoffHz = 5000, .resonance = 0.4f, .driveDb = 9, .type = FilterFxType::LowPass},
  };
  for (const FilterFxSettings& s : settings) {
    for (const double hz : {40.0, 150.0, 500.0, 800.0, 1500.0, 3000.0, 7000.0, 14000.0}) {
      // A new rig for each frequency, so that no filter state left by the previous sine enters the
      // measurement.
      test::FxRig rig({FxId::Filter});
      rig.params.filter = s;
      // The level is kept tiny because the curve is linear and the effect has drive: 9 dB is a
      // factor of about 2.8, which still leaves 0.001 near 0.003.
      const double measured = rig.GainDb(hz, 0.001);
      if (measured < -50) continue;  // below what the sine measures reliably
      EXPECT_NEAR(editor::EffectFilterDb(s, hz, rig.rate), measured, 1.0)
          << static_cast<int>(s.type) << " " << s.cutoffHz << " Hz, mix " << s.mix << ", at " << hz << " Hz";
    }
  }
}

using EffectFilterPlot = test::EditorRig;

TEST_F(EffectFilterPlot, TheFilterCardsPlotFollowsTheEffectsSettings) {
  ui::Control* control = Display(editor::DisplayKind::FilterResponse, editor::FilterResponsePlot::kEffectFilter);
  ASSERT_NE(control, nullptr);
  user.Frame();
  user.TakeRepaint();
  EXPECT_EQ(RepaintsOver(5), 0) << "at rest while nothing changes";
  // The plot has just been still for five frames, so the repaint found below comes from this
  // change.
  Set(kFilterFxCutoff, 3000);
  user.Frame();
  EXPECT_TRUE(user.TakeRepaint());
}

}  // namespace
