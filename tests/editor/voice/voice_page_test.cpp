#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/fxdisplays/filter_plot.h"
#include "editor/keys/octave_box.h"
#include "editor/links/param_edits.h"
#include "editor/modsources/live_value_strip.h"
#include "editor/modsources/shape_library.h"
#include "editor/modsources/shape_library_panel.h"
#include "editor/modulation/drag_to_modulate.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/oscillator/unison_editor.h"
#include "editor/oscillator/unison_spread_view.h"
#include "editor/routing/routing_rail.h"
#include "editor/shell/mod_drag_overlay.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/voice/chord_capture.h"
#include "editor/voice/filter_section.h"
#include "editor/voice/heading.h"
#include "editor/voice/input_meter.h"
#include "editor/voice/voice_controls.h"
#include "editor/voice/voice_geometry.h"
#include "editor/voice/x_morph_selector.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/faders.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "files/library/preferences.h"
#include "model/osc_sample_set.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "model/wavetable/builtin_waves.h"
#include "plugin/audio/level_meters.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace {

using editor::PageKind;
using editor::ParamEdits;

void ExpectRect(const ui::Rect& got, const ui::Rect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 0.01) << what;
  EXPECT_NEAR(got.top, want.top, 0.01) << what;
  EXPECT_NEAR(got.right, want.right, 0.01) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
}

/// A control's box in its layout cell: at most `width` x `height`, centred, a pixel clear of the cell's sides.
ui::Rect Box(const ui::Rect& cell, float width, float height) {
  const float w = std::min(width, cell.Width() - 2), h = std::min(height, cell.Height());
  const ui::Point c = cell.Centre();
  return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

class VoicePage : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  TabPage& Page() { return editor->Controls().pages.Page(PageKind::Voice); }
  editor::VoiceTabs& Tabs() { return editor::VoiceTabsFor(editor->Context()); }
  void SetFromHost(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    User().Frame();
  }
  void Relayout() {
    Page().Relayout();
    User().Frame();
  }

  /// The controls that a user can reach: shown, with an area, and bound to a parameter or choosing a tab.
  std::vector<ui::Control*> Reachable() {
    std::vector<ui::Control*> found;
    for (const auto& child : Page().Children()) {
      ui::Control* control = child.get();
      if (control->IsHidden() || control->Bounds().IsEmpty()) continue;
      if (control->Param() != ui::kNoParam || dynamic_cast<editor::TabStrip*>(control) ||
          dynamic_cast<editor::ActionButton*>(control) || dynamic_cast<kvmoddrag::KVModSource*>(control) ||
          dynamic_cast<editor::MultiCheck*>(control) || dynamic_cast<editor::XMorphSelector*>(control))
        found.push_back(control);
    }
    return found;
  }

  /// No two reachable controls overlap, each lies in the page and takes a click at its centre.
  void ExpectEachControlOwnsItsPlace(const std::string& state) {
    const std::vector<ui::Control*> controls = Reachable();
    ASSERT_GT(controls.size(), 20u) << state;
    for (size_t i = 0; i < controls.size(); ++i) {
      const ui::Rect a = controls[i]->Bounds();
      EXPECT_TRUE(Page().Bounds().Contains(a)) << state << ": param " << controls[i]->Param();
      EXPECT_EQ(editor->GetScene().ControlAt(a.Centre()), controls[i]) << state << ": param " << controls[i]->Param();
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(a.Intersects(controls[j]->Bounds()))
            << state << ": params " << controls[i]->Param() << " and " << controls[j]->Param();
    }
  }

  /// Opens a folded multi-check with a click and clicks the row of its item `item` in the list that opens.
  void ChooseInFoldedList(editor::MultiCheck& check, int item) {
    User().Click(check);
    const editor::MultiSelectPopup* popup = nullptr;
    for (const auto& child : editor->GetScene().Popups().Children())
      if (auto* open = dynamic_cast<const editor::MultiSelectPopup*>(child.get())) popup = open;
    ASSERT_NE(popup, nullptr);
    const ui::Rect panel = popup->Panel();
    std::optional<ui::Point> row;
    for (float y = panel.top; y < panel.bottom && !row; ++y)
      if (popup->RowAt({panel.CentreX(), y}) == item) row = ui::Point{panel.CentreX(), y + 4};
    ASSERT_TRUE(row);
    User().Click(*row);
  }

  editor::ActionButton* ShownButton(const std::string& label) {
    editor::ActionButton* last = nullptr;
    for (ui::Control* control : Reachable())
      if (auto* button = dynamic_cast<editor::ActionButton*>(control); button && button->Label() == label)
        last = button;
    return last;
  }

  ui::Control* Shown(ParamId id) {
    for (ui::Control* control : Reachable())
      if (control->Param() == id) return control;
    return nullptr;
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  std::unique_ptr<test::UiDriver> driver = std::make_unique<test::UiDriver>(editor->GetScene());
  test::UiDriver& User() { return *driver; }
};

TEST_F(VoicePage, NoTwoControlsOverlapInAnyTabAndEachTakesItsOwnClick) {
  for (int osc = 0; osc < 3; ++osc)
    for (int sub = 0; sub < 4; ++sub) {
      Tabs().osc = osc;
      Tabs().oscSub = sub;
      Relayout();
      ExpectEachControlOwnsItsPlace("osc " + std::to_string(osc) + " sub " + std::to_string(sub));
      if (osc == 1) User().Screenshot("voice-osc2-sub" + std::to_string(sub));
    }
  Tabs().oscSub = 0;
  for (int env = 0; env < 6; ++env) {
    Tabs().env = env;
    Relayout();
    ExpectEachControlOwnsItsPlace("env " + std::to_string(env));
  }
  for (int lfo = 0; lfo < 8; ++lfo) {
    Tabs().lfo = lfo;
    Relayout();
    ExpectEachControlOwnsItsPlace("lfo " + std::to_string(lfo));
  }
  for (int random = 0; random < 6; ++random) {
    Tabs().random = random;
    Relayout();
    ExpectEachControlOwnsItsPlace("random tab " + std::to_string(random));
  }
  for (int filter = 0; filter < 3; ++filter) {
    Tabs().filter = filter;
    for (int model : {0, 1, 2, 3, 23, 24}) {
      SetFromHost(kFilterIds.model[static_cast<size_t>(filter)], model);
      Relayout();
      ExpectEachControlOwnsItsPlace("filter " + std::to_string(filter) + " model " + std::to_string(model));
    }
  }
}

TEST_F(VoicePage, TheXMorphSelectorShowsOneCrossfaderAndTheFrameLightsWhileEitherIsOn) {
  User().Frame();
  const auto selectors = editor->GetScene().Root().All<editor::XMorphSelector>();
  const auto frames = editor->GetScene().Root().All<editor::XMorphFrame>();
  ASSERT_EQ(selectors.size(), 1u);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NE(Shown(kXMorph), nullptr);
  EXPECT_EQ(Shown(kXMorph2), nullptr);
  User().Click(selectors[0]->Half(1).Centre());
  EXPECT_EQ(Shown(kXMorph), nullptr);
  EXPECT_NE(Shown(kXMorph2), nullptr);
  User().Click(selectors[0]->Half(1).Centre());  // already shown: nothing changes
  EXPECT_NE(Shown(kXMorph2), nullptr);

  EXPECT_FALSE(frames[0]->IsLit());
  SetFromHost(kXMorphOn, 1);
  EXPECT_TRUE(frames[0]->IsLit()) << "the crossfader that is not shown counts too";
  SetFromHost(kXMorphOn, 0);
  EXPECT_FALSE(frames[0]->IsLit());
  User().Click(selectors[0]->Half(0).Centre());
  EXPECT_NE(Shown(kXMorph), nullptr);
}

// The cross-morph sliders run from the colour of point A to that of B; each oscillator's position slider shows the
// part of the table that the position sweeps, and its brackets move the ends of that part.
TEST_F(VoicePage, TheCrossfadersAreGradientsAndThePositionSliderSetsTheSweptPartOfTheTable) {
  User().Frame();
  for (const ParamId id : {kXMorph, kXMorph2}) {
    const auto* slider = dynamic_cast<editor::Slider*>(Page().FindByParam(id));
    ASSERT_NE(slider, nullptr) << id;
    EXPECT_TRUE(slider->IsGradient()) << id;
  }
  SetFromHost(kOscIds.wtStart[0], 0.25);
  SetFromHost(kOscIds.wtEnd[0], 0.75);
  SetFromHost(kOscIds.wtPos[0], 0);
  auto* wtPos = dynamic_cast<editor::Slider*>(Page().FindByParam(kOscIds.wtPos[0]));
  ASSERT_NE(wtPos, nullptr);
  ASSERT_TRUE(wtPos->IsRangeMode());
  const editor::Slider::Span span = wtPos->VerticalTrackSpan();
  const auto yOf = [&](double q) { return span.top + static_cast<float>(1 - q) * (span.bottom - span.top); };
  const float x = wtPos->Bounds().CentreX();
  User().Drag({x, yOf(0.75)}, {x, yOf(0.9)});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.wtEnd[0]), 0.9, 0.03);
  EXPECT_NEAR(Synth().Params().Get(kOscIds.wtStart[0]), 0.25, 1e-6);
  // The first oscillator's display says which frames the position now sweeps.
  SetFromHost(kOscIds.wave[0], kGenesisWave);
  const auto waves = Page().All<editor::OscWaveDisplay>();
  ASSERT_FALSE(waves.empty());
  EXPECT_EQ(waves[0]->RangeText().rfind("Frm ", 0), 0u) << waves[0]->RangeText();
  // Away from the brackets a press sets the position inside the part: the middle of the track is its middle.
  User().Click({x, yOf((0.25 + 0.9) / 2)});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.wtPos[0]), 0.5, 0.05);
}

TEST_F(VoicePage, AtTheSmallestAndLargestScaleAClickStillReachesItsOwnControl) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {scene.ClampDrawScale(0), scene.ClampDrawScale(100)}) {
    scene.SetDrawScale(scale);
    Tabs().oscSub = 2;
    Relayout();
    ExpectEachControlOwnsItsPlace("scale " + std::to_string(scale));
    ui::Control* detune = Shown(kOscIds.uniDetune[0]);
    ASSERT_NE(detune, nullptr);
    const double before = Synth().Params().Get(kOscIds.uniDetune[0]);
    User().Drag(detune->Bounds().Centre(), detune->Bounds().Centre() + ui::Point{0, -30});
    EXPECT_NE(Synth().Params().Get(kOscIds.uniDetune[0]), before) << scale;
    User().Screenshot("voice-scale-" + std::to_string(static_cast<int>(scale * 100)));
  }
}

TEST_F(VoicePage, TabsShowTheChosenUnitsOwnControls) {
  User().Click(Shown(kOscIds.level[0])->Bounds().Centre());  // a focus click changes nothing
  EXPECT_NE(Shown(kOscIds.level[0]), nullptr);
  EXPECT_EQ(Shown(kOscIds.level[1]), nullptr);

  auto tabStripWith = [&](const std::string& label) -> editor::TabStrip* {
    for (ui::Control* control : Reachable())
      if (auto* tabs = dynamic_cast<editor::TabStrip*>(control); tabs && tabs->TabCount() > 0)
        if (tabs->TabCount() == (label == "OSC" ? 3 : label == "SUB" ? 4 : label == "ENV" ? 6 : 8)) return tabs;
    return nullptr;
  };
  editor::TabStrip* oscTabs = tabStripWith("OSC");
  ASSERT_NE(oscTabs, nullptr);
  User().Click(oscTabs->TabCell(1).Centre());
  EXPECT_EQ(Tabs().osc, 1);
  EXPECT_NE(Shown(kOscIds.level[1]), nullptr);
  EXPECT_EQ(Shown(kOscIds.level[0]), nullptr);
  EXPECT_NE(Shown(kOsc2SyncToOsc1), nullptr) << "the second oscillator syncs to the first";
  // A press on an oscillator's wave display shows that oscillator's controls too.
  std::vector<editor::OscWaveDisplay*> waves;
  for (const auto& child : Page().Children())
    if (auto* wave = dynamic_cast<editor::OscWaveDisplay*>(child.get()); wave && !wave->IsHidden())
      waves.push_back(wave);
  ASSERT_EQ(waves.size(), 3u);
  User().Click(waves[2]->ViewButton().Centre());
  EXPECT_EQ(Tabs().osc, 2);
  EXPECT_NE(Shown(kOscIds.level[2]), nullptr);
  EXPECT_EQ(Shown(kOscIds.level[1]), nullptr);
  User().Click(waves[1]->ViewButton().Centre());
  EXPECT_EQ(Tabs().osc, 1);

  editor::TabStrip* subTabs = tabStripWith("SUB");
  ASSERT_NE(subTabs, nullptr);
  User().Click(subTabs->TabCell(2).Centre());
  EXPECT_EQ(Tabs().oscSub, 2);
  EXPECT_NE(Shown(kOscIds.uniDetune[1]), nullptr);
  EXPECT_EQ(Shown(kOscIds.level[1]), nullptr);
  // The unison tab shows its oscillator's stereo field above its bars.
  const auto shownOf = [&]<typename T>(T*) {
    std::vector<T*> found;
    for (const auto& child : Page().Children())
      if (auto* control = dynamic_cast<T*>(child.get()); control && !control->IsHidden()) found.push_back(control);
    return found;
  };
  const auto fields = shownOf(static_cast<editor::UnisonSpreadView*>(nullptr));
  const auto bars = shownOf(static_cast<editor::UnisonEditor*>(nullptr));
  ASSERT_EQ(fields.size(), 1u);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_LE(fields[0]->Bounds().bottom, bars[0]->Bounds().top);
  EXPECT_FALSE(fields[0]->Tooltip().empty());

  editor::TabStrip* envTabs = tabStripWith("ENV");
  ASSERT_NE(envTabs, nullptr);
  User().Click(envTabs->TabCell(4).Centre());
  EXPECT_NE(Shown(kEnvIds.attack[4]), nullptr);
  EXPECT_EQ(Shown(kEnvIds.attack[0]), nullptr);

  Tabs().random = 7;
  Relayout();
  EXPECT_NE(Shown(kXyPad2On), nullptr) << "a tab past the last shows the last pad";
  EXPECT_EQ(Shown(kRandomIds.rate[0]), nullptr);
}

TEST_F(VoicePage, TheChosenTabsComeBackWhenTheEditorOpensAgain) {
  Tabs().osc = 2;
  Tabs().oscSub = 3;
  Tabs().lfo = 6;
  driver.reset();
  editor.reset();
  editor = std::make_unique<Editor>(Synth());
  driver = std::make_unique<test::UiDriver>(editor->GetScene());
  User().Frame();
  EXPECT_EQ(Tabs().osc, 2);
  EXPECT_NE(Shown(kOscIds.grainSize[2]), nullptr);
  EXPECT_NE(Shown(kLfoIds.rate[6]), nullptr);
}

TEST_F(VoicePage, AKnobDragChangesItsOwnParameterInOneUndoStep) {
  Tabs().osc = 2;
  Relayout();
  ui::Control* level = Shown(kOscIds.level[2]);
  ASSERT_NE(level, nullptr);
  const double before = Synth().Params().Get(kOscIds.level[2]);
  const int steps = Synth().History().Count();
  User().Drag(level->Bounds().Centre(), level->Bounds().Centre() + ui::Point{0, -40});
  User().Wait(800);
  EXPECT_NE(Synth().Params().Get(kOscIds.level[2]), before);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
}

// An oscillator's pitch moves a semitone for every 6 px of drag, either way.
TEST_F(VoicePage, ThePitchKnobTakesSixPixelsASemitone) {
  ui::Control* pitch = Shown(kOscIds.semi[0]);
  ASSERT_NE(pitch, nullptr);
  ASSERT_EQ(Synth().Params().Get(kOscIds.semi[0]), 0);
  const ui::Point centre = pitch->Bounds().Centre();
  User().Drag(centre, centre + ui::Point{0, -60});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.semi[0]), 10, 0.5);
  User().Drag(centre, centre + ui::Point{0, 120});
  EXPECT_NEAR(Synth().Params().Get(kOscIds.semi[0]), -10, 0.5);
}

// The number sits in a 14 px band between the arrows, whose bases lie 10 px inside the box: a shorter box hides it.
TEST_F(VoicePage, TheOctaveBoxShowsItsNumberBetweenArrowsThatStepAnOctave) {
  OctaveBox* box = nullptr;
  for (auto* found : Page().All<OctaveBox>())
    if (found->IsVisible()) box = found;
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->ArrowArea().Height(), 2 * 10 + 14);
  const ui::Rect area = box->ArrowArea();
  User().Click({area.CentreX(), area.top + 3});
  EXPECT_EQ(Synth().Params().Get(kOscIds.semi[0]), 12);
  User().Click({area.CentreX(), area.bottom - 3});
  EXPECT_EQ(Synth().Params().Get(kOscIds.semi[0]), 0);
}

// At its first step the sub plays the octave of "Sub Oct": the knob shows that, and follows it from the host.
TEST_F(VoicePage, TheSubPitchKnobShowsTheOctaveThatTheSubPlays) {
  auto* knob = dynamic_cast<editor::Knob*>(Shown(kOscIds.subPitch[0]));
  ASSERT_NE(knob, nullptr);
  SetFromHost(kOscIds.subPitch[0], 0);
  SetFromHost(kOscIds.subOctave[0], 1);
  User().Frame();
  EXPECT_EQ(knob->ValueText(), "-2 Oct");
  SetFromHost(kOscIds.subOctave[0], 0);
  User().Frame();
  EXPECT_EQ(knob->ValueText(), "-1 Oct");
  SetFromHost(kOscIds.subPitch[0], 2);
  User().Frame();
  EXPECT_EQ(knob->ValueText(), "-19 st (5th)");
}

TEST_F(VoicePage, AFilterModelFromTheHostShowsItsOwnSettings) {
  Tabs().filter = 1;
  Relayout();
  EXPECT_EQ(Shown(kFilterIds.combFeedback[1]), nullptr);
  SetFromHost(kFilterIds.model[1], 2);
  EXPECT_NE(Shown(kFilterIds.combFeedback[1]), nullptr);
  EXPECT_EQ(Shown(kFilterIds.type[1]), nullptr);
  EXPECT_EQ(editor::FilterModelViewFor(1).typeCount, 3);
  const ParamEdits& params = *editor->Context().Links().params;
  for (ParamId bind : {kOsc1F2Bind, kOsc2F2Bind, kOsc3F2Bind, kMiniPlusNzToF2, kSampToF2}) SetFromHost(bind, 0);
  EXPECT_EQ(editor::FiltersWithoutInput(params) & 2, 2);
  SetFromHost(kSampToF2, 1);
  EXPECT_EQ(editor::FiltersWithoutInput(params) & 2, 0);
  EXPECT_EQ(editor::FilterModelViewFor(6).typeCount, 4);
  EXPECT_TRUE(editor::FilterModelViewFor(24).notchSlopes);
}

TEST_F(VoicePage, GreyedControlsFollowTheirRulesAsTheHostChangesParameters) {
  auto control = [&](ParamId id) { return Page().FindByParam(id); };
  for (ParamId phase : kOscIds.uniPhase) SetFromHost(phase, 1);
  EXPECT_TRUE(control(kRandomPhase)->IsInactive()) << "all oscillators run freely";
  EXPECT_TRUE(control(kStackPhase)->IsInactive());
  EXPECT_TRUE(control(kOscIds.phase[0])->IsInactive());
  SetFromHost(kOscIds.source[1], 1);
  EXPECT_FALSE(control(kStackPhase)->IsInactive()) << "the fan spaces the copies of a sample, restarted or not";
  EXPECT_TRUE(control(kRandomPhase)->IsInactive());
  SetFromHost(kOscIds.source[1], 0);
  SetFromHost(kOscIds.uniPhase[0], 0);
  SetFromHost(kOscIds.source[0], 3);
  SetFromHost(kOscIds.granularMix[0], 0);
  EXPECT_TRUE(control(kOscIds.phase[0])->IsInactive()) << "grains of the sample mixed in at 0: the sample alone plays";
  SetFromHost(kOscIds.granularMix[0], 0.5);
  EXPECT_TRUE(control(kOscIds.phase[0])->IsInactive()) << "nor do grains of the sample read the table";
  SetFromHost(kOscIds.source[0], 0);
  EXPECT_FALSE(control(kOscIds.phase[0])->IsInactive()) << "grains over the table and the table beside them";
  SetFromHost(kOscIds.uniPhase[0], 1);
  SetFromHost(kOscIds.uniPhase[2], 0);
  EXPECT_FALSE(control(kRandomPhase)->IsInactive()) << "oscillator 3 restarts its phases";
  EXPECT_FALSE(control(kOscIds.phase[2])->IsInactive());

  EXPECT_FALSE(control(kLfoIds.rate[5])->IsInactive());
  SetFromHost(kLfoIds.sync[5], 3);
  EXPECT_TRUE(control(kLfoIds.rate[5])->IsInactive());
  SetFromHost(kEnvIds.mode[3], 1);
  EXPECT_TRUE(control(kEnvIds.attack[3])->IsInactive());
  EXPECT_TRUE(control(kEnvIds.loop[3])->IsInactive());
  SetFromHost(kFilterIds.model[0], 2);
  EXPECT_TRUE(control(kFilterIds.resonance[0])->IsInactive());
}

// A source greys what it makes pointless: grains for a table or a sample alone, the sample's settings and the table
// position where no sample or no table is read.
TEST_F(VoicePage, AnOscillatorsSourceGreysWhatItDoesNotPlay) {
  auto greyed = [&](ParamId id) { return Page().FindByParam(id)->IsInactive(); };
  const struct {
    int source;
    bool grains, sample, position;
  } cases[] = {{0, true, true, false},  {1, true, false, true},  {2, false, true, false},
               {3, false, false, true}, {4, false, true, false}, {5, false, false, true}};
  for (const auto& c : cases) {
    SetFromHost(kOscIds.source[0], c.source);
    User().Frame(33);
    for (ParamId id : {kOscIds.grainDensity[0], kOscIds.grainSize[0], kOscIds.grainShape[0]})
      EXPECT_EQ(greyed(id), c.grains) << c.source << " " << id;
    for (ParamId id : {kOscIds.root[0], kOscIds.loopCrossfade[0], kOscIds.startJitter[0], kOscIds.loop[0]})
      EXPECT_EQ(greyed(id), c.sample) << c.source << " " << id;
    EXPECT_EQ(greyed(kOscIds.wtPos[0]), c.position) << "no sample loaded: " << c.source;
  }
}

/// The last 0.2 s of 0.5 s of a held note from a fresh instance, its first oscillator given a 0.1 s sample.
test::Signal SampleOscillatorTail(test::TestHost& fresh, const std::vector<std::pair<ParamId, double>>& settings) {
  std::vector<float> wave(4800);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = 0.5f * std::sin(0.0575f * static_cast<float>(i));
  fresh.Instance<Ostralune>().Engine().Inputs().oscSamples[0].Publish(
      std::make_shared<const OscSampleSet>(std::vector<SampleBuffer>{{wave, {}, 48000, 60}}));
  for (const auto& [id, value] : settings) fresh.Set(id, value);
  fresh.NoteOn(60);
  fresh.RenderSeconds(0.3);
  return fresh.RenderSeconds(0.2).left;
}

// A granular mix kept from a granular source plays its grains over a wavetable or a sample too, and beside grains
// the sample loops whatever its play mode: the grains' controls and the play mode are lit where they change the sound.
TEST_F(VoicePage, TheGrainsAndThePlayModeAreLitWhereTheyChangeWhatPlays) {
  constexpr int kLoop = 0, kOneShot = 1;
  for (const double mix : {0.0, 0.5})
    for (int source = 0; source <= 5; ++source) {
      const auto tail = [&](ParamId id, double value) {
        test::TestHost fresh(MakePlug);
        return SampleOscillatorTail(fresh, {{kOscIds.source[0], source}, {kOscIds.granularMix[0], mix}, {id, value}});
      };
      const bool playModeHeard = tail(kOscIds.loop[0], kLoop) != tail(kOscIds.loop[0], kOneShot);
      const bool grainsHeard = tail(kOscIds.grainSize[0], 20) != tail(kOscIds.grainSize[0], 300);
      SetFromHost(kOscIds.source[0], source);
      SetFromHost(kOscIds.granularMix[0], mix);
      User().Frame(33);
      const std::string state = "source " + std::to_string(source) + ", mix " + std::to_string(mix);
      EXPECT_EQ(Page().FindByParam(kOscIds.loop[0])->IsInactive(), !playModeHeard) << state;
      // A granular source lights its grains before the mix lets them in, so that they can be set up first; the mix lets
      // them in over any source.
      EXPECT_EQ(Page().FindByParam(kOscIds.grainSize[0])->IsInactive(), source < 2 && !grainsHeard) << state;
      EXPECT_FALSE(Page().FindByParam(kOscIds.granularMix[0])->IsInactive()) << state;
    }
}

// The whole sample's start jitter and loop crossfade are lit where the sample is heard: not beside a table, nor under
// grains alone at full mix; the root note also tunes the grains of a sample.
TEST_F(VoicePage, TheSamplesOwnSettingsAreLitWhereTheyChangeWhatPlays) {
  const struct {
    ParamId id;
    double from, to;
  } settings[] = {{kOscIds.root[0], 60, 48}, {kOscIds.loopCrossfade[0], 0, 50}, {kOscIds.startJitter[0], 0, 50}};
  for (const double mix : {0.0, 0.5, 1.0})
    for (int source = 0; source <= 5; ++source) {
      SetFromHost(kOscIds.source[0], source);
      SetFromHost(kOscIds.granularMix[0], mix);
      User().Frame(33);
      for (const auto& s : settings) {
        const auto tail = [&](double value) {
          test::TestHost fresh(MakePlug);
          return SampleOscillatorTail(fresh,
                                      {{kOscIds.source[0], source}, {kOscIds.granularMix[0], mix}, {s.id, value}});
        };
        const bool heard = tail(s.from) != tail(s.to);
        EXPECT_EQ(Page().FindByParam(s.id)->IsInactive(), !heard)
            << "source " << source << ", mix " << mix << " " << s.id;
      }
    }
}

// What shapes the table (phase, feedback, spectral morph, the warps) is lit where the oscillator's table is heard: not
// where it plays its sample, whole or in grains, nor grains alone at full mix; as the routing displays strike routes to
// them there.
TEST_F(VoicePage, WhatShapesTheTableIsLitWhereTheTableIsHeard) {
  const std::vector<std::pair<ParamId, double>> shapers[] = {
      {{kOscIds.phase[0], 0.4}},
      {{kOscIds.feedback[0], 0.7}},
      {{kOscIds.specMorph[0], 3}, {kOscIds.specMorphAmount[0], 0.7}},
      {{kOscIds.warp1Type[0], 3}, {kOscIds.warp1Amount[0], 0.7}}};
  for (const double mix : {0.0, 0.5, 1.0})
    for (int source = 0; source <= 5; ++source) {
      const auto tail = [&](const std::vector<std::pair<ParamId, double>>& extra) {
        std::vector<std::pair<ParamId, double>> settings{
            {kOscIds.source[0], source}, {kOscIds.granularMix[0], mix}, {kOscIds.uniPhase[0], 0}};
        settings.insert(settings.end(), extra.begin(), extra.end());
        test::TestHost fresh(MakePlug);
        return SampleOscillatorTail(fresh, settings);
      };
      const test::Signal plain = tail({});
      SetFromHost(kOscIds.source[0], source);
      SetFromHost(kOscIds.granularMix[0], mix);
      User().Frame(33);
      for (const auto& shaper : shapers) {
        const bool heard = tail(shaper) != plain;
        const std::string state = "source " + std::to_string(source) + ", mix " + std::to_string(mix);
        for (const auto& [id, value] : shaper)
          EXPECT_EQ(Page().FindByParam(id)->IsInactive(), !heard) << state << " " << id;
      }
    }
}

// Only the signed amount grows its bar from the middle: the EQ's crossovers and the velocity rise from the foot.
TEST_F(VoicePage, OnlyTheSignedMiniFadersGrowFromTheMiddle) {
  int seen = 0;
  for (const editor::MiniVFader* fader : editor->GetScene().Root().All<editor::MiniVFader>()) {
    const ParamId id = static_cast<ParamId>(fader->Param());
    const bool signedAmount = std::ranges::find(kOscIds.pitch12, id) != kOscIds.pitch12.end();
    if (std::ranges::find(kOscIds.eqLoMid, id) == kOscIds.eqLoMid.end() &&
        std::ranges::find(kOscIds.eqMidHi, id) == kOscIds.eqMidHi.end() &&
        std::ranges::find(kOscIds.velSens, id) == kOscIds.velSens.end() && !signedAmount)
      continue;
    EXPECT_EQ(fader->IsBipolar(), signedAmount) << id;
    ++seen;
  }
  EXPECT_EQ(seen, 12);
}

TEST_F(VoicePage, TheAudioInputsTrackerControlsLightWhileARouteReadsTheAnalysis) {
  auto greyed = [&](ParamId id) { return Page().FindByParam(id)->IsInactive(); };
  ModRouteList& routes = *editor->Context().Links().routes;
  const int route = routes.AddMatrixSlot(ModSourceId::AudioEnvelope, ModDestForParam(kFilterIds.cutoff[0]), 0);
  User().Wait(300);
  EXPECT_TRUE(greyed(kYinThreshold)) << "input off";
  SetFromHost(kAudioInMode, 1);
  EXPECT_TRUE(greyed(kYinThreshold)) << "a route at amount 0 reads nothing";
  routes.SetMatrixSlotRouting(route, ModSourceId::AudioEnvelope, ModDestForParam(kFilterIds.cutoff[0]), 0.3f);
  User().Wait(300);
  EXPECT_FALSE(greyed(kYinThreshold));
  EXPECT_FALSE(greyed(kYinPitchGlide));
  SetFromHost(kAudioInMode, 0);
  EXPECT_TRUE(greyed(kYinThreshold)) << "with the input off no route counts";
  SetFromHost(kAudioInMode, 5);
  routes.SetMatrixSlotDisabled(route, true);
  User().Wait(300);
  EXPECT_FALSE(greyed(kYinThreshold)) << "hard tune tracks by itself";
  EXPECT_TRUE(greyed(kYinPitchGlide));
}

TEST_F(VoicePage, AnOscillatorsVelocitySensitivityGreysWhileTheVoicesIsNone) {
  auto greyed = [&](ParamId id) { return Page().FindByParam(id)->IsInactive(); };
  SetFromHost(kVelSens, 0.5);
  EXPECT_FALSE(greyed(kOscIds.velSens[0]));
  SetFromHost(kVelSens, 0);
  for (ParamId id : kOscIds.velSens) EXPECT_TRUE(greyed(id)) << id;
  ModRouteList& routes = *editor->Context().Links().routes;
  routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestForParam(kVelSens), 0.4f);
  User().Wait(300);
  EXPECT_FALSE(greyed(kOscIds.velSens[2])) << "a route moves it";
  routes.ClearMatrix();
  SetFromHost(kVelSens, -0.3);
  EXPECT_FALSE(greyed(kOscIds.velSens[1]));
}

TEST_F(VoicePage, AnOffSampleNoiseGreysTheNoiseLevelColourAndPan) {
  auto greyed = [&](ParamId id) { return Page().FindByParam(id)->IsInactive(); };
  SetFromHost(kNoiseType, 11);
  SetFromHost(kNoiseSampleMode, 0);
  for (ParamId id : {kNoiseLevel, kNoisePan, kNoiseColor}) EXPECT_TRUE(greyed(id)) << id;
  SetFromHost(kNoiseSampleMode, 1);
  for (ParamId id : {kNoiseLevel, kNoisePan, kNoiseColor}) EXPECT_FALSE(greyed(id)) << id;
  SetFromHost(kNoiseType, 0);
  SetFromHost(kNoiseSampleMode, 0);
  for (ParamId id : {kNoiseLevel, kNoisePan, kNoiseColor}) EXPECT_FALSE(greyed(id)) << id;
}

TEST_F(VoicePage, TheNoiseFxChooserSendsTheNoiseToTheChosenEffectInOneStep) {
  editor::MultiCheck* effects = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* check = dynamic_cast<editor::MultiCheck*>(control); check && check->Items().size() == 16) effects = check;
  ASSERT_NE(effects, nullptr);
  SetFromHost(kMiniToFxReverb, 0);
  const int reverb = 12;
  ASSERT_EQ(effects->Items()[reverb].param, kMiniToFxReverb);
  const int steps = Synth().History().Count();
  ChooseInFoldedList(*effects, reverb);
  EXPECT_EQ(Synth().Params().GetInt(kMiniToFxReverb), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
}

TEST_F(VoicePage, TheLfoButtonsSaveTheChosenLfoAndLoadItIntoAnother) {
  Synth().Params().Set(kLfoIds.rate[5], 7.25);
  Tabs().lfo = 5;
  Relayout();
  editor::ActionButton* save = ShownButton("Save");
  ASSERT_NE(save, nullptr);
  User().Click(*save);
  ASSERT_TRUE(User().OpenChooser());
  EXPECT_EQ(User().OpenChooser()->extensions, std::vector<std::string>{"kvlfo"});
  const std::string path = library / "Wobble.kvlfo";
  User().ChoosePath(path);

  Tabs().lfo = 2;
  Relayout();
  const int steps = Synth().History().Count();
  User().Click(*ShownButton("Load"));
  User().CancelChooser();
  EXPECT_EQ(Synth().History().Count(), steps) << "a cancelled load changes nothing";
  User().Click(*ShownButton("Load"));
  User().ChoosePath(path);
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.rate[2]), 7.25);
  EXPECT_EQ(Synth().History().Count(), steps + 1);

  const std::string broken = library / "Broken.kvlfo";
  ASSERT_TRUE(platform::WriteFileSafely(broken, Bytes{1, 2, 3}));
  Tabs().lfo = 4;
  Relayout();
  const double before = Synth().Params().Get(kLfoIds.rate[4]);
  User().Click(*ShownButton("Load"));
  User().ChoosePath(broken);
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kLfoIds.rate[4]), before);
  EXPECT_FALSE(User().MessageText().empty()) << "a refused shape says why";
}

TEST_F(VoicePage, TheEnvelopeFileButtonsReadLargerThanTheLfoButtonsAndEveryShapesButton) {
  // Built in this order: the envelopes' "Shapes", "Save", "Load", then the LFOs'.
  std::vector<std::pair<std::string, float>> sizes;
  for (const auto& child : Page().Children())
    if (auto* button = dynamic_cast<editor::ActionButton*>(child.get());
        button && (button->Label() == "Shapes" || button->Label() == "Save" || button->Label() == "Load"))
      sizes.emplace_back(button->Label(), button->Style().textSize);
  const std::vector<std::pair<std::string, float>> expected = {{"Shapes", 9}, {"Save", 10}, {"Load", 10},
                                                               {"Shapes", 9}, {"Save", 9},  {"Load", 9}};
  EXPECT_EQ(sizes, expected);
}

TEST_F(VoicePage, TheEnvelopeAndLfoShapesButtonsLightInMintWhileHeld) {
  // "Save" and "Load" open their chooser at the press, over the button; "Shapes" is held in view.
  std::vector<editor::ActionButton*> buttons;
  for (ui::Control* control : Reachable())
    if (auto* button = dynamic_cast<editor::ActionButton*>(control); button && button->Label() == "Shapes")
      buttons.push_back(button);
  ASSERT_EQ(buttons.size(), 2u) << "the envelopes' and the LFOs'";
  for (editor::ActionButton* button : buttons) {
    // Left of its label, inside its rounded edge.
    const ui::Point body{button->Bounds().left + 4, button->Bounds().CentreY()};
    User().Press(body);
    const ui::Color held = User().Screenshot().At(static_cast<int>(body.x), static_cast<int>(body.y));
    User().Release();
    EXPECT_EQ(held, ui::Rgb(130, 255, 200)) << button->Bounds().top;
  }
}

TEST_F(VoicePage, TheShapesButtonOpensTheLibraryAgainOnceItHasClosedItself) {
  const auto openLibrary = [&]() -> ui::Control* {
    for (const auto& child : Page().Children())
      if (dynamic_cast<editor::ShapeLibraryPanel*>(child.get()) && !child->IsHidden()) return child.get();
    return nullptr;
  };
  Tabs().env = 1;
  Relayout();
  editor::ActionButton* shapes = ShownButton("Shapes");
  ASSERT_NE(shapes, nullptr);
  User().Click(*shapes);
  ui::Control* library = openLibrary();
  ASSERT_NE(library, nullptr);
  library->SetHidden(true);  // as it does once a tile is loaded
  User().Click(*shapes);
  EXPECT_EQ(openLibrary(), library) << "one press opens it again";
  User().Click(*shapes);
  EXPECT_EQ(openLibrary(), nullptr);
}

// A library closed by its X or by a loaded shape stays closed over the next envelope or LFO, after a tab click and
// after an undo. Showing it changes nothing of the saved sound; the loaded shape puts the envelope in its drawn mode.
TEST_F(VoicePage, AClosedShapeLibraryStaysClosedAndOpeningOneChangesNothingOfTheSound) {
  const test::TempFolder shapes;
  shapes.Write("01_Ramp.svg", "<svg viewBox='0 0 10 10'><path d='M0 10 L10 0'/></svg>");
  editor::EnvShapeFolder() = editor::LfoShapeFolder() = shapes.Path();
  const auto openLibrary = [&]() -> ui::Control* {
    for (const auto& child : Page().Children())
      if (dynamic_cast<editor::ShapeLibraryPanel*>(child.get()) && !child->IsHidden()) return child.get();
    return nullptr;
  };
  // The strip whose second tab selects the second envelope or LFO: the random sources have six tabs too.
  const auto strip = [&](int tabs, int& selected) {
    for (ui::Control* control : Reachable())
      if (auto* s = dynamic_cast<editor::TabStrip*>(control); s && s->TabCount() == tabs) {
        selected = 0;
        User().Click(s->TabCell(1).Centre());
        if (selected == 1) return s;
      }
    return static_cast<editor::TabStrip*>(nullptr);
  };
  const struct {
    int tabs;  // 6 envelopes, 8 LFOs
    ParamId mode;
    bool envelope;
  } families[] = {{6, kEnvIds.mode[1], true}, {8, kLfoIds.shape[1], false}};
  for (const auto& f : families) {
    editor::TabStrip* tabs = strip(f.tabs, f.envelope ? Tabs().env : Tabs().lfo);
    ASSERT_NE(tabs, nullptr) << f.tabs;
    User().Click(tabs->TabCell(1).Centre());
    const std::optional<Bytes> before = Synth().SerializeState();
    const double mode = Synth().Params().Get(f.mode);
    // The Shapes button belongs to the family's section: the envelopes' is the first of the two.
    const auto shapesButton = [&] {
      std::vector<editor::ActionButton*> found;
      for (ui::Control* control : Reachable())
        if (auto* button = dynamic_cast<editor::ActionButton*>(control); button && button->Label() == "Shapes")
          found.push_back(button);
      EXPECT_EQ(found.size(), 2u);
      return found.size() == 2 ? found[f.envelope ? 0 : 1] : nullptr;
    };
    ASSERT_NE(shapesButton(), nullptr);
    User().Click(*shapesButton());
    ui::Control* library = openLibrary();
    ASSERT_NE(library, nullptr) << f.tabs;
    User().Frame();
    EXPECT_EQ(Synth().Params().Get(f.mode), mode) << "showing the library changes no mode";
    EXPECT_TRUE(Synth().SerializeState() == before) << f.tabs;

    const ui::Rect b = library->Bounds();
    User().Click((f.envelope ? editor::EnvShapePanel::CloseBox(b) : editor::LfoShapePanel::CloseBox(b)).Centre());
    EXPECT_EQ(openLibrary(), nullptr);
    User().Click(tabs->TabCell(2).Centre());
    EXPECT_EQ(openLibrary(), nullptr) << f.tabs << ": closed by its X, it opens over no other unit";
    EXPECT_TRUE(Synth().SerializeState() == before) << f.tabs;

    User().Click(tabs->TabCell(1).Centre());
    User().Click(*shapesButton());
    ASSERT_NE(openLibrary(), nullptr);
    const editor::ShapeGrid grid = f.envelope ? editor::ShapeGrid::Envelope(b) : editor::ShapeGrid::Lfo(b);
    User().Click(grid.Cell(0, 0).Centre());
    User().Frame();
    EXPECT_EQ(openLibrary(), nullptr);
    EXPECT_EQ(Synth().Params().Get(f.mode), f.envelope ? 1 : 5) << "MultiPoint, or Custom";
    User().Click(tabs->TabCell(3).Centre());
    EXPECT_EQ(openLibrary(), nullptr) << f.tabs << ": closed by a load, it opens over no other unit";
    Synth().History().Undo();
    User().Frame();
    EXPECT_EQ(openLibrary(), nullptr) << f.tabs << " after an undo";
    EXPECT_EQ(Synth().Params().Get(f.mode), mode) << "one undo takes the loaded shape back";
    User().Click(tabs->TabCell(1).Centre());
    EXPECT_EQ(openLibrary(), nullptr);
  }
  editor::EnvShapeFolder().clear();
  editor::LfoShapeFolder().clear();
}

TEST_F(VoicePage, DraggingAChipATabOrAMacroLabelOntoAKnobRoutesItsSource) {
  ui::Control* cutoff = Shown(kFilterIds.cutoff[0]);
  ASSERT_NE(cutoff, nullptr);
  const ModDestId destination = ModDestForParam(kFilterIds.cutoff[0]);
  auto routedFrom = [&](ModSourceId source) {
    for (const ModRoute& route : editor->Context().Links().routes->CopyModRoutes())
      if (route.source == source && route.destination == destination) return true;
    return false;
  };
  Tabs().random = 4;
  Relayout();
  kvmoddrag::KVModSource* y = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* chip = dynamic_cast<kvmoddrag::KVModSource*>(control); chip && chip->Bounds().left > Page().Bounds().left)
      if (!y || chip->Bounds().top > y->Bounds().top) y = chip;
  ASSERT_NE(y, nullptr);
  User().Drag(y->Bounds().Centre(), cutoff->Bounds().Centre());
  EXPECT_TRUE(routedFrom(ModSourceId::XyPad1Y));
  // A right click on the chip takes back every route from its source, as one undo step.
  User().RightClick(y->Bounds().Centre());
  EXPECT_FALSE(routedFrom(ModSourceId::XyPad1Y));
  User().Drag(y->Bounds().Centre(), cutoff->Bounds().Centre());
  EXPECT_TRUE(routedFrom(ModSourceId::XyPad1Y));

  editor::TabStrip* randomTabs = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* strip = dynamic_cast<editor::TabStrip*>(control); strip && strip->TabCount() == 6) randomTabs = strip;
  ASSERT_NE(randomTabs, nullptr);
  User().Drag(randomTabs->TabCell(2).Centre(), cutoff->Bounds().Centre());
  EXPECT_TRUE(routedFrom(ModSourceId::Random3));

  auto* macro = dynamic_cast<editor::Knob*>(Shown(kSweep));
  ASSERT_NE(macro, nullptr);
  User().Drag({macro->Bounds().CentreX(), macro->Bounds().top + 4}, cutoff->Bounds().Centre());
  EXPECT_TRUE(routedFrom(ModSourceId::Macro3));
  // A click on the label, without a drag, edits the macro's name.
  User().Click({macro->Bounds().CentreX(), macro->Bounds().top + 4});
  for (size_t i = 0; i < std::string("Macro 3").size(); ++i) User().PressKey(ui::Key::Backspace);
  User().Type("Wub");
  User().PressKey(ui::Key::Enter);
  EXPECT_EQ(macro->Label(), "Wub");
}

// A source taken from an XY pad's chip or a macro's label, carried over the page's knobs and let go on a knob, on no
// control or back on itself: the window after every move and after the drop shows as drawn whole, at both ends of
// the scale, and only the drop on a knob adds a route (taken back by an undo before the next drag).
TEST_F(VoicePage, AChipOrAMacroLabelDraggedShowsAsTheWindowDrawnWholeAtEveryStep) {
  ui::Scene& scene = editor->GetScene();
  const auto routeCount = [&] { return editor->Context().Links().routes->CopyModRoutes().size(); };
  for (const float scale : {1.0f, 1.56f}) {
    scene.SetDrawScale(scale);
    Tabs().random = 4;
    Relayout();
    ui::Control* cutoff = Shown(kFilterIds.cutoff[0]);
    ui::Control* res = Shown(kFilterRes);
    auto* macro = dynamic_cast<editor::Knob*>(Shown(kSweep));
    kvmoddrag::KVModSource* chip = nullptr;
    for (ui::Control* control : Reachable())
      if (auto* c = dynamic_cast<kvmoddrag::KVModSource*>(control); c && c->Bounds().left > Page().Bounds().left)
        if (!chip || c->Bounds().top > chip->Bounds().top) chip = c;
    ASSERT_TRUE(cutoff && res && macro && chip);
    const struct {
      const char* name;
      ui::Point from;
    } sources[] = {{"XY chip", chip->Bounds().Centre()},
                   {"macro label", {macro->Bounds().CentreX(), macro->Bounds().top + 4}}};
    for (const auto& source : sources) {
      const struct {
        const char* name;
        ui::Point at;
        bool routes;
      } ends[] = {{"on a knob", cutoff->Bounds().Centre(), true},
                  {"on nothing", {Page().Bounds().left + 2, Page().Bounds().bottom - 2}, false},
                  {"back on itself", source.from, false}};
      for (const auto& end : ends) {
        const std::string step = std::to_string(scale) + ", " + source.name + ", " + end.name;
        const size_t routesBefore = routeCount();
        User().Press(source.from);
        for (const ui::Point to : {source.from + ui::Point(0, 14), res->Bounds().Centre(), cutoff->Bounds().Centre(),
                                   cutoff->Bounds().Centre() + ui::Point(0, cutoff->Bounds().Height()), end.at}) {
          User().MoveTo(to);
          EXPECT_EQ(User().PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", moved to " << to.x << "," << to.y;
        }
        User().Release();
        User().Frame();
        EXPECT_EQ(User().PixelsOffDrawnWhole(scene.Bounds()), 0) << step << ", dropped";
        EXPECT_EQ(routeCount(), routesBefore + (end.routes ? 1 : 0)) << step;
        if (end.routes) Synth().History().Undo();
        for (int frame = 0; frame < 40; ++frame) User().Frame();
      }
    }
  }
}

// A greyed control is no target: the drag rings it only once it is lit again, and only then does a drop route to it.
TEST_F(VoicePage, ADraggedSourceNeitherRingsNorRoutesToAGreyedKnob) {
  ui::Control* tune = Shown(kNoiseSampleTune);
  ASSERT_NE(tune, nullptr);
  editor::TabStrip* lfoTabs = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* strip = dynamic_cast<editor::TabStrip*>(control); strip && strip->TabCount() == 8) lfoTabs = strip;
  ASSERT_NE(lfoTabs, nullptr);
  const ModDragOverlay& overlay = *editor->Controls().overlays.modDrag;
  auto routesToTune = [&] {
    int count = 0;
    for (const ModRoute& route : editor->Context().Links().routes->CopyModRoutes())
      count += route.source == ModSourceId::Lfo1 && route.destination == ModDestForParam(kNoiseSampleTune);
    return count;
  };
  for (const bool greyed : {true, false}) {
    SetFromHost(kNoiseType, greyed ? 0 : 11);  // a sample noise that plays lights its tuning
    SetFromHost(kNoiseSampleMode, greyed ? 0 : 1);
    ASSERT_EQ(tune->IsInactive(), greyed);
    const ui::Point tab = lfoTabs->TabCell(0).Centre(), onTune = tune->Bounds().Centre();
    User().Press(tab);
    User().MoveTo({tab.x + 10, tab.y});
    User().MoveTo(onTune);
    User().Frame();
    ASSERT_TRUE(editor->Context().modDrag.active);
    EXPECT_EQ(overlay.TargetAt(onTune) == tune, !greyed) << "greyed " << greyed;
    User().Release();
    EXPECT_EQ(routesToTune(), greyed ? 0 : 1) << "greyed " << greyed;
  }
}

TEST_F(VoicePage, TheSideStripShowsTheAudioInputOfItsModeAboveTheChakra) {
  EXPECT_EQ(Shown(kAudioIn), nullptr);
  Preferences& preferences = *editor->Context().Links().preferences;
  (void)preferences.Set(preference::kShowAudioIn, true);
  (void)preferences.Set(preference::kShowChakra, true);
  Relayout();
  ASSERT_NE(Shown(kAudioIn), nullptr);
  EXPECT_NE(Shown(kChakraVol), nullptr);
  EXPECT_EQ(Shown(kVocoderMix), nullptr);
  SetFromHost(kAudioInMode, 4);
  Relayout();
  EXPECT_NE(Shown(kVocoderMix), nullptr);
  ExpectEachControlOwnsItsPlace("audio input and chakra");
  User().Screenshot("voice-audio-in");

  // The input is measured while its meter shows, and the meter shows what arrives.
  ASSERT_NE(editor->Context().Links().inputLevels, nullptr);
  InputMeter& input = *editor->Context().Links().inputLevels;
  const editor::AudioInputMeter* meter = nullptr;
  for (const auto& child : Page().Children())
    if (auto* found = dynamic_cast<const editor::AudioInputMeter*>(child.get())) meter = found;
  ASSERT_NE(meter, nullptr);
  User().Wait(50);
  EXPECT_TRUE(input.active);
  const float half[] = {0.5f, 0.5f, -0.5f, 0.25f};
  input.Feed(half, half, 4);
  User().Wait(50);
  EXPECT_NEAR(meter->Channel(0).Bar(), -6.0, 0.5);
  EXPECT_FALSE(meter->Channel(0).Clipped()) << "full scale is not over it";
  const float over[] = {1.0001f, 0.5f};
  input.Feed(over, over, 2);
  User().Wait(50);
  EXPECT_TRUE(meter->Channel(0).Clipped());
  User().Wait(3000);
  EXPECT_TRUE(meter->Channel(0).Clipped()) << "the clip light stays on until a click";
  EXPECT_NE(meter->Tooltip().find("Input meter (left / right)"), std::string::npos);
  User().Click(meter->Bounds().Centre());
  EXPECT_FALSE(meter->Channel(0).Clipped() || meter->Channel(1).Clipped());
  (void)preferences.Set(preference::kShowAudioIn, false);
  (void)preferences.Set(preference::kShowChakra, false);
  SetFromHost(kAudioInMode, 0);
  Relayout();
  EXPECT_FALSE(input.active) << "a hidden meter measures nothing";
}

TEST_F(VoicePage, AnInputBelowTheMetersScaleCostsNoRepaint) {
  (void)editor->Context().Links().preferences->Set(preference::kShowAudioIn, true);
  Relayout();
  InputMeter& input = *editor->Context().Links().inputLevels;
  User().Wait(500);
  const struct {
    float level;
    bool repaints;
  } cases[] = {{0.001f, false}, {0.003f, false}, {0.01f, true}};  // -60, -50 and -40 dB
  for (const auto& c : cases) {
    User().TakeRepaint();
    bool repainted = false;
    for (int frame = 0; frame < 10; ++frame) {
      const float samples[] = {c.level, -c.level};
      input.Feed(samples, samples, 2);
      User().Frame();
      repainted |= User().TakeRepaint();
    }
    EXPECT_EQ(repainted, c.repaints) << c.level;
    User().Wait(3000);  // the bars fall back below the scale
  }
}

// A steady input holds the bars where they stand: once they have risen the meter asks for no frames.
TEST_F(VoicePage, ASteadyInputsMeterDrawsAgainOnlyWhenItsBarsMove) {
  (void)editor->Context().Links().preferences->Set(preference::kShowAudioIn, true);
  Relayout();
  InputMeter& input = *editor->Context().Links().inputLevels;
  User().Wait(500);
  int repaints = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const float samples[] = {0.5f, -0.5f};
    input.Feed(samples, samples, 2);
    User().Frame();
    if (frame == 10) (void)User().TakeRepaint();
    if (frame > 10) repaints += User().TakeRepaint();
  }
  EXPECT_EQ(repaints, 0);
}

TEST(ChordIntervals, TheLowestKeyIsTheRootAndKeysTooFarAboveItAreSkipped) {
  const struct {
    std::vector<int> keys;
    std::array<int, 3> semitones;
    int count;
  } cases[] = {{{}, {0, 0, 0}, 0},
               {{60}, {0, 0, 0}, 0},
               {{60, 64, 67}, {4, 7, 0}, 2},
               {{48, 52, 55, 58, 62}, {4, 7, 10}, 3},
               {{40, 77, 76}, {36, 0, 0}, 1}};
  for (const auto& c : cases) {
    std::bitset<128> keys;
    for (int key : c.keys) keys.set(static_cast<size_t>(key));
    const editor::ChordIntervals chord = editor::ChordIntervalsFromKeys(keys);
    EXPECT_EQ(chord.semitones, c.semitones) << c.keys.size();
    EXPECT_EQ(chord.count, c.count) << c.keys.size();
  }
}

TEST_F(VoicePage, CaptureTakesTheLastChordPlayedAndSwitchesMyChordOn) {
  ui::Control* capture = nullptr;
  for (const auto& child : Page().Children())
    if (auto* button = dynamic_cast<editor::ActionButton*>(child.get()); button && button->Label() == "Capture")
      capture = button;
  ASSERT_NE(capture, nullptr);
  User().Click(*capture);
  EXPECT_NE(User().MessageText().find("Play or hold a chord"), std::string::npos);
  User().AnswerMessage(ui::Answer::Ok);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 0);

  for (int note : {57, 60, 64}) host.NoteOn(note);
  host.RenderSeconds(0.01);
  for (int note : {57, 60, 64}) host.NoteOff(note);
  host.RenderSeconds(0.01);
  const int steps = Synth().History().Count();
  User().Click(*capture);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote2), 3);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote3), 7);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote4), 0);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1) << "one capture, one undo step";
  Synth().History().Undo();
  EXPECT_EQ(Synth().Params().GetInt(kMyChordNote2), 0);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 0);
}

TEST_F(VoicePage, EachChoiceIsReachableByItsTabsAndReadsThePagesOwnNames) {
  const struct {
    int osc, oscSub, env;
    ParamId id;
    int before, row;
    const char* text;
    int plain;
  } cases[] = {
      {0, 3, 0, kOscIds.grainShape[0], 0, 1, "Gauss", 1},
      {2, 3, 0, kOscIds.loop[2], 0, 2, "Reverse", 2},
      {0, 0, 4, kEnv5Voicing, 0, 1, "Glob", 1},
      {0, 0, 1, kEnvIds.mode[1], 0, 1, "MP", 1},
      {0, 0, 0, kOctave, 0, 0, "-2 oct", -2},
      {0, 0, 0, kPitchQuantize, 3, 0, "Scale Off", 0},
      {0, 0, 0, kChordType, 3, 0, "Chord Off", 0},
      {0, 0, 0, kFilterIds.model[0], 0, 12, "Phi", 12},
      {1, 1, 0, kOscIds.shape[1], 0, 2, "Fold", 2},
      {0, 0, 0, kRandomIds.sync[0], 0, 2, "8 Bar", 9},
  };
  for (const auto& c : cases) {
    SetFromHost(c.id, c.before);
    Tabs().osc = c.osc;
    Tabs().oscSub = c.oscSub;
    Tabs().env = c.env;
    Relayout();
    auto* dropdown = dynamic_cast<editor::Dropdown*>(Shown(c.id));
    ASSERT_NE(dropdown, nullptr) << c.text;
    EXPECT_EQ(dropdown->Items()[static_cast<size_t>(c.row)], c.text);
    if (c.id == kRandomIds.sync[0]) {
      EXPECT_EQ(dropdown->Items().back(), "Note");
      EXPECT_EQ(dropdown->ListLabels().back(), "Note (Global)") << "the opened list names it in full";
    }
    if (c.id == kOscIds.shape[1]) {
      EXPECT_EQ(dropdown->Caption(), "Shp");
    }
    User().Click(*dropdown);
    auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(list, nullptr) << c.text;
    const int steps = Synth().History().Count();
    User().Click(list->RowRect(c.row).Centre());
    EXPECT_EQ(Synth().Params().GetInt(c.id), c.plain) << c.text;
    EXPECT_EQ(Synth().History().Count(), steps + 1) << c.text;
  }
}

// The filter's envelope row stands in two framed groups: its amount and stages, then its sustain, release and attack
// curve; each frame holds its knobs whole and no other.
TEST_F(VoicePage, TheFilterEnvelopeRowIsFramedInItsGroups) {
  Relayout();
  std::vector<const editor::GroupFrame*> frames;
  for (const editor::GroupFrame* frame : Page().All<editor::GroupFrame>())
    if (!frame->IsHidden() && !frame->Bounds().IsEmpty()) frames.push_back(frame);
  ASSERT_EQ(frames.size(), 2u);
  const std::vector<ParamId> groups[] = {
      {kFilterIds.keyTrack[0], kFilterIds.envAmount[0], kFilterIds.envDelay[0], kFilterIds.envAttack[0],
       kFilterIds.envHold[0], kFilterIds.envDecay[0]},
      {kFilterIds.envSustain[0], kFilterIds.envRelease[0], kFilterIds.envAttackPower[0]}};
  for (size_t g = 0; g < 2; ++g) {
    for (ui::Control* control : Reachable()) {
      const bool inGroup = std::ranges::find(groups[g], control->Param()) != groups[g].end();
      const bool inside = inGroup ? frames[g]->Bounds().Contains(control->Bounds())
                                  : frames[g]->Bounds().Contains(control->Bounds().Centre());
      EXPECT_EQ(inside, inGroup) << control->Param();
    }
  }
}

TEST_F(VoicePage, ItsListsDrawAPictureBesideEachRow) {
  const struct {
    ParamId id;
    int row, kind;
  } cases[] = {
      {kFilterIds.type[0], 0, 37},
      {kFilterIds.type[0], 1, 38},
      {kFilterIds.type[0], 5, 84},
      {kFilterIds.slope[0], 1, 40},
      {kFilterIds.model[0], 0, 1},
      {kFilterIds.model[0], 18, 115},
      {kFilterIds.model[0], 24, 1},
      {kLfoIds.shape[0], 0, 19},
      {kLfoIds.shape[0], 8, 87},
      // The lists of the voice and quality settings.
      {kVoiceMode, 0, 47},
      {kVoiceMode, 2, 49},
      {kNotePriority, 0, 50},
      {kNotePriority, 4, 54},
      {kOversample, 0, 54},
      {kOversample, 4, 58},
      {kWtInterp, 1, 64},
      {kUnisonStack, 0, 41},
      {kUnisonStack, 9, 31},
      {kAudioInMode, 0, 66},
      {kAudioInMode, 8, 72},
      {kPitchQuantize, 0, 32},
      {kPitchQuantize, 8, 36},
      {kPitchQuantize, 11, 77},
      {kQuantizeRoot, 11, 80},
      {kCompKey, 1, 74},
  };
  Relayout();
  for (const auto& c : cases) {
    // The LFO's display is bound to its shape too; the audio input's mode shows only with its strip.
    editor::Dropdown* dropdown = nullptr;
    for (editor::Dropdown* each : Page().All<editor::Dropdown>())
      if (each->Param() == c.id && !dropdown) dropdown = each;
    ASSERT_NE(dropdown, nullptr) << c.id;
    EXPECT_EQ(dropdown->GlyphKind(c.row), c.kind) << c.id << " row " << c.row;
  }
}

TEST_F(VoicePage, AChordChosenFromTheListReplacesMyChordAndMonoVoicesOfferNoRoundRobin) {
  auto* chord = dynamic_cast<editor::Dropdown*>(Shown(kChordType));
  auto* priority = dynamic_cast<editor::Dropdown*>(Shown(kNotePriority));
  ASSERT_NE(chord, nullptr);
  ASSERT_NE(priority, nullptr);
  // As the user set them, each its own undo step.
  ParamEdits& params = *editor->Context().Links().params;
  params.SetPlain(kChordStack, 3);
  params.SetPlain(kMyChordOn, 1);
  User().Frame();
  EXPECT_EQ(chord->SelectedIndex(), 3) << "the chord stack shows while no chord is chosen";
  User().Click(*chord);
  auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
  ASSERT_NE(list, nullptr);
  const int steps = Synth().History().Count();
  User().Click(list->RowRect(4).Centre());
  EXPECT_EQ(Synth().Params().GetInt(kChordType), 4);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 0);
  EXPECT_EQ(Synth().Params().GetInt(kChordStack), 0);
  EXPECT_EQ(Synth().History().Count(), steps + 1) << "one choice, one undo step";
  Synth().History().Undo();
  EXPECT_EQ(Synth().Params().GetInt(kChordType), 0);
  EXPECT_EQ(Synth().Params().GetInt(kMyChordOn), 1);
  EXPECT_EQ(Synth().Params().GetInt(kChordStack), 3);

  EXPECT_FALSE(priority->IsItemDisabled(4));
  SetFromHost(kVoiceMode, 1);
  EXPECT_TRUE(priority->IsItemDisabled(4));
  EXPECT_FALSE(priority->IsItemDisabled(2));
}

TEST_F(VoicePage, TheOscillatorTabsMenuCopiesOneOscillatorToAnother) {
  Synth().Params().Set(kOscIds.level[0], 3.5);
  editor::TabStrip* tabs = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* strip = dynamic_cast<editor::TabStrip*>(control); strip && strip->TabCount() == 3 && !tabs) tabs = strip;
  ASSERT_NE(tabs, nullptr);
  User().RightClick(tabs->TabCell(0).Centre());
  User().ChooseMenuItem({"Copy OSC 1 to OSC 3"});
  EXPECT_DOUBLE_EQ(Synth().Params().Get(kOscIds.level[2]), 3.5);
}

// The page's columns, from its rectangle and the choices that decide the side strip.
TEST_F(VoicePage, TheAudioInputsSwitchesAndListsHaveRoomForTheirNames) {
  Preferences& preferences = *editor->Context().Links().preferences;
  (void)preferences.Set(preference::kShowAudioIn, true);
  // What each shows beside its glyph or chevron: its caption, and a list its value too.
  const struct {
    int mode;
    ParamId id;
    const char* text;
  } cases[] = {{4, kVocReverse, "Voc Rev"}, {7, kLpcCarrier, "LPC Car  Buzz"}};
  for (const auto& c : cases) {
    SetFromHost(kAudioInMode, c.mode);
    Relayout();
    const ui::Control* control = Shown(c.id);
    ASSERT_NE(control, nullptr) << c.text;
    const ui::Rect& r = control->Bounds();
    EXPECT_GE(r.Width() - r.Height(), ui::TextWidth(c.text, 10)) << c.text;
    ExpectEachControlOwnsItsPlace(c.text);
  }
  (void)preferences.Set(preference::kShowAudioIn, false);
  SetFromHost(kAudioInMode, 0);
  Relayout();
}

TEST(VoiceFrame, TheColumnsAndTheSideStripFollowTheirFormulas) {
  enum Side { kNone, kLeft, kRight };
  const struct {
    float width;
    editor::VoiceFrameOptions options;
    Side side;
    bool fullWidthC;
  } cases[] = {
      // 1192 px inside: the columns want 1205.04, so no left strip, and what is left of C is too narrow for one.
      {1200, {.audioInShown = true}, kNone, false},
      // Wide, with the audio input: the slack moves the columns right and makes a strip of it less 3 px.
      {1800, {.audioInShown = true}, kLeft, false},
      // No rail, input or chakra: column C reaches R.
      {1800, {.hideRoutingRail = true}, kNone, true},
      // With the rail, column C is 460 wide and the strip takes the rest.
      {1800, {}, kRight, false},
      {1800, {.showChakra = true, .hideRoutingRail = true}, kRight, false},
  };
  for (const auto& c : cases) {
    const ui::Rect page{10, 50, 10 + c.width, 850};
    const editor::VoiceFrame f = editor::VoiceFrameFor(page, c.options);
    const float L = 14, R = 10 + c.width - 4, W = R - L;
    const float natural = 0.42f * W + 3 + 0.2f * W + 3 + 460, slack = R - std::min(R, L + natural);
    const std::string what = std::to_string(static_cast<int>(c.width)) + " side " + std::to_string(c.side);
    EXPECT_EQ(f.leftStrip, c.side == kLeft) << what;
    EXPECT_NEAR(f.x0, c.side == kLeft ? L + slack : L, 0.01) << what;
    EXPECT_NEAR(f.aRight, f.x0 + 0.42f * W, 0.01) << what;
    EXPECT_NEAR(f.bRight, f.aRight + 3 + 0.2f * W, 0.01) << what;
    EXPECT_NEAR(f.cLeft, f.bRight + 3, 0.01) << what;
    EXPECT_NEAR(f.cRight, c.fullWidthC ? R : std::min(R, f.cLeft + 460), 0.01) << what;
    if (c.side == kLeft)
      ExpectRect(f.side, {L, 54, L + slack - 3, 846}, what);
    else if (c.side == kRight)
      ExpectRect(f.side, {f.cRight + 3, 54, R, 846}, what);
    else
      EXPECT_TRUE(f.side.IsEmpty()) << what;
  }
}

// Every section's places in the window as opened, worked out from the page's rectangle by the layout's formulas.
TEST_F(VoicePage, EachSectionsControlsStandWhereTheirFormulasPutThem) {
  Tabs() = {};
  Relayout();
  const ui::Rect P = Page().Bounds();
  const float L = P.left + 4, T = P.top + 4, R = P.right - 4, B = P.bottom - 4, W = R - L;
  const float X0 = L, bRight = X0 + 0.42f * W + 3 + 0.2f * W, cLeft = bRight + 3, cRight = std::min(R, cLeft + 460);
  const auto expect = [&](ui::Control* control, const ui::Rect& want, const std::string& what) {
    ASSERT_NE(control, nullptr) << what;
    ExpectRect(control->Bounds(), want, what);
  };
  const auto shownWith = [&]<class T>(auto test) -> T* {
    for (ui::Control* control : Reachable())
      if (auto* found = dynamic_cast<T*>(control); found && test(*found)) return found;
    return nullptr;
  };
  // The strip of `count` tabs whose top lies between `above` and `below`.
  const auto tabs = [&](int count, float above = -1e9f, float below = 1e9f) {
    return shownWith.operator()<editor::TabStrip>([=](const editor::TabStrip& s) {
      return s.TabCount() == count && s.Bounds().top >= above && s.Bounds().top <= below;
    });
  };
  const auto checks = [&](size_t items) {
    return shownWith.operator()<editor::MultiCheck>([&](const editor::MultiCheck& m) {
      return m.Items().size() == items && m.Bounds().left > X0 + 0.5f * (bRight - X0) && m.Bounds().top < T + 311;
    });
  };

  // The oscillator area, MAIN: the strips, the three displays' sliders, the knob grid and the option columns.
  const float third = (bRight - X0 - 6) / 3, gw = std::max(40.0f, bRight - 214 - X0 - 3), cw = (gw - 40) / 7;
  const auto grid = [&](int k, float top) {
    return Box({X0 + 43 + k * cw, top, X0 + 43 + (k + 1) * cw, top + 68}, 72, 68);
  };
  expect(tabs(3, T, T), {X0, T, bRight, T + 26}, "OSC tabs");
  expect(tabs(4), {X0 + 3, T + 147, bRight - 12, T + 165}, "sub-tabs");
  for (int n = 0; n < 3; ++n) {
    const float b = X0 + 3 + n * third;
    expect(Shown(kOscIds.wtPos[static_cast<size_t>(n)]), {b + third - 22, T + 48, b + third - 4, T + 135}, "WT Pos");
    expect(Page().All<editor::LiveValueStrip>()[static_cast<size_t>(n)], {b + 2, T + 28, b + third - 4, T + 43},
           "live values");
  }
  const float row1 = T + 167, row2 = T + 239;
  const std::pair<ParamId, ui::Rect> osc[] = {
      {kOscIds.level[0], grid(0, row1)},
      {kOscIds.semi[0], grid(1, row1)},
      {kOscIds.fine[0], grid(2, row1)},
      {kOscIds.uniBlend[0], grid(3, row1)},
      {kOscIds.keyTrack[0], grid(4, row1)},
      {kOscIds.pan[0], grid(5, row1)},
      {kOscIds.sub[0], grid(0, row2)},
      {kOscIds.subPitch[0], grid(1, row2)},
      {kOscIds.subFine[0], grid(2, row2)},
      {kOscIds.glide[0], grid(5, row2)},
      {kOscIds.velSens[0], grid(6, row2)},
      {kOscIds.pitch12[0],
       {grid(1, row1).right + 1, grid(1, row1).top, grid(1, row1).right + 27, grid(1, row1).bottom}},
      {kOscIds.eqLoMid[0], {X0 + 43 + 3 * cw + 4 + 3, T + 241, X0 + 43 + 3 * cw + 4 + 35, T + 305}},
      {kOscIds.eqMidHi[0], {X0 + 43 + 5 * cw - 4 - 35, T + 241, X0 + 43 + 5 * cw - 4 - 3, T + 305}},
      {kOscIds.trueStereo[0], {bRight - 207, row1, bRight - 111, row1 + 22}},
      {kOscIds.phaseReverse[0], {bRight - 207, row1 + 26, bRight - 111, row1 + 48}},
      {kOscIds.ampEnv[0], {bRight - 105, row1, bRight - 9, row1 + 22}},
      {kOscIds.chord[0], {bRight - 105, row1 + 78, bRight - 9, row1 + 100}}};
  for (const auto& [id, want] : osc) expect(Shown(id), want, "oscillator " + std::to_string(id));
  expect(checks(3), {bRight - 105, row1 + 26, bRight - 9, row1 + 48}, "oscillator's filter sends");
  expect(checks(17), {bRight - 105, row1 + 52, bRight - 9, row1 + 74}, "oscillator's effect sends");

  // Band 1: the noise, pitch-bend, sidechain and macro groups side by side.
  const float gx = bRight - X0, nRight = X0 + 0.47f * gx, pLeft = nRight + 3, pRight = pLeft + 0.11f * gx;
  const float sLeft = pRight + 3, sRight = sLeft + 0.165f * gx, mLeft = sRight + 3, k0 = nRight - 223;
  const auto groupRow = [&](float left, float right, int n, int i) {
    const float x0 = left + 4, d = (right - 3 - x0) / n, m = std::min(72.0f, d);
    return Box({x0 + i * d, T + 328, x0 + (i + 1) * d, T + 404}, m, 76);
  };
  const std::pair<ParamId, ui::Rect> band1[] = {{kNoiseType, {X0 + 6, T + 329, X0 + 92, T + 351}},
                                                {kNoiseLevel, Box({k0, T + 328, k0 + 44, T + 404}, 44, 76)},
                                                {kNoiseSampleTune, Box({k0 + 176, T + 328, k0 + 220, T + 404}, 44, 76)},
                                                {kNzSmpRndStart, {k0 - 42, T + 331, k0 - 6, T + 344}},
                                                {kPitchBendUp, groupRow(pLeft, pRight, 2, 0)},
                                                {kPitchBendDown, groupRow(pLeft, pRight, 2, 1)},
                                                {kCompKey, {sLeft + 6, T + 355, sLeft + 92, T + 377}},
                                                {kModSmooth, Box({sLeft + 100, T + 328, sRight - 3, T + 404}, 72, 76)},
                                                {kEnergy, groupRow(mLeft, bRight, 4, 0)},
                                                {kMove, groupRow(mLeft, bRight, 4, 3)}};
  for (const auto& [id, want] : band1) expect(Shown(id), want, "band 1: " + std::to_string(id));
  // Knobs in cells narrower than 64 px are drawn at 36 instead of 42; the noise knobs at 34.
  const auto diameter = [&](ParamId id) { return dynamic_cast<editor::Knob*>(Shown(id))->KnobSize(); };
  const float bendCell = (pRight - 3 - (pLeft + 4)) / 2, macroCell = (bRight - 3 - (mLeft + 4)) / 4;
  EXPECT_EQ(diameter(kPitchBendUp), bendCell < 64 ? 36 : 42) << bendCell;
  EXPECT_EQ(diameter(kEnergy), macroCell < 64 ? 36 : 42) << macroCell;
  EXPECT_EQ(diameter(kNoiseLevel), 34);
  EXPECT_EQ(diameter(kModSmooth), 42);

  // The filter band: its strip of tabs, routing and cross-morph; the first rows of cells and the column of lists.
  const float u = bRight - 100, a = u - 0.27f * gx - 10, k = X0 + 360, fx0 = X0 + 9;
  const float w8 = (a - fx0) / 8, s11 = (a - fx0 - 24) / 11, pitch = 144.0f / 5;
  const auto slot = [&](int i) {
    const float top = T + 436 + i * (pitch + 2);
    return ui::Rect{bRight - 92, top + (pitch - 22) / 2, bRight - 6, top + (pitch + 22) / 2};
  };
  expect(tabs(3, T + 400), {X0 + 118, T + 414, X0 + 316, T + 434}, "filter tabs");
  const auto frames = Page().All<editor::XMorphFrame>();
  ASSERT_EQ(frames.size(), 1u);
  expect(frames[0], {X0 + 322, T + 413, a + 4, T + 435}, "cross-morph frame");
  const std::pair<ParamId, ui::Rect> filters[] = {
      {kFilterRouting, {bRight - 92, T + 415, bRight - 6, T + 433}},
      {kXMorphOn, {k, T + 415, k + 70, T + 433}},
      {kXMorph, {k + 92, T + 415, a - 18, T + 433}},
      {kFilterIds.cutoff[0], Box({fx0, T + 436, fx0 + w8, T + 510}, 72, 74)},
      {kFilterIds.mix[0], Box({fx0 + 4 * w8, T + 436, fx0 + 5 * w8, T + 510}, 72, 74)},
      {kFilterIds.keyTrack[0], Box({fx0, T + 514, fx0 + s11, T + 584}, 72, 70)},
      {kFilterIds.envSustain[0], Box({fx0 + 6 * s11 + 12, T + 514, fx0 + 7 * s11 + 12, T + 584}, 72, 70)},
      {kFilterIds.envReleasePower[0], Box({fx0 + 10 * s11 + 24, T + 514, fx0 + 11 * s11 + 24, T + 584}, 72, 70)},
      {kFilterIds.model[0], slot(0)},
      {kFilterIds.type[0], slot(1)}};
  for (const auto& [id, want] : filters) expect(Shown(id), want, "filter band: " + std::to_string(id));

  // Band 3: the random group, quality and tuning.
  const float rx0 = X0 + 4, xr = X0 + 0.21f * W - 4, xq = rx0 + 0.46f * (xr - rx0) + 6, c3 = (xr - xq) / 3;
  const float bg = X0 + 0.21f * W + 3, bh = bg + 0.28f * (bRight - bg), y0 = T + 611, h = B - 4 - y0;
  const float wq = std::min(104.0f, 0.58f * (bh - bg - 8)), r = (h - 12) / 4, knobRow = h / 3;
  const float tx = bh + 7, tw = (bRight - bh - 3 - 8 - 11) / 8, tc = (bRight - bh - 11) / 4;
  const auto option = [&](int i) {
    const float hh = std::min(22.0f, r), top = y0 + i * (r + 4) + (r - hh) / 2;
    return ui::Rect{bg + 4, top, bg + 4 + wq, top + hh};
  };
  const auto tuningChoice = [&](int row, int i) {
    const float top = (B - 82) + 26 * row;
    return ui::Rect{tx + i * tc + 2, top, tx + (i + 1) * tc - 2, top + 22};
  };
  const std::pair<ParamId, ui::Rect> band3[] = {
      {kRandomIds.mode[0], {xq, T + 621, xq + c3 - 2, T + 643}},
      {kRandomIds.polarity[0], {xq + 2 * c3, T + 621, xr, T + 643}},
      {kRandomIds.rate[0], Box({xq, T + 647, xq + c3, B - 5}, 72, 76)},
      {kRandomIds.stereo[0], Box({xq + 2 * c3, T + 647, xr, B - 5}, 72, 76)},
      {kOversample, option(0)},
      {kWtInterp, option(3)},
      {kOscDrift, Box({bg + wq + 8, y0, bh - 4, y0 + knobRow}, 72, 76)},
      {kVoiceTolerance, Box({bg + wq + 8, y0 + knobRow, bh - 4, y0 + 2 * knobRow}, 72, 76)},
      {kReservedExVintageJitter, Box({bg + wq + 8, y0 + 2 * knobRow, bh - 4, y0 + h}, 72, 76)},
      {kMasterTune, Box({tx, y0, tx + tw, B - 86}, 72, 76)},
      {kVolume, Box({tx + 7 * tw, y0, tx + 8 * tw, B - 86}, 72, 76)},
      {kVoiceMode, tuningChoice(0, 0)},
      {kGlideForce, tuningChoice(0, 3)},
      {kPitchQuantize, tuningChoice(1, 0)},
      {kUnisonStack, tuningChoice(1, 3)},
      {kChordType, tuningChoice(2, 0)},
      {kMyChordOn, tuningChoice(2, 3)}};
  for (const auto& [id, want] : band3) expect(Shown(id), want, "band 3: " + std::to_string(id));
  expect(ShownButton("Capture"), tuningChoice(2, 2), "Capture");

  // Column C: the first envelope above the first LFO, each with its knob rows and its column of options.
  const float eBottom = B - 370, w4 = (cRight - 90 - (cLeft + 4) - 6) / 4, w5 = w4 * 4 / 5, slotH = 146.0f / 6;
  const float lTop = B - 170;
  const std::pair<ParamId, ui::Rect> column[] = {
      {kEnvIds.delay[0], Box({cLeft + 4, eBottom - 160, cLeft + 4 + w4, eBottom - 82}, 72, 76)},
      {kEnvIds.decay[0], Box({cLeft + 4 + 3 * w4, eBottom - 160, cLeft + 4 + 4 * w4, eBottom - 82}, 72, 76)},
      {kEnvIds.sustain[0], Box({cLeft + 4, eBottom - 82, cLeft + 4 + w5, eBottom - 4}, 72, 76)},
      {kEnvIds.loopAmount[0], Box({cLeft + 4 + 3 * w5, eBottom - 82, cLeft + 4 + 4 * w5, eBottom - 4}, 72, 76)},
      {kEnvIds.loop[0], {cRight - 90, eBottom - 160, cRight - 4, eBottom - 160 + slotH}},
      {kEnvIds.polarity[0],
       {cRight - 90, eBottom - 160 + 5 * (slotH + 2), cRight - 4, eBottom - 160 + 5 * (slotH + 2) + slotH}},
      {kLfoIds.rate[0], Box({cLeft + 4, lTop + 14, cLeft + 4 + w4, lTop + 90}, 72, 76)},
      {kLfoIds.stereo[0], Box({cLeft + 4 + 3 * w4, lTop + 92, cLeft + 4 + 4 * w4, lTop + 168}, 72, 76)},
      {kLfoIds.shape[0], {cRight - 90, lTop + 14, cRight - 4, lTop + 51}},
      {kLfoIds.sync[0], {cRight - 90, lTop + 53, cRight - 4, lTop + 90}}};
  // The envelope's and the LFO's displays come first and are bound to the first of their parameters too.
  const auto last = [&](ParamId id) {
    ui::Control* found = nullptr;
    for (ui::Control* control : Reachable())
      if (control->Param() == id) found = control;
    return found;
  };
  for (const auto& [id, want] : column) expect(last(id), want, "column C: " + std::to_string(id));
  expect(tabs(6, T, T), {cLeft, T, cRight, T + 26}, "ENV tabs");
  expect(tabs(6, T + 590), {X0 + 96, T + 597, X0 + 0.21f * W - 6, T + 615}, "random tabs");
  expect(tabs(8), {cLeft + 2, B - 365, cRight - 2, B - 343}, "LFO tabs");
  // The first three envelopes are named under the tabs, each while it shows.
  for (int env = 0; env < 6; ++env) {
    Tabs().env = env;
    Relayout();
    std::vector<const editor::Heading*> shown;
    for (const auto* heading : Page().All<editor::Heading>())
      if (!heading->IsHidden() && heading->Bounds().left >= cLeft) shown.push_back(heading);
    ASSERT_EQ(shown.size(), env < 3 ? 1u : 0u) << env;
    if (env >= 3) continue;
    EXPECT_EQ(shown[0]->Text(), "ENV " + std::to_string(env + 1));
    ExpectRect(shown[0]->Bounds(), {cLeft + 6, T + 27, cRight - 78, T + 40}, shown[0]->Text());
  }
  expect(ShownButton("Load"), {cRight - 48, B - 336, cRight - 6, B - 322}, "LFO Load");
  expect(ShownButton("Save"), {cRight - 92, B - 336, cRight - 50, B - 322}, "LFO Save");
  expect(ShownButton("Shapes"), {cRight - 136, B - 336, cRight - 94, B - 322}, "LFO Shapes");
}

// Beside column C the routing rail takes the strip's upper 54 percent while the chakra figure shows below it, and the
// whole strip without it.
TEST_F(VoicePage, TheSideStripSharesItsHeightBetweenTheRailAndTheChakra) {
  const ui::Rect P = Page().Bounds();
  const float L = P.left + 4, T = P.top + 4, R = P.right - 4, B = P.bottom - 4, W = R - L, H = B - T;
  const float x1 = std::min(R, L + 0.62f * W + 6 + 460) + 3, x2 = R, mid = (x1 + x2) / 2;
  const auto rails = Page().All<editor::RoutingRail>();
  ASSERT_EQ(rails.size(), 1u);
  ExpectRect(rails[0]->Bounds(), {x1, T, x2, B}, "rail alone");
  Preferences& preferences = *editor->Context().Links().preferences;
  (void)preferences.Set(preference::kShowChakra, true);
  Relayout();
  const float lowerTop = T + 0.54f * H + 1.5f;
  ExpectRect(rails[0]->Bounds(), {x1, T, x2, T + 0.54f * H - 1.5f}, "rail above the chakra");
  ExpectRect(Shown(kChakraOsc)->Bounds(), {x1 + 6, B - 82, x2 - 6, B - 60}, "chakra oscillator");
  ExpectRect(Shown(kChakraVol)->Bounds(), Box({mid - 25, B - 56, mid + 25, B - 6}, 50, 50), "chakra volume");
  EXPECT_GT(Shown(kChakraOsc)->Bounds().top, lowerTop);
  (void)preferences.Set(preference::kShowChakra, false);
  Relayout();
  ExpectRect(rails[0]->Bounds(), {x1, T, x2, B}, "rail alone again");
  EXPECT_EQ(Shown(kChakraOsc), nullptr);
}

// The retired jitter of the chorus, flanger and phaser rates is read by the engine only as its default moved by
// modulation: its knob on the VOICE page is where a route to it is made, by dragging a source onto it.
TEST_F(VoicePage, TheVintageJitterKnobTakesARouteDraggedOntoIt) {
  auto* jitter = dynamic_cast<editor::Knob*>(Shown(kReservedExVintageJitter));
  ASSERT_NE(jitter, nullptr) << "shown in the quality group";
  EXPECT_EQ(jitter->Label(), "Vnt Jt");
  auto* macro = dynamic_cast<editor::Knob*>(Shown(kEnergy));
  ASSERT_NE(macro, nullptr);
  User().Drag({macro->Bounds().CentreX(), macro->Bounds().top + 4}, jitter->Bounds().Centre());
  bool routed = false;
  for (const ModRoute& route : editor->Context().Links().routes->CopyModRoutes())
    routed |= route.source == ModSourceId::Macro1 && route.destination == ModDestForParam(kReservedExVintageJitter);
  EXPECT_TRUE(routed);
}

// Each oscillator sends itself to the voice filters and to the effects from the two folded lists of its MAIN tab.
TEST_F(VoicePage, AnOscillatorsEffectListSendsItToTheChosenEffect) {
  Tabs().osc = 1;
  Relayout();
  editor::MultiCheck* effects = nullptr;
  for (ui::Control* control : Reachable())
    if (auto* check = dynamic_cast<editor::MultiCheck*>(control); check && check->Items().size() == 17) effects = check;
  ASSERT_NE(effects, nullptr);
  const int tremolo = 16;
  ASSERT_EQ(effects->Items()[tremolo].param, kOsc2ToTrem);
  EXPECT_EQ(effects->Items()[tremolo].label, "Tremolo / Auto-Pan");
  SetFromHost(kOsc2ToTrem, 0);
  const int steps = Synth().History().Count();
  ChooseInFoldedList(*effects, tremolo);
  EXPECT_EQ(Synth().Params().GetInt(kOsc2ToTrem), 1);
  EXPECT_EQ(Synth().History().Count(), steps + 1);
}

// A page shown again shows its knobs, lists, filter response, tab strips and power pills from the pixels they left, the
// same to the pixel as when they were drawn, in each look and at the smallest and largest scale; a knob or list that
// changed meanwhile is drawn anew.
TEST_F(VoicePage, AKnobShownAgainAsItWasComesBackAsItsPixelsAndOneThatChangedIsDrawnAnew) {
  ui::Scene& scene = editor->GetScene();
  const auto& pages = editor->Controls().pages;
  // Another theme builds the pages anew, so the plot is looked for again after each.
  ui::Rect plotBox;
  const auto findPlot = [&] {
    const auto plots = scene.Root().All<editor::FilterResponsePlot>();
    const auto plot = std::ranges::find_if(plots, [](const editor::FilterResponsePlot* p) { return p->IsVisible(); });
    if (plot == plots.end()) return false;
    plotBox = (*plot)->Bounds();
    return (*plot)->Shown(0).has_value();
  };
  // The first oscillator through the first filter, so that the plot shows its cutoff.
  SetFromHost(kOscIds.filter1Bind[0], 1);
  User().Frame();
  ASSERT_TRUE(findPlot());
  const auto shown = [](const auto& all) {
    std::vector<ui::Rect> boxes;
    for (const ui::Control* control : all)
      if (control->IsVisible()) boxes.push_back(control->Bounds());
    return boxes;
  };
  const std::vector<ui::Rect> strips = shown(scene.Root().All<editor::TabStrip>()),
                              pills = shown(scene.Root().All<editor::PowerPill>());
  ASSERT_FALSE(strips.empty());
  ASSERT_FALSE(pills.empty());
  const auto inAny = [](const std::vector<ui::Rect>& boxes, const ui::Rect& text) {
    return std::ranges::any_of(boxes, [&](const ui::Rect& box) { return box.Contains(text.Centre()); });
  };
  ui::Rect listText;
  // Whether the frame drew the label of a knob, the item of a list, a level of the filter's response, the label of a
  // tab and that of a power pill.
  const auto drawn = [&](const std::function<void()>& frame) {
    std::array<bool, 5> found{};
    const ui::TextWatch watch([&](const ui::DrawnText& text) {
      found[0] |= text.text == "Attack";
      if (text.text == "Newest") {
        found[1] = true;
        listText = text.box;
      }
      found[2] |= text.text == "0 dB" && plotBox.Contains(text.box.Centre());
      found[3] |= inAny(strips, text.box);
      found[4] |= inAny(pills, text.box);
    });
    frame();
    return found;
  };
  const std::array neither{false, false, false, false, false};
  User().Screenshot();
  for (const int theme : {static_cast<int>(editor::Theme::Dark), static_cast<int>(editor::Theme::Solar)})
    for (const float scale : {scene.ClampDrawScale(0), 1.0f, scene.ClampDrawScale(100)}) {
      const std::string what = "theme " + std::to_string(theme) + ", scale " + std::to_string(scale);
      if (Synth().UserPreferences().Stored().Get(preference::kTheme) != theme) {
        ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
        User().Wait(1300);
      }
      User().Wait(300);
      ASSERT_TRUE(findPlot()) << what;
      // Another scale draws every control anew.
      scene.SetDrawScale(scale);
      ui::Image first;
      // The plot's drawing does not follow the theme, so it may come back from what another theme left.
      const auto firstDrawn = drawn([&] { first = User().Screenshot(); });
      EXPECT_TRUE(firstDrawn[0] && firstDrawn[1] && firstDrawn[3] && firstDrawn[4]) << what;
      // A system may fit a window larger than its screen to the screen, when it chooses, and so draw it all anew at
      // another scale: what this checks then cannot be told.
      if (static_cast<float>(first.height) < scene.Bounds().Height() * scale - 1.5f) continue;
      pages.Show(editor::PageIndex(PageKind::Matrix));
      User().Frame();
      EXPECT_EQ(drawn([&] {
                  pages.Show(editor::PageIndex(PageKind::Voice));
                  User().Frame();
                }),
                neither)
          << what;
      // Once the tabs' marker has moved back. A repaint of part of the window may round an edge a step otherwise, so
      // the whole window is compared.
      User().Wait(600);
      ui::Image again;
      EXPECT_EQ(drawn([&] {
                  scene.InvalidateAll();
                  again = User().Screenshot();
                }),
                neither)
          << what;
      EXPECT_TRUE(again.pixels == first.pixels) << what;

      SetFromHost(kAttack, Synth().Params().Get(kAttack) * 2 + 0.01);
      User().MoveTo(listText.Centre());
      const auto changed = drawn([&] {
        scene.InvalidateAll();
        User().Screenshot();
      });
      EXPECT_TRUE(changed[0] && changed[1]) << what << ": a new value, a list under the pointer";
      User().MoveTo({1, 1});
    }
}

int Difference(ui::Color a, ui::Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A power pill, a knob, a tab strip or the filter's response drawn again as it was, alone or in a repaint that cuts
// through it, leaves the window as it was, on every page, in each look and at the smallest, usual and largest scale:
// a repaint that starts elsewhere draws each edge as the whole window does (a knob's value box lit its corners a few
// levels otherwise).
TEST_F(VoicePage, AControlDrawnAgainAsItWasLeavesTheWindowAsItWas) {
  ui::Scene& scene = editor->GetScene();
  const auto& pages = editor->Controls().pages;
  // A repaint of part of the window at a scale between whole pixels may round the ground around a control a step
  // otherwise; an edge drawn twice over itself or a stray fringe is several.
  constexpr int kRounding = 1;
  const auto kept = [](const ui::Control* control) {
    return dynamic_cast<const editor::PowerPill*>(control) || dynamic_cast<const editor::Knob*>(control) ||
           dynamic_cast<const editor::TabStrip*>(control) || dynamic_cast<const editor::FilterResponsePlot*>(control);
  };
  for (const int theme : {0, 1, 2, 5}) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    User().Wait(1300);
    for (const float scale : {scene.ClampDrawScale(0), 1.0f, scene.ClampDrawScale(100)})
      for (const PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Fx, PageKind::Matrix}) {
        pages.Show(editor::PageIndex(kind));
        User().Wait(600);
        scene.SetDrawScale(scale);
        // A system may fit a window taller than its screen to the screen, as Windows does, and the scene's scale
        // follows the window: the pictures compared are those of the scale it settles on.
        User().Screenshot();
        const ui::Image first = User().Screenshot();
        const std::string what = "theme " + std::to_string(theme) + ", scale " + std::to_string(scene.DrawScale()) +
                                 ", page " + std::to_string(static_cast<int>(kind));
        int checked = 0;
        for (ui::Control* control : scene.Root().All<ui::Control>()) {
          if (!control->IsVisible() || control->Bounds().IsEmpty() || !kept(control)) continue;
          ++checked;
          const ui::Rect b = control->Bounds();
          const ui::Rect right{b.CentreX(), b.top - 2, b.right + 3, b.bottom + 2};
          for (const bool cut : {false, true}) {
            if (cut)
              scene.Invalidate(right);
            else
              control->SetDirty();
            const ui::Image again = User().Screenshot();
            ASSERT_TRUE(again.width == first.width && again.height == first.height) << what;
            int apart = 0;
            for (size_t i = 0; i < first.pixels.size(); ++i)
              apart = std::max(apart, Difference(first.pixels[i], again.pixels[i]));
            if (apart <= kRounding) continue;
            ADD_FAILURE() << what << ": " << typeid(*control).name() << " at " << b.left << "," << b.top
                          << (cut ? ", a repaint through its right side" : ", drawn again") << ": " << apart;
            scene.InvalidateAll();
            User().Screenshot();
          }
        }
        EXPECT_GT(checked, 0) << what;
      }
  }
}

}  // namespace
namespace {

// The oscillators' tabs lay the page out again, which moves only the oscillators' own controls: no knob beside or
// below their area is drawn again, nor anything else outside it.
TEST_F(VoicePage, AnOscillatorsTabDrawsAgainOnlyTheOscillatorsArea) {
  // Units: the oscillators' panels end above and left of them, the other sections lie below and right.
  constexpr float kOscillatorsBottom = 390, kOscillatorsRight = 990;
  std::vector<editor::TabStrip*> strips;
  for (editor::TabStrip* strip : editor->GetScene().Root().All<editor::TabStrip>())
    if (strip->IsVisible() && strip->Bounds().top > 64 && strip->Bounds().bottom < kOscillatorsBottom &&
        strip->Bounds().right < kOscillatorsRight)
      strips.push_back(strip);
  ASSERT_EQ(strips.size(), 2u) << "the oscillators' strip and their sub-tabs";
  std::vector<const editor::Knob*> below;
  for (const editor::Knob* knob : editor->GetScene().Root().All<editor::Knob>())
    if (knob->IsVisible() && (knob->Bounds().top > kOscillatorsBottom || knob->Bounds().left > kOscillatorsRight))
      below.push_back(knob);
  ASSERT_GT(below.size(), 30u);
  (void)User().Screenshot();
  for (editor::TabStrip* strip : strips)
    for (const int tab : {2, 1, 3, 0}) {
      if (tab >= strip->TabCount()) continue;
      User().Frame();
      (void)editor->GetScene().TakeDirty();
      User().Click(strip->TabCell(tab).Centre());
      for (const editor::Knob* knob : below)
        EXPECT_FALSE(User().Marked(*knob)) << "tab " << tab << ": param " << knob->Param();
      const ui::DirtyRegion dirty = editor->GetScene().TakeDirty();
      for (const ui::Rect& rect : dirty.Rects())
        EXPECT_TRUE(rect.bottom <= kOscillatorsBottom && rect.right <= kOscillatorsRight)
            << "tab " << tab << ": " << rect.left << ", " << rect.top << " to " << rect.right << ", " << rect.bottom;
    }
}

}  // namespace

namespace {

/// A mono voice with `priority` stored: E held, then C pressed over it.
test::StereoAudio MonoLinePlayed(int priority) {
  test::TestHost fresh(MakePlug);
  fresh.Set({{kVoiceMode, 1}, {kNotePriority, priority}});
  fresh.NoteOn(64);
  fresh.Render(4800);
  fresh.NoteOn(60);
  return fresh.Render(9600);
}

// A mono voice plays a stored Round Robin as Newest, the last key held: the list shows it so and lit, as every other
// row changes what the voice plays, and keeps the stored choice for a polyphonic voice, where it takes turns.
TEST_F(VoicePage, AStoredRoundRobinShowsUnderAMonoVoiceAsTheNoteItPlays) {
  constexpr int kNewest = 2, kOldest = 3, kRoundRobin = 4, kPoly = 0, kMono = 1;
  ASSERT_EQ(MonoLinePlayed(kRoundRobin), MonoLinePlayed(kNewest));
  ASSERT_FALSE(MonoLinePlayed(kRoundRobin) == MonoLinePlayed(kOldest));
  auto* priority = dynamic_cast<editor::Dropdown*>(Shown(kNotePriority));
  auto* mode = dynamic_cast<editor::Dropdown*>(Shown(kVoiceMode));
  ASSERT_NE(priority, nullptr);
  ASSERT_NE(mode, nullptr);
  const auto choose = [&](editor::Dropdown& list, int row) {
    User().Click(list);
    auto* rows = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(rows, nullptr);
    User().Click(rows->RowRect(row).Centre());
    User().Frame();
  };
  choose(*priority, kRoundRobin);
  ASSERT_EQ(Synth().Params().GetInt(kNotePriority), kRoundRobin);
  for (const int voiceMode : {kMono, kMono + 1}) {
    choose(*mode, voiceMode);
    EXPECT_EQ(priority->ShownText(), "Newest") << voiceMode;
    EXPECT_FALSE(priority->IsInactive()) << voiceMode;
    EXPECT_EQ(Synth().Params().GetInt(kNotePriority), kRoundRobin) << voiceMode;
  }
  choose(*mode, kPoly);
  EXPECT_EQ(priority->ShownText(), "Round Robin");
}

}  // namespace
