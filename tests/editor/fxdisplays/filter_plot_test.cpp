/*
 * Checks the filter response plot, from its scales to what it shows of the running synth. The
 * geometry test stands alone; the others place a plot in an editor, set parameters and run a frame
 * before asking Shown for a filter's tone, which is empty when the plot leaves that filter out.
 * One test reads pixels from a screenshot, and another plays a note to tell modulated values from
 * the knobs' own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor_rig.h"

#include "editor/editor.h"
#include "editor/fxdisplays/filter_plot.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/pages/display_registry.h"
#include "model/engine_readouts.h"
#include "model/routes/param_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::DisplayKind;
using editor::FilterResponsePlot;

TEST(ResponsePlotGeometry, SpansTheDecadesAndTheLevelsEvenly) {
  // Three decades over 300 units give 100 for each, so 200 Hz lies at 100. One unit is 1 dB from
  // 48 at the top, so the bottom is -60; 5 Hz and -100 dB are held at the edges.
  const editor::ResponsePlotGeometry plot{{0, 0, 300, 108}};
  EXPECT_FLOAT_EQ(plot.X(20), 0);
  EXPECT_FLOAT_EQ(plot.X(200), 100);
  EXPECT_FLOAT_EQ(plot.X(20000), 300);
  EXPECT_FLOAT_EQ(plot.X(5), 0);
  EXPECT_FLOAT_EQ(plot.Y(48), 0);
  EXPECT_FLOAT_EQ(plot.Y(0), 48);
  EXPECT_FLOAT_EQ(plot.Y(-100), 108);
  // Points are spaced by equal ratios, so the middle one, 128 of 256, is the geometric mean of the
  // ends, about 632 Hz.
  EXPECT_NEAR(editor::ResponsePlotGeometry::PointHz(128, 256), std::sqrt(20.0 * 20000), 1e-6);
}

class FilterPlot : public test::EditorRig {
 protected:
  FilterResponsePlot& Plot(DisplayKind kind, int filter) {
    ui::Control* control = Display(kind, filter);
    EXPECT_NE(control, nullptr);
    return dynamic_cast<FilterResponsePlot&>(*control);
  }
};

TEST_F(FilterPlot, ShowsTheBoundFiltersAsTheirParametersSetThem) {
  FilterResponsePlot& all = Plot(DisplayKind::FilterResponse, FilterResponsePlot::kAllFilters);
  auto* popup = dynamic_cast<const editor::TripleFilterPopup*>(Display(DisplayKind::FilterPopup, 1));
  ASSERT_NE(popup, nullptr);
  const FilterResponsePlot& second = popup->Plot();
  Set(kOsc1FiltBind, 1);
  // Filter 2 counts as bound if any source feeds it, so all five of its feeds are turned off here;
  // below, the sampler's alone brings it back.
  Set(kOsc1F2Bind, 0);
  Set(kOsc2F2Bind, 0);
  Set(kOsc3F2Bind, 0);
  Set(kMiniPlusNzToF2, 0);
  Set(kSampToF2, 0);
  Set(kFilterModel, 1);
  Set(kFilterCutoff, 1234);
  Set(kFilterRes, 0.6);
  user.Frame();
  ASSERT_TRUE(all.Shown(0));
  EXPECT_EQ(all.Shown(0)->tone.model, 1);
  EXPECT_NEAR(all.Shown(0)->tone.cutoffHz, 1234, 0.5);
  EXPECT_NEAR(all.Shown(0)->tone.resonance, 0.6, 1e-4);
  EXPECT_FALSE(all.Shown(1));
  EXPECT_FALSE(second.Shown(1));

  Set(kSampToF2, 1);
  Set(kF2Type, 1);
  user.Frame();
  ASSERT_TRUE(second.Shown(1));
  EXPECT_EQ(second.Shown(1)->tone.type, 1);
  EXPECT_FALSE(second.Shown(0)) << "a single filter's plot shows that filter alone";
  EXPECT_TRUE(all.Shown(1));
}

TEST_F(FilterPlot, APassBandOnTheZeroLineLeavesItsNameReadable) {
  FilterResponsePlot& plot = Plot(DisplayKind::FilterResponse, FilterResponsePlot::kAllFilters);
  Set(kOsc1FiltBind, 1);
  Set(kFilterCutoff, 8000);
  Set(kFilterRes, 0);
  user.Frame();
  ASSERT_TRUE(plot.Shown(0));
  const ui::Image shot = user.Screenshot();
  const ui::Rect b = plot.Bounds();
  // These insets must match the plot's own margins, or the row sampled below is not the 0 dB line.
  const editor::ResponsePlotGeometry geometry{{b.left + 4, b.top + 14, b.right - 4, b.bottom - 14}};
  const int y = static_cast<int>(std::lround(geometry.Y(0)));
  // The curve's own line, as bright as it is drawn away from the name.
  const auto onLine = [&](int x) { return shot.At(x, y).b > 180; };
  // Without this check the count below would pass just as well if the curve were nowhere on this
  // row.
  ASSERT_TRUE(onLine(static_cast<int>(geometry.X(1000)))) << "the pass band lies on the 0 dB line";
  int crossed = 0, span = 0;
  // Samples 16 columns at the left end, where the name stands; fewer than 8 may be as bright as
  // the curve.
  for (int x = static_cast<int>(geometry.area.left) + 4; x < static_cast<int>(geometry.area.left) + 20; ++x, ++span)
    crossed += onLine(x);
  EXPECT_LT(crossed, span / 2) << "the curve runs through \"0 dB\"";
}

TEST_F(FilterPlot, BackInSightAfterTheSoundEndedItShowsTheKnobsAndNotTheLastNotesModulation) {
  FilterResponsePlot& plot = Plot(DisplayKind::FilterResponse, FilterResponsePlot::kAllFilters);
  Set(kOsc1FiltBind, 1);
  Set(kFilterCutoff, 1000);
  // The LFO moves the cutoff away from its knob, so a modulated value can be told from the plain
  // 1000 Hz.
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestForParam(kFilterCutoff), 1);
  host.NoteOn(60, 110);
  PlayFrames(10);
  host.NoteOff(60);
  PlayFrames(1);
  const EngineReadouts& readouts = Synth().Engine().Readouts();
  // The release must still be sounding here, or the plot would have no modulation to show.
  ASSERT_TRUE(readouts.active.Get());
  ASSERT_TRUE(plot.Shown(0));
  // More than 0.05 octave either way, so below about 966 Hz or above about 1035 Hz.
  EXPECT_GT(std::abs(std::log2(plot.Shown(0)->tone.cutoffHz / 1000)), 0.05) << "the release follows the LFO";

  editor->Controls().pages.Show(2);
  user.Frame(33);
  ASSERT_FALSE(plot.IsVisible());
  // The sound ends while the plot is out of sight, so the modulated cutoff it last showed must not
  // survive its return.
  PlayFrames(150);
  ASSERT_FALSE(readouts.active.Get()) << "the sound has ended";
  editor->Controls().pages.Show(0);
  user.Frame(33);
  ASSERT_TRUE(plot.Shown(0));
  EXPECT_NEAR(plot.Shown(0)->tone.cutoffHz, 1000, 0.5);
}

TEST_F(FilterPlot, TheRegistryMakesNoPlotForAFilterThatIsNotThere) {
  // Calls the registry directly, since the fixture's Plot expects a control to come back.
  EXPECT_EQ(editor::AddDisplay(editor->Context(), editor->Controls().pages.Page(0), DisplayKind::FilterResponse, 5),
            nullptr);
}

}  // namespace
