// The SAMPLER page in a whole editor, driven through the scene's own event
// path.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <numbers>
#include <set>
#include <span>
#include <thread>
#include <tuple>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/keys/key_layout.h"
#include "editor/keys/mini_keys.h"
#include "editor/links/param_edits.h"
#include "editor/pages/control_tags.h"
#include "editor/sampler/expression_sections.h"
#include "editor/sampler/output_spectrum.h"
#include "editor/sampler/sample_play_control.h"
#include "editor/sampler/sample_toolbar.h"
#include "editor/sampler/sample_view.h"
#include "editor/sampler/sample_zoom.h"
#include "editor/sampler/sampler_section.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/orchestra_panels.h"
#include "editor/zones/pad_grid.h"
#include "editor/zones/sampler_mini_panels.h"
#include "editor/zones/sampler_preset_save.h"
#include "editor/zones/zone_matrix.h"
#include "editor/zones/zone_selection.h"
#include "files/audio/audio_file.h"
#include "files/audio/wav_writer.h"
#include "files/instruments/stored_path.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "model/note_names.h"
#include "model/params/param_info.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "model/tuning.h"
#include "platform/files.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/sampler_edit/sample_editor.h"
#include "plugin/session/preset_actions.h"
#include "support/host/test_host.h"
#include "support/instrument_fixtures.h"
#include "support/library_fixture.h"
#include "support/measure.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"

namespace {

using editor::PageKind;
using editor::SampleMarker;
using editor::SampleSection;

/// Four decaying tones, half a second apart after a short silence: a small drum
/// loop of 2.2 s.
DecodedAudio Loop() {
  DecodedAudio audio;
  audio.sampleRate = 44100;
  audio.left.assign(97020, 0);
  const double hz[] = {440, 660, 880, 550};
  for (int hit = 0; hit < 4; ++hit) {
    const int first = 4410 + hit * 22050;
    for (int i = first; i < std::ssize(audio.left); ++i) {
      const double t = (i - first) / 44100.0;
      audio.left[i] += static_cast<float>(0.6 * std::exp(-t * 12) * std::sin(2 * std::numbers::pi * hz[hit] * t));
    }
  }
  return audio;
}

TEST(SampleZoom, WheelKeepsThePointerButtonsTheCentreAndTheViewStaysInside) {
  editor::SampleZoom zoom;
  const double p = 0.3;
  const double under = zoom.SampleAt(p);
  zoom.Wheel(1, p);
  EXPECT_NEAR(zoom.SampleAt(p), under, 1e-12);
  const double centre = zoom.SampleAt(0.5);
  zoom.ZoomBy(2);
  EXPECT_NEAR(zoom.SampleAt(0.5), centre, 1e-12);
  for (int i = 0; i < 40; ++i) zoom.Wheel(1, 1);
  EXPECT_EQ(zoom.zoom, editor::SampleZoom::kMostZoom);
  zoom.Pan(-5000);
  EXPECT_NEAR(zoom.scroll, 1 - 1 / editor::SampleZoom::kMostZoom, 1e-12) << "never past the end";
  zoom.ZoomBy(0);
  EXPECT_EQ(zoom.zoom, 1);
  EXPECT_EQ(zoom.scroll, 0);
  zoom.Wheel(-1, 0.5);
  EXPECT_EQ(zoom.zoom, 1);
}

TEST(SampleZoom, MarkersSnapToTheNearestSignChangeWithinReach) {
  std::vector<float> wave(400, 0.5f);
  for (int i = 100; i < 400; ++i) wave[i] = -0.5f;  // one crossing, at frame 100
  EXPECT_EQ(editor::NearestZeroCrossing(wave, 130), 100);
  EXPECT_EQ(editor::NearestZeroCrossing(wave, 60), 100);
  EXPECT_EQ(editor::NearestZeroCrossing(wave, 300), 300) << "none within 64 frames";
}

TEST(OutputSpectrum, LevelsSpanFortyEightDecibelsAndLiftTheHigherBands) {
  const struct {
    float magnitude;
    int band;
    float level;
  } cases[] = {{1, 0, 30.0f / 48}, {0.5f, 0, (-6.0206f + 30) / 48},          {1e-6f, 0, 0}, {NAN, 0, 0},
               {1, 255, 1},        {0.01f, 200, (-40 + 18.82353f + 30) / 48}};
  for (const auto& c : cases)
    EXPECT_NEAR(editor::OutputSpectrum::LevelOf(c.magnitude, c.band), c.level, 1e-4) << c.magnitude << " " << c.band;
}

TEST(SampleToolbar, ShrinksItsButtonsToHalfAtMostAndKeepsThemApart) {
  float text = 0;
  std::vector<float> separators;
  const std::vector<ui::Rect> wide = editor::LayoutToolbar({0, 0, 2000, 26}, text, separators);
  ASSERT_EQ(wide.size(), editor::ToolSpecs().size());
  EXPECT_EQ(text, 10);
  EXPECT_EQ(separators.size(), 4u);
  EXPECT_EQ(wide[0].Width(), 6 * 3 + 14) << "\"Cut\" at its natural width";
  const std::vector<ui::Rect> narrow = editor::LayoutToolbar({0, 0, 300, 26}, text, separators);
  EXPECT_EQ(text, 8);
  EXPECT_NEAR(narrow[0].Width(), (6 * 3 + 14) / 2.0, 1e-4);
  for (std::size_t i = 1; i < narrow.size(); ++i) EXPECT_GE(narrow[i].left, narrow[i - 1].right + 3) << i;
}

/// Holds the loading thread on a job of `target` until released.
class HeldJobs {
 public:
  HeldJobs(JobRunner& jobs, LoadTarget target) {
    jobs.Start(target, [waited = go_.get_future().share()](const JobRunner::Ticket&) {
      waited.wait();
      return Outcome();
    });
  }
  HeldJobs(const HeldJobs&) = delete;
  HeldJobs& operator=(const HeldJobs&) = delete;
  ~HeldJobs() { Release(); }
  void Release() {
    if (!std::exchange(released_, true)) go_.set_value();
  }

 private:
  std::promise<void> go_;
  bool released_ = false;
};

class SamplerPage : public test::LibraryFixture {
 protected:
  SamplerPage() {
    // The sample clipboard is shared by every instance in the process: a range copied by an earlier test would be
    // pasted by this one.
    SampleEditor::EmptySampleClipboard();
    // Only the sampler is heard.
    host.Set({{kOsc1Level, 0}, {kSampLevel, 1}, {kSampFine, 0}});
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  SampleSection& Section() {
    for (const auto& section : editor->Controls().pages.Page(PageKind::Sampler).Sections())
      if (auto* sample = dynamic_cast<SampleSection*>(section.get())) return *sample;
    throw std::logic_error("no sample section");
  }
  editor::SampleView& View() { return *Section().View(); }
  /// Drops the loop on the view and cuts it into `pieces` with a toolbar button
  /// and an item of its menu.
  void DropAndCut(std::string_view tool, const std::string& item, int pieces) {
    user.Drop({WriteLoop()}, View().Bounds().Centre());
    Settle();
    Tool(tool, {item});
    // The pieces come in with an idle tick after the cutting thread is done,
    // which a slow machine may not have run yet.
    for (int i = 0; i < 200 && Synth().Editing().Slices().SliceCount() != pieces; ++i) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Synth().Editing().Slices().SliceCount(), pieces);
  }
  /// Writes the instrument `text` as `name`, drops it on the view and waits
  /// until it has loaded.
  void DropInstrument(const std::string& name, const std::string& text) {
    user.Drop({folder.Write(name, text)}, View().Bounds().Centre());
    Settle();
  }
  /// Presses a button of the toolbar, and chooses `item` from its menu when it
  /// opens one.
  void Tool(std::string_view label, const std::vector<std::string>& item = {}) {
    editor::SampleToolbar& toolbar = *Section().Toolbar();
    const std::span<const editor::ToolSpec> tools = editor::ToolSpecs();
    const auto found = std::ranges::find_if(tools, [&](const editor::ToolSpec& t) { return t.label == label; });
    ASSERT_NE(found, tools.end()) << label;
    user.Click(toolbar.Cells()[found - tools.begin()].Centre());
    if (!item.empty()) user.ChooseMenuItem(item);
  }
  /// Runs the idle ticks and frames until the loads have ended and the window
  /// has heard of them. The loading thread runs below every ordinary thread, so
  /// on a busy machine a short job may wait for seconds: the bound is in time,
  /// not in frames.
  void Settle() {
    constexpr auto kLongestWait = std::chrono::seconds(60);
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
      host.Context().FireTimers();
      user.Frame();
      if (!Synth().Audio().Conditions().pendingLoadJobs.InUse() && i > 3) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    host.Context().FireTimers();
    user.Frame();
  }
  /// Holds the loading thread on a job of its own while `actions` run, so that
  /// each meets the others queued.
  void WithJobsHeld(const std::function<void()>& actions) {
    std::promise<void> go;
    Synth().Sound().Jobs().Start(LoadTarget::Export, [waited = go.get_future().share()](const JobRunner::Ticket&) {
      waited.wait();
      return Outcome();
    });
    actions();
    go.set_value();
    Settle();
  }
  /// Two tones told apart by their lengths: 8000 and 6000 frames.
  void WriteTones(const std::string& first, const std::string& second) {
    for (const auto& [name, frames] : {std::pair{first, 8000}, std::pair{second, 6000}}) {
      DecodedAudio tone;
      tone.sampleRate = 44100;
      for (int i = 0; i < frames; ++i) tone.left.push_back(0.5f * std::sin(i * 0.05f));
      ASSERT_TRUE(WriteWavFile(folder / name, tone, WavDepth::Int16));
    }
  }
  /// Draws until the view has the outline of what it shows, which the streaming
  /// thread reads for a streamed zone.
  void WaitForOutline() {
    for (int i = 0; i < 400 && View().Outline().Empty(); ++i) {
      user.Frame(editor::SampleView::kOverviewPollMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  /// A point over `key` on the zone matrix, where a file dropped lands on that key.
  ui::Point OnKey(int key) {
    auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
        editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
    if (!matrix) throw std::logic_error("no zone matrix");
    for (float x = matrix->Bounds().left; x < matrix->Bounds().right; x += 1)
      if (matrix->KeyAtX(x) == key) return ui::Point{x + 1, matrix->Bounds().CentreY()};
    throw std::logic_error("key not shown");
  }
  std::string WriteLoop() {
    const std::string path = folder / "loop.wav";
    EXPECT_TRUE(WriteWavFile(path, Loop(), WavDepth::Float32));
    return path;
  }

  // Before the host, so that it goes after it, once nothing holds its files
  // open.
  test::TempFolder folder;
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST(SamplerFrame, TheAreasOfBothModesFollowTheirFormulas) {
  const ui::Rect page{4, 100, 1588, 880};
  for (const bool edit : {true, false}) {
    const editor::SamplerFrame f = editor::SamplerFrame::For(page, edit);
    const float x0 = page.left + 6, y0 = page.top + 6, xr = page.right - 6, yb = page.bottom - 6 - 170;
    const float xm = x0 + 0.72f * (xr - x0), xi = x0 + 8, wi = xm - x0 - 16, c = yb - (y0 + 16) - 8;
    const float a = std::max(100.0f, edit ? c - 273 : c - 510), ys = y0 + 20, jd = edit ? a - 4 - 26 - 5 : a - 4;
    const auto expectRect = [edit](const ui::Rect& got, const ui::Rect& want, const std::string& what) {
      EXPECT_NEAR(got.left, want.left, 0.01) << what << (edit ? " EDIT" : " PERFORM");
      EXPECT_NEAR(got.top, want.top, 0.01) << what << (edit ? " EDIT" : " PERFORM");
      EXPECT_NEAR(got.right, want.right, 0.01) << what << (edit ? " EDIT" : " PERFORM");
      EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what << (edit ? " EDIT" : " PERFORM");
    };
    expectRect(f.panel, {x0, y0, xm, yb}, "panel");
    expectRect(f.view, {xi + 106, ys, xi + wi - 106, ys + jd}, "view");
    // The side columns' slots share the view's height with 5 px gaps; their
    // items are at most 30 high.
    for (const auto& [cells, left, slot] :
         {std::tuple{std::span<const ui::Rect>(f.left), xi, (jd - 20) / 5},
          std::tuple{std::span<const ui::Rect>(f.right), xi + wi - 100, (jd - 15) / 4}})
      for (size_t k = 0; k < cells.size(); ++k) {
        const float item = std::min(30.0f, slot), top = ys + k * (slot + 5) + (slot - item) / 2;
        expectRect(cells[k], {left, top, left + 100, top + item}, "side cell " + std::to_string(k));
      }
    const float yh = y0 + 16 + a + 6, hh = 98 + (edit ? 28 : 0), wh = (wi - 8) / 2;
    expectRect(f.rangeBox, {xi, yh, xi + wh, yh + hh}, "RANGE / LOOP");
    expectRect(f.masterBox, {xi + wh + 8, yh, xi + wi, yh + hh}, "MASTER");
    EXPECT_NEAR(f.sectionTop, yh + hh + 22, 0.01);
    // The band of zones spans the 1590 px editor, the buttons in the strip at
    // its left.
    expectRect(f.zoneBand, {1, yb + 6, 1589, page.bottom - 8}, "zone band");
    expectRect(f.inspector, {70, yb + 19, 1587, yb + 49}, "inspector");
    expectRect(f.zoneMatrix, {70, yb + 51, 1587, page.bottom - 10}, "zone matrix");
    const float hs = std::min(26.0f, std::max(16.0f, (page.bottom - 10 - (yb + 51) - 15) / 4));
    for (int i = 0; i < 4; ++i)
      expectRect(f.bandButtons[i], {4, yb + 51 + i * (hs + 5), 66, yb + 51 + i * (hs + 5) + hs},
                 "band button " + std::to_string(i));
  }
}

TEST_F(SamplerPage, NoTwoControlsOverlapAndEachTakesItsOwnClickInBothModes) {
  ui::Scene& scene = editor->GetScene();
  for (const int mode : {editor::SamplerTabs::kEdit, editor::SamplerTabs::kPerform}) {
    user.Click(Section().Tabs().TabCell(mode).Centre());
    ASSERT_EQ(editor::SamplerTabsFor(editor->Context()).mode, mode);
    std::vector<ui::Control*> shown;
    for (const auto& control : editor->Controls().pages.Page(PageKind::Sampler).Children())
      if (!control->IsHidden() && !control->Bounds().IsEmpty() && !dynamic_cast<editor::Panel*>(control.get()))
        shown.push_back(control.get());
    ASSERT_GT(shown.size(), mode == editor::SamplerTabs::kEdit ? 30u : 70u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(editor::kPageRect.Contains(shown[i]->Bounds())) << i;
      EXPECT_EQ(scene.ControlAt(shown[i]->Bounds().Centre()), shown[i]) << mode << ": " << i;
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const ui::Control &a = *shown[i], &b = *shown[j];
        // The browser's top row has room beside its own buttons, where the page
        // puts its streaming switch.
        const auto* browser = dynamic_cast<const editor::InstrumentBrowser*>(&a);
        if (!browser) browser = dynamic_cast<const editor::InstrumentBrowser*>(&b);
        if (browser) {
          const ui::Rect& over = (browser == &a ? b : a).Bounds();
          const ui::Rect& whole = browser->Bounds();
          for (const ui::Rect& part : {browser->ScanButton(), browser->SaveButton(), browser->UpButton(),
                                       browser->StarButton(), browser->SearchField(), browser->MeterBox(),
                                       ui::Rect{whole.left, whole.top + 56, whole.right, whole.bottom}})
            EXPECT_FALSE(part.Intersects(over)) << mode << ": " << over.left << "," << over.top;
          continue;
        }
        EXPECT_FALSE(a.Bounds().Intersects(b.Bounds()))
            << mode << ": " << typeid(a).name() << " " << a.Bounds().left << "," << a.Bounds().top << " "
            << a.Bounds().right << "," << a.Bounds().bottom << " / " << typeid(b).name() << " " << b.Bounds().left
            << "," << b.Bounds().top << " " << b.Bounds().right << "," << b.Bounds().bottom;
      }
    }
  }
}

// Pressure reaches the sound only in MPE mode, the priority only in a legato
// mode, and the interval scale and dip only a performed legato that takes time,
// also when a route gives it that time.
TEST_F(SamplerPage, ExpressionControlsGreyWhileTheyHaveNothingToShape) {
  auto& page = editor->Controls().pages.Page(PageKind::Sampler);
  ModRouteList& routes = *editor->Context().Links().routes;
  const auto set = [&](std::initializer_list<std::pair<ParamId, double>> values) {
    host.Set(values);
    host.Flush();
    user.Wait(300);
  };
  const struct {
    std::initializer_list<std::pair<ParamId, double>> values;
    bool routeToLegato;
    ParamId id;
    bool greyed;
  } cases[] = {
      {{{kMpeMode, 0}}, false, kPressToCut, true},
      {{{kMpeMode, 0}}, false, kPressToVib, true},
      {{{kMpeMode, 1}, {kSampFilt, 1}}, false, kPressToCut, false},
      {{{kLegatoMode, 0}}, false, kSampNotePriority, true},
      {{{kLegatoMode, 1}, {kSampLegato, 0}}, false, kSampNotePriority, false},
      {{{kLegatoMode, 3}, {kSampLegato, 0}}, false, kLegIvSc, true},
      {{{kLegatoMode, 3}, {kSampLegato, 0}}, true, kLegDip, false},
      {{{kLegatoMode, 3}, {kSampLegato, 40}}, false, kLegIvSc, false},
      {{{kLegatoMode, 2}, {kSampLegato, 40}}, false, kLegDip, true},
  };
  for (const auto& c : cases) {
    routes.ClearMatrix();
    if (c.routeToLegato) routes.AddMatrixSlot(ModSourceId::ModWheel, ModDestForParam(kSampLegato), 0.5f);
    set(c.values);
    ASSERT_TRUE(page.FindByParam(c.id)) << c.id;
    EXPECT_EQ(page.FindByParam(c.id)->IsInactive(), c.greyed) << c.id;
  }
}

// The sampler's cutoff and all that moves it light while the sampler's filter
// or a zone's own filter is on.
TEST_F(SamplerPage, TheFilterControlsGreyWhileNoZoneIsFiltered) {
  auto& page = editor->Controls().pages.Page(PageKind::Sampler);
  const auto greyed = [&](ParamId id) { return page.FindByParam(id)->IsInactive(); };
  host.Set({{kSampFilt, 0}, {kMpeMode, 1}});
  host.Flush();
  user.Wait(300);
  for (ParamId id : {kSampCutoff, kSampRes, kSampFltEnv, kSampVelF, kMwCut, kAtToFilter, kPressToCut})
    EXPECT_TRUE(greyed(id)) << id;
  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4000, 0.25f));
  kvnode::SamplerContent& content = Synth().Engine().Inputs().sampler;
  content.AddZone(zone);
  user.Wait(300);
  EXPECT_TRUE(greyed(kSampCutoff)) << "a zone that follows the sampler's filter";
  zone.filterType = 2;
  content.AddZone(zone);
  user.Wait(300);
  EXPECT_FALSE(greyed(kSampCutoff)) << "a zone's own high-pass";
  EXPECT_FALSE(greyed(kPressToCut));
  content.Edit([](kvnode::Instrument& instrument) { instrument.zones.pop_back(); });
  user.Wait(300);
  EXPECT_TRUE(greyed(kMwCut));
  host.Set(kSampFilt, 1);
  host.Flush();
  user.Wait(300);
  EXPECT_FALSE(greyed(kMwCut));
}

/// A zone of a 0.2 s tone whose key is let go after 0.05 s, with the play mode
/// and drum switch given: what plays.
test::StereoAudio ShortKeyPlayed(int playMode, bool drum) {
  test::TestHost fresh(MakePlug);
  std::vector<float> tone(9600);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(0.06 * static_cast<double>(i)));
  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(std::move(tone));
  fresh.Instance<Ostralune>().Engine().Inputs().sampler.AddZone(zone);
  fresh.Set({{kSamplerOn, 1},
             {kOsc1Level, 0},
             {kSampLevel, 1},
             {kSampPlayMode, playMode},
             {kSampDrumMode, drum ? 1.0 : 0.0}});
  fresh.Idle();
  fresh.NoteOn(60);
  fresh.Render(2400);
  fresh.NoteOff(60);
  return fresh.Render(14400);
}

// The One-Shot play mode plays each sample to its end as drum mode does: the
// drum switch then changes nothing and greys, and lights again under every
// other mode, where it lets a released key play on.
TEST_F(SamplerPage, TheDrumSwitchGreysUnderTheOneShotPlayModeWhereItChangesNothing) {
  constexpr int kOff = 0, kOneShot = 2;
  ASSERT_GT(test::Rms(ShortKeyPlayed(kOneShot, false).left), 0.01);
  ASSERT_EQ(ShortKeyPlayed(kOneShot, false), ShortKeyPlayed(kOneShot, true));
  ASSERT_FALSE(ShortKeyPlayed(kOff, false) == ShortKeyPlayed(kOff, true));
  ui::Control* drum = editor->Controls().pages.Page(PageKind::Sampler).FindByParam(kSampDrumMode);
  ASSERT_TRUE(drum);
  editor::SamplePlayControl& modes = *Section().PlayControl(2);
  for (const int mode : {kOneShot, kOff, 1, 3, 4, 5, kOneShot}) {
    user.Click(modes.Segment(mode).Centre());
    user.Wait(300);
    ASSERT_EQ(Synth().Params().GetInt(kSampPlayMode), mode);
    EXPECT_EQ(drum->IsInactive(), mode == kOneShot) << mode;
  }
}

TEST_F(SamplerPage, TheRootKnobLightsWhileTheSamplerHoldsOneZone) {
  ui::Control* root = editor->Controls().pages.Page(PageKind::Sampler).FindByParam(kSampRoot);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsInactive()) << "no zone";
  kvnode::Zone zone;
  zone.sample = std::make_shared<const kvnode::SampleBlock>(std::vector<float>(4000, 0.25f));
  kvnode::SamplerContent& content = Synth().Engine().Inputs().sampler;
  content.AddZone(zone);
  host.Idle();
  user.Frame();
  EXPECT_FALSE(root->IsInactive()) << "one zone";
  content.AddZone(zone);
  host.Idle();
  user.Frame();
  EXPECT_TRUE(root->IsInactive()) << "two zones";
}

// A zone that brings its own loop plays it whatever "Loop Start" and "Loop End"
// say: they grey while the view shows such a zone, chosen in the zone matrix,
// and light again for one that loops on the sampler's points.
TEST_F(SamplerPage, TheLoopPointsGreyWhileTheShownZoneBringsItsOwnLoop) {
  WriteTones("low.wav", "high.wav");
  DropInstrument("two.sfz",
                 "<region> sample=low.wav lokey=0 hikey=59 "
                 "loop_mode=loop_continuous loop_start=1000 "
                 "loop_end=5000\n"
                 "<region> sample=high.wav lokey=60 hikey=127\n");
  auto& page = editor->Controls().pages.Page(PageKind::Sampler);
  const auto greyed = [&](ParamId id) { return page.FindByParam(id)->IsInactive(); };
  ASSERT_TRUE(page.FindByParam(kLoopStart) && page.FindByParam(kLoopEnd));
  EXPECT_FALSE(greyed(kLoopStart)) << "middle C's zone, on the sampler's loop";
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  ASSERT_NE(matrix, nullptr);
  ASSERT_TRUE(matrix->IsVisible());
  const struct {
    int key;
    bool greyed;
  } choices[] = {{30, true}, {72, false}, {30, true}};
  for (const auto& c : choices) {
    const ui::Rect b = matrix->Bounds();
    const ui::Point on{b.left + (c.key - matrix->View().keyOffset) / matrix->View().VisibleKeys() * b.Width(),
                       b.top + b.Height() / 2};
    ASSERT_GE(matrix->ZoneAt(on), 0) << c.key;
    user.Click(on);
    user.Wait(300);
    EXPECT_EQ(greyed(kLoopStart), c.greyed) << c.key;
    EXPECT_EQ(greyed(kLoopEnd), c.greyed) << c.key;
    EXPECT_FALSE(greyed(kSampLoopXfade)) << c.key;
  }
}

TEST_F(SamplerPage, TheBrowsersRowHoldsTheSwitchBetweenDiskAndMemory) {
  for (const int mode : {editor::SamplerTabs::kEdit, editor::SamplerTabs::kPerform}) {
    user.Click(Section().Tabs().TabCell(mode).Centre());
    const editor::SamplerFrame f = editor::SamplerFrame::For(editor::kPageRect, mode == editor::SamplerTabs::kEdit);
    const float xq = f.rightLeft, yw = f.browser.top - 18;
    const ui::Rect want{xq + 132, yw + 18, xq + 192, yw + 44};
    ui::Control* pill = editor->GetScene().ControlAt(want.Centre());
    ASSERT_NE(dynamic_cast<editor::PowerPill*>(pill), nullptr) << mode;
    EXPECT_EQ(pill->Param(), kSampDiskStream);
    for (const auto& [got, expected] : {std::pair{pill->Bounds().left, want.left},
                                        {pill->Bounds().top, want.top},
                                        {pill->Bounds().right, want.right},
                                        {pill->Bounds().bottom, want.bottom}})
      EXPECT_NEAR(got, expected, 0.01) << mode;
    const bool before = Synth().Params().GetBool(kSampDiskStream);
    user.Click(*pill);
    EXPECT_NE(Synth().Params().GetBool(kSampDiskStream), before) << mode;
  }
}

TEST_F(SamplerPage, TheFoldedChoosersOfTheSideColumnStayReadableInPerform) {
  // PERFORM keeps a short view and so short side cells; their text keeps a size
  // that reads.
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
  int checks = 0;
  for (const auto& child : editor->Controls().pages.Page(PageKind::Sampler).Children())
    if (const auto* check = dynamic_cast<const editor::MultiCheck*>(child.get()); check && !check->IsHidden()) {
      ++checks;
      EXPECT_GE(check->Bounds().Height(), 14) << check->SummaryText();
      EXPECT_GE(check->FoldedTextSize(check->Bounds().Height() - 2), 8) << check->SummaryText();
    }
  EXPECT_EQ(checks, 2) << "\"FX\" and \"Filter\"";
}

TEST_F(SamplerPage, AnOscillatorIsEitherTheGranularOrTheUnisonTarget) {
  ui::Control& page = editor->Controls().pages.Page(PageKind::Sampler);
  const auto choose = [&](ParamId id, int row) {
    user.Click(*page.FindByParam(id));
    auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
    ASSERT_NE(list, nullptr);
    user.Click(list->RowRect(row).Centre());
  };
  choose(kSampUnisonOsc, 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampUnisonOsc), 2);
  choose(kSampGranularOsc, 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampGranularOsc), 2);
  EXPECT_EQ(Synth().Params().GetInt(kSampUnisonOsc), 0) << "oscillator 2 went to the granular engine";
  choose(kSampUnisonOsc, 0);
  EXPECT_EQ(Synth().Params().GetInt(kSampGranularOsc), 2) << "Off frees nothing";
}

TEST_F(SamplerPage, EachListOfTheExpressionSectionsShowsItsNamesAndStoresTheRowChosen) {
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
  ui::Control& page = editor->Controls().pages.Page(PageKind::Sampler);
  const struct {
    ParamId id;
    std::vector<std::string> items;
    float font;
  } cases[] = {{kSampVelCurve, {"Lin", "Soft", "Hard"}, 9},
               {kSampNotePriority, {"Last", "Lo", "Hi"}, 10},
               {kSampCc1ArtBlend, {"Off", "LONG", "STAC", "PIZZ", "TREM", "ACC"}, 9},
               {kArtAuto, {"Off", "Vel", "Soft"}, 10},
               {kRrMode, {"Strict", "Random", "Shuffle", "Keyup", "Lock"}, 10},
               {kLegatoMode, {"Off", "Mono", "Glide", "Perf"}, 10},
               {kInterp, {"Hermite", "Sinc"}, 10},
               {kSampFilt, {"Off", "LP", "HP", "BP"}, 9},
               {kMwCurve, {"Lin", "Soft", "Hard"}, 9},
               {kOffVel, {"Off", "Release", "Sample"}, 9}};
  for (const auto& c : cases) {
    auto* field = dynamic_cast<editor::Dropdown*>(page.FindByParam(c.id));
    ASSERT_NE(field, nullptr) << c.id;
    EXPECT_EQ(field->Items(), c.items) << c.id;
    EXPECT_EQ(field->FontSize(), c.font) << c.id;
    for (const int row : {static_cast<int>(c.items.size()) - 1, 1}) {
      user.Click(*field);
      auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
      ASSERT_NE(list, nullptr) << c.id;
      user.Click(list->RowRect(row).Centre());
      EXPECT_EQ(Synth().Params().GetInt(c.id), row) << c.id;
    }
  }
}

TEST_F(SamplerPage, TheEnvelopePanelShowsTheControlsOfTheEnvelopeTheSamplerFollows) {
  ui::Control& page = editor->Controls().pages.Page(PageKind::Sampler);
  const auto shown = [&](int e) {
    int visible = 0;
    for (const ui::Control* control : Section().EnvelopeControls(e)) visible += !control->IsHidden();
    return visible;
  };
  EXPECT_EQ(shown(0), 12) << "\"SFZ\" shows the first envelope";
  user.Click(*page.FindByParam(kSamplerEnvSource));
  auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup());
  ASSERT_NE(list, nullptr);
  user.Click(list->RowRect(4).Centre());
  Settle();
  EXPECT_EQ(Section().ShownEnvelope(), 3);
  EXPECT_EQ(shown(0), 0);
  ASSERT_EQ(shown(3), 12);

  ui::Control& attack = *Section().EnvelopeControls(3)[1];
  EXPECT_EQ(attack.Param(), kEnv4Attack);
  EXPECT_EQ(editor->GetScene().ControlAt(attack.Bounds().Centre()), &attack);
  const double before = Synth().Params().GetNormalized(kEnv4Attack);
  user.Drag(attack.Bounds().Centre(), attack.Bounds().Centre() - ui::Point{0, 40});
  EXPECT_GT(Synth().Params().GetNormalized(kEnv4Attack), before);
}

TEST_F(SamplerPage, ADroppedSampleShowsAndItsMarkersAreDraggedOntoTheirParameters) {
  EXPECT_TRUE(View().Outline().Empty());
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  EXPECT_EQ(View().Outline().frames, 97020);
  EXPECT_EQ(View().Name(), "loop.wav");
  EXPECT_TRUE(Synth().Params().GetBool(kSamplerOn)) << "a loaded sample is heard";

  // The start marker sits at the left edge; dragged to the middle it moves
  // "Samp Start" there.
  const float startX = View().MarkerX(SampleMarker::Start);
  const float middle = View().Bounds().Centre().x;
  const float y = View().Bounds().Centre().y;
  user.Drag({startX + 1, y}, {middle, y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kSampStart), 0.5, 0.02);
  // The end cannot be dragged before the start.
  user.Drag({View().MarkerX(SampleMarker::End) - 1, y}, {View().Bounds().left + 20, y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kSampEnd), Synth().Params().GetNormalized(kSampStart), 1e-6);
  Tool("Undo");
  EXPECT_EQ(View().Message(), "Nothing to undo");

  // While a load replaces the zones the view shows that, and nothing can be
  // edited.
  HeldJobs held(Synth().Sound().Jobs(), LoadTarget::Sampler);
  user.Frame();
  EXPECT_TRUE(View().ShowsLoading());
  EXPECT_TRUE(View().ContextMenu(View().Bounds().Centre().x).items.empty());
  Tool("KEY/B");
  EXPECT_EQ(View().Message(), "Still loading - try KEY/B again in a moment");
  Tool("Normalize");
  EXPECT_EQ(View().Message(), "A load is under way: try again in a moment");
  user.Click(*Section().PlayControl(0));
  EXPECT_EQ(View().Message(), "A load is under way: try again in a moment");
  View().Actions().StartLiveChop();  // as the view's menu, opened before the
                                     // load began, asks
  EXPECT_EQ(View().Message(), "A load is under way: try again in a moment");
  held.Release();
  Settle();
  EXPECT_FALSE(View().ShowsLoading());

  // The wheel zooms about the pointer: the point of the sample under it stays,
  // and the markers follow the view.
  const float at = View().Bounds().left + 0.25f * View().Bounds().Width();
  const float startBefore = View().MarkerX(SampleMarker::Start);
  user.Wheel({at, y}, 1);
  EXPECT_NEAR(View().Zoom().zoom, 1.5, 1e-9);
  EXPECT_GT(View().MarkerX(SampleMarker::Start), startBefore) << "the start lies right of the pointer";
  Tool("+");
  EXPECT_NEAR(View().Zoom().zoom, 3, 1e-9);
  // A drag of the bar scrolls to the end of the sample.
  const ui::Rect bounds = View().Bounds();
  user.Drag({bounds.left + 10, bounds.bottom - 4 - 16 - 3}, {bounds.right - 5, bounds.bottom - 4 - 16 - 3});
  EXPECT_NEAR(View().Zoom().scroll, 1 - 1 / 3.0, 1e-6);
  // All the way in, a few frames span the view, joined by a line.
  for (int turn = 0; turn < 20; ++turn) user.Wheel({at, y}, 1);
  EXPECT_EQ(View().Zoom().zoom, editor::SampleZoom::kMostZoom);
  user.Screenshot("sampler-close-wave");
  Tool("Fit");
  EXPECT_EQ(View().Zoom().zoom, 1);
  EXPECT_EQ(View().Zoom().scroll, 0);
  user.Wheel({at, y}, 1, ui::kCtrl);
  EXPECT_TRUE(View().SnapsToZeroCrossings());
  user.Click(View().SpectrumBox().Centre());
  EXPECT_TRUE(View().ShowsSpectrum());
  user.Click(View().SpectrumBox().Centre());
  EXPECT_FALSE(View().ShowsSpectrum());

  // The preview's playhead moves while it plays and goes when it stops.
  editor::SamplePlayControl& play = *Section().PlayControl(0);
  user.Click(play);
  host.RenderSeconds(0.3);
  // The line moves at the pace of live displays: a whole period of it passes,
  // wherever the waits above left the clock.
  user.Wait(editor::SampleView::kPlayheadMs);
  EXPECT_GT(View().Playhead(), 0);
  user.Click(play);
  host.RenderSeconds(0.05);
  user.Frame();
  user.Frame();
  EXPECT_EQ(View().Playhead(), -1);
  // The row of play modes sets "Samp Play Mode".
  editor::SamplePlayControl& modes = *Section().PlayControl(2);
  user.Click(modes.Segment(2).Centre());
  EXPECT_EQ(Synth().Params().GetInt(kSampPlayMode), 2);
  {
    // The segment under the pointer lights up a little; its unchosen neighbour
    // does not.
    user.MoveTo(modes.Segment(4).Centre());
    const ui::Image image = user.Screenshot();
    const auto face = [&](int segment) {
      const ui::Rect r = modes.Segment(segment);
      const ui::Color c = image.At(static_cast<int>(r.left + 4), static_cast<int>(r.CentreY()));
      return c.r + c.g + c.b;
    };
    EXPECT_GT(face(4), face(5) + 20);
    user.MoveTo(View().Bounds().Centre());
  }
  // The loop's markers show and move only while the sample loops, and inside
  // what plays.
  host.Set({{kSampStart, 0}, {kSampEnd, 1}, {kLoopEnd, 0.5}});
  host.Flush();
  user.Frame();
  EXPECT_FALSE(View().ShowsLoop());
  const float loopEnd = View().MarkerX(SampleMarker::LoopEnd);
  EXPECT_EQ(View().MarkerAt(loopEnd), SampleMarker::None);
  user.Click(modes.Segment(1).Centre());
  ASSERT_TRUE(View().ShowsLoop());
  user.Drag({loopEnd - 1, y}, {View().Bounds().left + 4 + 0.75f * (View().Bounds().Width() - 8), y});
  EXPECT_NEAR(Synth().Params().GetNormalized(kLoopEnd), 0.75, 0.02);
}

TEST_F(SamplerPage, ALoopingPreviewStopsWhenPerformHidesItsButton) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(Section().PlayControl(2)->Segment(1).Centre());  // Loop
  const struct { int button, kind; } cases[] = {{0, 1}, {1, 2}};
  for (const auto& c : cases) {
    if (c.kind == 2) {
      DropAndCut("Equal", "Chop into 4 equal pieces", 4);
      user.Click(Section().PlayControl(2)->Segment(1).Centre());
    }
    user.Click(*Section().PlayControl(c.button));
    host.RenderSeconds(0.1);
    ASSERT_EQ(Synth().Editing().Previews().PreviewState(), c.kind);
    user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
    user.Frame();
    EXPECT_TRUE(Section().PlayControl(c.button)->IsHidden());
    EXPECT_EQ(Synth().Editing().Previews().PreviewState(), 0) << c.button;
    host.RenderSeconds(0.2);
    EXPECT_LT(test::Peak(host.RenderSeconds(0.2).left), 1e-4) << c.button;
    user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kEdit).Centre());
    user.Frame();
  }
}

TEST_F(SamplerPage, ARebuildKeepsThePartOfTheSampleInView) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  Tool("+");
  Tool("+");
  const ui::Rect bounds = View().Bounds();
  user.Drag({bounds.left + 10, bounds.bottom - 4 - 16 - 3}, {bounds.right - 5, bounds.bottom - 4 - 16 - 3});
  user.Wheel(View().Bounds().Centre(), 1, ui::kCtrl);
  user.Click(View().SpectrumBox().Centre());
  const editor::SampleZoom before = View().Zoom();
  ASSERT_NEAR(before.zoom, 4, 1e-9);
  ASSERT_GT(before.scroll, 0.5);
  user.Frame();
  const editor::SampleView* old = &View();
  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 3));
  user.Wait(1300);
  ASSERT_NE(&View(), old) << "no rebuild";
  EXPECT_EQ(View().Zoom().zoom, before.zoom);
  EXPECT_EQ(View().Zoom().scroll, before.scroll);
  EXPECT_TRUE(View().SnapsToZeroCrossings());
  EXPECT_TRUE(View().ShowsSpectrum());
}

// A new look builds the window again, and what the old controls auditioned stops with them, also a loop.
TEST_F(SamplerPage, ARebuildStopsALoopingPreview) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(Section().PlayControl(2)->Segment(1).Centre());  // Loop
  user.Click(*Section().PlayControl(0));
  host.RenderSeconds(0.1);
  ASSERT_EQ(Synth().Editing().Previews().PreviewState(), 1);
  ASSERT_GT(test::Peak(host.RenderSeconds(0.5).left), 0.1);
  const editor::SampleView* old = &View();
  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 3));
  user.Wait(1300);
  ASSERT_NE(&View(), old) << "no rebuild";
  EXPECT_EQ(Synth().Editing().Previews().PreviewState(), 0);
  host.RenderSeconds(0.1);
  EXPECT_LT(test::Peak(host.RenderSeconds(0.5).left), 1e-4);
  EXPECT_FALSE(Section().PlayControl(0)->IsHidden());
}

// The spectrum over the view draws a new picture at most every 66 ms: while it
// moves, and as it falls after the sound, each frame the view asks for shows
// something new in it. The wave is a stroke for each column of the view: a
// frame that draws the window again with the wave as it was, as a preset loaded
// over the sample does, shows the pixels it left and looks as before; a wave
// drawn otherwise is drawn.
TEST_F(SamplerPage, TheWaveDrawnAgainAsItWasShowsThePixelsItLeft) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  const auto strokesOfAWholeFrame = [&] {
    editor->GetScene().InvalidateControls();
    const std::uint64_t before = ui::StrokesDrawn();
    const ui::Image shown = user.Screenshot();
    return std::pair{ui::StrokesDrawn() - before, shown};
  };
  const auto [first, drawn] = strokesOfAWholeFrame();
  const auto columns = static_cast<std::uint64_t>(View().Bounds().Width()) - 20;
  ASSERT_GT(first, columns);
  const auto [again, shown] = strokesOfAWholeFrame();
  EXPECT_LT(again + columns, first);
  EXPECT_TRUE(drawn.pixels == shown.pixels);
  (void)Synth().Params().SetNormalized(kSampStart, 0.25);
  user.Frame();
  EXPECT_GT(strokesOfAWholeFrame().first, again + columns) << "the played part moved";
}

// A forward loop shows its crossfade as a band at each of its ends, as wide as
// the crossfade's share of the loop: the host widening it, and a sound restored
// with the narrow one, change the bands as the view drawn whole shows them.
TEST_F(SamplerPage, TheLoopShowsTheCrossfadeOfANewSoundOrTheHost) {
  constexpr double kForwardLoop = 1;
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  host.Set({{kSampPlayMode, kForwardLoop}, {kLoopStart, 0.2}, {kLoopEnd, 0.8}, {kSampLoopXfade, 0.1}});
  host.Render(480);
  Settle();
  const Bytes narrow = host.Save();
  const ui::Image before = user.Screenshot();
  ASSERT_EQ(user.PixelsOffDrawnWhole(View().Bounds(), 1), 0) << "the loop drawn";

  host.Set(kSampLoopXfade, 0.6);
  host.Render(480);
  Settle();
  EXPECT_EQ(user.PixelsOffDrawnWhole(View().Bounds(), 1), 0) << "the host widened the crossfade";
  const ui::Image wide = user.Screenshot();
  const ui::Rect view = View().Bounds().Scaled(editor->GetScene().DrawScale());
  int changed = 0;
  for (int y = static_cast<int>(view.top); y < static_cast<int>(view.bottom); ++y)
    for (int x = static_cast<int>(view.left); x < static_cast<int>(view.right); ++x)
      changed += !(wide.At(x, y) == before.At(x, y));
  EXPECT_GT(changed, 1000) << "the bands are wider";
  ASSERT_TRUE(host.Restore(narrow));
  Settle();
  EXPECT_EQ(user.PixelsOffDrawnWhole(View().Bounds(), 1), 0) << "a sound restored with the narrow crossfade";
}

TEST_F(SamplerPage, TheSpectrumOverTheViewAsksOnlyForFramesThatShowItMove) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(View().SpectrumBox().Centre());
  ASSERT_TRUE(View().ShowsSpectrum());
  const ui::Rect area = View().Bounds();
  const auto pixels = [&](const ui::Image& image) {
    std::vector<ui::Color> inside;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y)
      for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) inside.push_back(image.At(x, y));
    return inside;
  };
  std::vector<ui::Color> last = pixels(user.Screenshot());
  int marks = 0, unchanged = 0;
  host.NoteOn(60, 110);
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == 40) host.NoteOff(60);
    host.Render(768);
    user.Frame();
    const bool marked = user.Marked(View());
    std::vector<ui::Color> now = pixels(user.Screenshot());
    if (marked) ++marks, unchanged += now == last;
    last = std::move(now);
  }
  EXPECT_GT(marks, 10);
  EXPECT_EQ(unchanged, 0) << unchanged << " of " << marks << " frames";
}

TEST_F(SamplerPage, ZoomedInAtTheEndTheZoomsLabelStaysClearOfTheMarkersTags) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(Section().PlayControl(2)->Segment(1).Centre());  // Loop
  host.Set({{kSampStart, 0}, {kSampEnd, 1}, {kLoopStart, 0}, {kLoopEnd, 1}});
  host.Flush();
  Tool("+");
  Tool("+");
  View().Zoom().ScrollTo(1);
  user.Frame();
  ASSERT_TRUE(View().ShowsLoop());
  const ui::Rect area = View().Bounds().Inset(4);
  for (const SampleMarker marker : {SampleMarker::End, SampleMarker::LoopEnd}) {
    const ui::Rect tag = View().MarkerTag(marker);
    ASSERT_GE(tag.right, area.right - 1) << "the tag lies at the view's right edge";
    EXPECT_FALSE(tag.Intersects(View().ZoomLabel())) << static_cast<int>(marker);
  }
  // The quiet loop is lifted, and that is told above the scroll bar.
  const ui::Rect gain = View().ViewGainLabel();
  ASSERT_FALSE(gain.IsEmpty());
  EXPECT_LE(gain.bottom, area.bottom - 16 - editor::SampleView::kScrollBarHeight);
}

// The loading bar stands for a load that replaces the zones. A slice that cuts
// the sample into pieces on the keys, and a job for another part of the sound
// queued behind it, leave the waveform and its name in view.
TEST_F(SamplerPage, OnlyALoadOfTheZonesShowsTheLoadingBar) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_EQ(View().Name(), "loop.wav");
  Tool("Slice", {"Slice"});
  EXPECT_EQ(View().Message(), "Slicing...");
  std::set<std::string> names;
  bool loading = false;
  {
    const HeldJobs held(Synth().Sound().Jobs(), LoadTarget::Osc1Wavetable);
    for (int i = 0; i < 400 && Synth().Editing().Slices().SliceCount() != 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (int i = 0; i < 10; ++i) {
      host.Context().FireTimers();
      user.Frame();
      loading = loading || View().ShowsLoading();
      names.insert(View().Name());
    }
  }
  Settle();
  ASSERT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  EXPECT_FALSE(loading);
  EXPECT_EQ(names, std::set<std::string>{"loop.wav"});

  {
    const HeldJobs held(Synth().Sound().Jobs(), LoadTarget::Sampler);
    user.Frame();
    EXPECT_TRUE(View().ShowsLoading()) << "a load of the zones shows the bar";
  }
  Settle();
  EXPECT_FALSE(View().ShowsLoading());
}

TEST_F(SamplerPage, EditsAndSlicesRunFromTheButtonsAndClearEmptiesTheSampler) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  const float before = View().Outline().high[0];
  Tool("Normalize");
  Settle();
  EXPECT_GT(View().Outline().Range(0, 1).second, 0.95f) << before;
  Tool("Undo");
  Settle();
  EXPECT_LT(View().Outline().Range(0, 1).second, 0.8f);
  // What cannot be done says why.
  Tool("Redo");
  Settle();
  Tool("Paste");
  EXPECT_EQ(View().Message(), "Copy or cut a range first");

  EXPECT_FALSE(Synth().Params().GetBool(kSampSliceMode));
  Tool("Slice", {"Slice"});
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  // The pieces play from the keys, from C2 up.
  const double heard[] = {440, 660, 880, 550};
  for (int piece = 0; piece < 4; ++piece) {
    EXPECT_NEAR(test::StrongestHz(host.Play(36 + piece, 0.2).left), heard[piece], 3) << piece;
    host.RenderSeconds(2);
  }
  // Slicing turned "SLICE" on: the view shows the pieces, and a click plays the
  // one under it.
  EXPECT_TRUE(Synth().Params().GetBool(kSampSliceMode));
  user.Frame();
  ASSERT_TRUE(View().ShowsPieces());
  ASSERT_EQ(View().Pieces().size(), 4u);
  const float y = View().Bounds().Centre().y;
  user.Click({View().FrameX(View().Pieces()[2].first + 2000.0), y});
  EXPECT_EQ(View().SelectedPiece(), 2);
  EXPECT_EQ(Synth().Editing().Previews().Playing(), SamplePreviews::Kind::Piece);
  EXPECT_EQ(View().MarkerAt(View().MarkerX(SampleMarker::Start)), SampleMarker::None);

  // A piece's edge follows the pointer, and its pad plays from there.
  const int third = View().Pieces()[2].first;
  const float edgeX = View().FrameX(third);
  user.MoveTo({edgeX, y});
  EXPECT_EQ(View().CursorAt({edgeX, y}), ui::Cursor::LeftRight);
  user.Drag({edgeX, y}, {View().FrameX(third - 12000.0), y}, ui::kAlt);
  EXPECT_NEAR(View().Pieces()[2].first, third - 12000, 2 * View().Outline().frames / View().Bounds().Width());
  EXPECT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones[2].sampleStart, View().Pieces()[2].first);

  // A piece carried onto a key of the keys plays there.
  auto* keys =
      dynamic_cast<MiniKeys*>(editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::MiniKeys)));
  ASSERT_NE(keys, nullptr);
  ui::Point key72{};
  for (float x = keys->Bounds().left; x < keys->Bounds().right && key72.x == 0; x += 2)
    if (keys->KeyAt({x, keys->Bounds().bottom - 5}) == 72) key72 = {x + 3, keys->Bounds().bottom - 5};
  ASSERT_NE(key72.x, 0);
  // On its way the key under it is marked, as the zone matrix marks where it
  // lands.
  const auto marked = [&](ui::Point at) {
    const ui::Color pixel = user.Screenshot().At(static_cast<int>(at.x), static_cast<int>(at.y));
    return pixel.r == 120 && pixel.g == 230 && pixel.b == 180;
  };
  const ui::Point piece{View().FrameX(View().Pieces()[3].first + 3000.0), y};
  user.Press(piece);
  user.MoveTo(piece + ui::Point{0, 30});
  user.MoveTo(key72);
  user.Frame();
  EXPECT_EQ(keys->CarriedOntoKey(), 72);
  EXPECT_TRUE(marked(key72));
  user.Screenshot("keys-carried-piece");
  user.Release();
  user.Frame();
  EXPECT_EQ(keys->CarriedOntoKey(), -1);
  EXPECT_FALSE(marked(key72));
  EXPECT_EQ(View().SelectedPiece(), 3);
  EXPECT_EQ(View().Message().find("piece"), std::string::npos) << "a piece that lands says nothing failed";
  host.RenderSeconds(2);
  EXPECT_NEAR(test::StrongestHz(host.Play(72, 0.2).left), heard[3], 3);
  {
    // While a load runs, the piece is not placed, and the view says why.
    const UseCount::Use load = Synth().Audio().Conditions().pendingLoadJobs.Begin();
    const auto before = Synth().Engine().Inputs().sampler.Snapshot()->zones.size();
    user.Drag(piece, key72 + ui::Point{20, 0});
    EXPECT_EQ(View().Message(), "Still loading a sample - drop the piece again in a moment");
    EXPECT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), before);
  }

  // Pieces are added and deleted from the view's menu.
  user.RightClick({View().FrameX(View().Pieces()[3].first + 5000.0), y});
  user.ChooseMenuItem({"Add slice here"});
  EXPECT_EQ(View().Pieces().size(), 5u);
  user.RightClick({View().FrameX(View().Pieces()[4].first + 100.0), y});
  user.ChooseMenuItem({"Delete slice"});
  EXPECT_EQ(View().Pieces().size(), 4u);

  Tool("Equal", {"Chop into 16 equal pieces"});
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 16);

  user.Click(*Section().Button("CLEAR"));
  Settle();
  EXPECT_TRUE(View().Outline().Empty());
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  EXPECT_EQ(View().Name(), "(no sample)");
}

TEST_F(SamplerPage, AChopFromAToolbarMenuTurnsSliceModeOnButTheHostTempoSwitchDoesNot) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  Tool("Grid", {"Use host tempo"});
  EXPECT_FALSE(Synth().Params().GetBool(kSampSliceMode));
  Tool("Grid", {"Chop to 1/4 notes"});
  Settle();
  EXPECT_TRUE(Synth().Params().GetBool(kSampSliceMode));
  EXPECT_GT(Synth().Editing().Slices().SliceCount(), 1);
}

TEST_F(SamplerPage, AnEditThatFailedSaysSoOnTheViewAndBlamesNoFile) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  const std::string told(SampleEditor::kEditOutOfMemory);
  Synth().Sound().Jobs().Start(LoadTarget::SampleEdit, [&](const JobRunner::Ticket&) { return Outcome(Error{told}); });
  Settle();
  EXPECT_EQ(View().Message(), told);
}

TEST_F(SamplerPage, TrimMovesTheMarkersToTheEndsWithoutAnUndoStepOfItsOwn) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  const ui::Rect area = View().Bounds().Inset(4);
  const float y = area.Centre().y;
  user.Drag({View().MarkerX(SampleMarker::Start) + 1, y}, {area.left + 0.3f * area.Width(), y});
  Settle();
  const int cursor = Synth().History().Cursor();
  Tool("Trim");
  Settle();
  EXPECT_LT(View().Outline().frames, 97020 * 3 / 4);
  EXPECT_EQ(Synth().Params().GetNormalized(kSampStart), 0);
  EXPECT_EQ(Synth().Params().GetNormalized(kSampEnd), 1);
  // The header's undo does not put the markers back on audio that is no longer
  // there.
  EXPECT_EQ(Synth().History().Cursor(), cursor) << Synth().History().UndoLabelAt(Synth().History().Cursor());
}

// A carried piece shows where it would land on the zone matrix only while the pointer is over the matrix: carried
// elsewhere, it asks nothing of the matrix to be drawn again, and the matrix shows as drawn whole all the way.
TEST_F(SamplerPage, ACarriedPieceDrawsTheZoneMatrixOnlyWhileOverIt) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Slice", "Slice", 4));
  user.Frame();
  ASSERT_TRUE(View().ShowsPieces());
  const ui::Control* matrix = editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix));
  ASSERT_NE(matrix, nullptr);
  const ui::Rect over = matrix->Bounds();
  const float above = over.top - 12, across = over.top + over.Height() / 2;
  const ui::Point piece{View().FrameX(View().Pieces()[1].first + 3000.0), View().Bounds().Centre().y};
  user.Press(piece);
  user.MoveTo(piece + ui::Point{0, 30});
  user.Frame();
  const struct {
    ui::Point to;
    bool marked;
    const char* where;
  } moves[] = {{{piece.x, above}, false, "above the matrix"},
               {{piece.x + 60, above}, false, "along above it"},
               {{piece.x + 60, across}, true, "onto the matrix"},
               {{piece.x + 120, across}, true, "along the matrix"},
               {{piece.x + 120, above}, true, "off the matrix, its mark gone"},
               {{piece.x + 180, above}, false, "on above it"}};
  for (const auto& move : moves) {
    (void)user.Screenshot();
    user.MoveTo(move.to);
    user.Frame();
    EXPECT_EQ(user.Marked(*matrix), move.marked) << move.where;
    EXPECT_EQ(user.PixelsOffDrawnWhole(over), 0) << move.where;
  }
  user.Release();
}

// A carried piece moved from key to key of the on-screen keys draws again only the key it leaves and the key it comes
// to, with their glow's reach and what lies over them; moved along the zone matrix, only the matrix's mark where it
// was and where it is. The window shows as drawn whole after every move, at both ends of the scale, in three themes.
TEST_F(SamplerPage, ACarriedPieceDrawsOnlyTheKeysAndMarksItLeavesAndComesTo) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Slice", "Slice", 4));
  ui::Scene& scene = editor->GetScene();
  for (const auto& [scale, theme] : {std::pair{0.7f, 1}, {1.0f, 0}, {1.56f, 4}}) {
    const std::string where = "scale " + std::to_string(scale) + ", theme " + std::to_string(theme);
    if (Synth().UserPreferences().Stored().Get(preference::kTheme) != theme) {
      ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
      user.Wait(1300);
    }
    scene.SetDrawScale(scale);
    Settle();
    ASSERT_TRUE(View().ShowsPieces()) << where;
    const ui::Control* matrix = scene.Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix));
    auto* keys = dynamic_cast<MiniKeys*>(scene.Root().FindByTag(editor::TagOf(editor::ControlTag::MiniKeys)));
    ASSERT_TRUE(matrix && keys) << where;
    ASSERT_FALSE(keys->InStripMode()) << where;
    const std::vector<PianoKey> laid = LayOutKeys(keys->Bounds(), keys->Range().first, keys->Range().end);
    const auto key = [&](int note) {
      const auto found = std::ranges::find_if(laid, [note](const PianoKey& k) { return k.note == note; });
      if (found == laid.end()) throw std::logic_error("key not shown");
      return *found;
    };
    // A point where the key takes the pointer: a white key below the black ones, a black key in its upper half.
    const auto onKey = [&](int note) {
      const PianoKey k = key(note);
      return ui::Point{k.rect.CentreX(), k.black ? k.rect.top + k.rect.Height() / 3 : k.rect.bottom - 5};
    };
    // What a key lit by a carried piece may draw beyond itself: its ring, and a pixel of its soft edge, with room.
    const auto keyArea = [&](int note) {
      const ui::Rect r = key(note).rect.Inset(-8);
      return r.Width() * r.Height();
    };
    // The matrix marks where the piece would land with a band the matrix's height and its label's row to the right.
    const ui::Rect m = matrix->Bounds();
    const auto markArea = [&](float x) { return 20 * m.Height() + (m.right - x + 4) * 20; };
    const float above = m.top - 12, across = m.CentreY(), x0 = m.left + 0.3f * m.Width();
    const struct {
      ui::Point to;
      float allowed;
      const char* what;
    } moves[] = {{{x0, above}, 0, "above the matrix"},
                 {{x0, across}, markArea(x0), "onto the matrix"},
                 {{x0 + 30, across}, markArea(x0) + markArea(x0 + 30), "along the matrix"},
                 {{x0 + 60, across}, markArea(x0 + 30) + markArea(x0 + 60), "on along it"},
                 {onKey(60), markArea(x0 + 60) + keyArea(60), "down onto a key"},
                 {onKey(62), keyArea(60) + keyArea(62), "to the next white key"},
                 {onKey(63), keyArea(62) + keyArea(63), "to a black key over it"},
                 {onKey(64), keyArea(63) + keyArea(64), "to the white key beneath"},
                 {{x0, above}, keyArea(64), "off the keys"}};
    const ui::Point piece{View().FrameX(View().Pieces()[1].first + 3000.0), View().Bounds().Centre().y};
    user.Press(piece);
    user.MoveTo(piece + ui::Point{0, 30});
    (void)user.Screenshot();
    for (const auto& move : moves) {
      user.MoveTo(move.to);
      user.Frame();
      // Marks are rounded out to whole pixels: a little more than the area is drawn at the smallest scale.
      EXPECT_LE(user.MarkedArea(), move.allowed * 1.1f) << where << ", " << move.what;
      EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << where << ", " << move.what;
    }
    // Let go where it lands on nothing, so that each round starts as the first.
    user.Release();
    user.Frame();
    EXPECT_EQ(keys->CarriedOntoKey(), -1) << where;
  }
}

// "Map Slices to Pads" in the pads' menu puts the pieces back on the pads, as the sample view's "To Pads" does: what
// shows the zones is drawn again, not the whole window, and the window then shows as drawn whole.
TEST_F(SamplerPage, ThePadsMapTheSlicesDrawingWhatShowsThem) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Slice", "Slice", 4));
  ASSERT_TRUE(Synth().Editing().Slices().PlaceSliceOnKey(0, 72));
  ui::Scene& scene = editor->GetScene();
  editor::ShowPadsOrKeys(scene.Root(), true);
  Settle();
  auto* pads = dynamic_cast<editor::PadGrid*>(scene.Root().FindByTag(editor::TagOf(editor::ControlTag::PadGrid)));
  ASSERT_NE(pads, nullptr);
  const auto onKey72 = [&] {
    return std::ranges::any_of(Synth().Engine().Inputs().sampler.Snapshot()->zones,
                               [](const kvnode::Zone& zone) { return zone.HoldsKey(72); });
  };
  ASSERT_TRUE(onKey72());
  user.RightClick(pads->Geometry().Pad(0).Centre());
  (void)user.Screenshot();
  user.ChooseMenuItem({"Map Slices to Pads"});
  Settle();
  EXPECT_FALSE(onKey72());
  EXPECT_LT(user.MarkedArea(), scene.Bounds().Width() * scene.Bounds().Height() / 2);
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0);
  editor::ShowPadsOrKeys(scene.Root(), false);
}

TEST_F(SamplerPage, KeyBPutsAPieceOrTheWholeSampleOnEveryKeyAndSaysWhich) {
  DropAndCut("Slice", "Slice", 4);
  const float y = View().Bounds().Centre().y;
  user.Click({View().FrameX(View().Pieces()[2].first + 2000.0), y});
  ASSERT_EQ(View().SelectedPiece(), 2);
  Tool("KEY/B");
  EXPECT_EQ(View().Message(), "KEY/B: slice #3 now plays on every key (Ctrl+Z to undo)");
  const auto zones = [&] { return Synth().Engine().Inputs().sampler.Snapshot()->zones; };
  ASSERT_EQ(zones().size(), 1u);
  EXPECT_EQ(std::pair(zones()[0].lowKey, zones()[0].highKey), std::pair(0, 127));
  EXPECT_EQ(editor->Context().State<editor::ZoneSelection>().Valid(&Synth().Editing()), 0);
  // With "SLICE" off the piece chosen before is out of sight, and the whole
  // sample goes.
  Synth().EditParam(kSampSliceMode, 0, ParamSource::Host);
  user.Frame();
  Tool("KEY/B");
  EXPECT_EQ(View().Message(), "KEY/B: the whole sample now plays on every key (Ctrl+Z to undo)");
  Synth().EditParam(kSampSliceMode, 1, ParamSource::Host);
  user.Frame();

  user.RightClick({View().Bounds().Centre().x, y});
  user.ChooseMenuItem({"Map whole sample to whole keyboard"});
  EXPECT_EQ(View().Message(), "KEY/B: the whole sample now plays on every key (Ctrl+Z to undo)");
  EXPECT_EQ(zones()[0].sampleStart, -1);
}

TEST_F(SamplerPage, TheKeyBNoticeGoesWhenCtrlZUndoesWhatItAnnounced) {
  DropAndCut("Slice", "Slice", 4);
  Tool("KEY/B");
  const std::string said = "KEY/B: the whole sample now plays on every key (Ctrl+Z to undo)";
  ASSERT_EQ(View().Message(), said);
  // The mapping's own news of the zones leaves it.
  Settle();
  EXPECT_EQ(View().Message(), said);
  ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 1u);
  EXPECT_TRUE(user.PressKey(ui::Key('z'), ui::kCtrl));
  Settle();
  ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 4u) << "the pieces are back";
  EXPECT_EQ(View().Message(), "");
}

TEST_F(SamplerPage, ClearKbdKeepsTheSampleAndTweakAndShowPadsOpenTheirPanels) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Equal", "Chop into 8 equal pieces", 8));
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  // The view hears of the cleared zones at a later tick, which a slow machine
  // may not have run yet.
  for (int i = 0; i < 200 && View().Outline().Empty(); ++i) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 8) << "the pieces stay, to be mapped again";
  EXPECT_FALSE(View().Outline().Empty());
  // The save does not deny the sample the view shows: it says the keys have nothing to play.
  user.Click(*Section().Button("Save"));
  EXPECT_FALSE(user.OpenChooser());
  EXPECT_EQ(View().Message(), editor::kKeyboardEmptyText);
  Tool("To Pads");
  EXPECT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 8u);

  ui::Control& root = editor->GetScene().Root();
  ui::Control* portal = nullptr;
  for (const auto& child : editor->Controls().pages.Page(PageKind::Sampler).Children())
    if (dynamic_cast<editor::TweakPortal*>(child.get())) portal = child.get();
  ASSERT_NE(portal, nullptr);
  EXPECT_TRUE(portal->IsHidden());
  user.Click(*Section().Button("TWEAK"));
  EXPECT_FALSE(portal->IsHidden());
  user.Click(*Section().Button("TWEAK"));
  EXPECT_TRUE(portal->IsHidden());

  ui::Control* pads = root.FindByTag(editor::TagOf(editor::ControlTag::PadGrid));
  ASSERT_NE(pads, nullptr);
  user.Click(*Section().Button("Show Pads"));
  EXPECT_FALSE(pads->IsHidden());
  ASSERT_NE(Section().Button("Show Keys"), nullptr);
  user.Click(*Section().Button("Show Keys"));
  EXPECT_TRUE(pads->IsHidden());
}

TEST_F(SamplerPage, AClearRefusedWhileALoadRunsChangesNothingAndOneAfterItClears) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Slice", "Slice", 4));
  {
    const UseCount::Use load = Synth().Audio().Conditions().pendingLoadJobs.Begin();
    user.Click(*Section().Button("CLEAR"));
    EXPECT_EQ(View().Message(), "A load is under way: nothing was cleared");
  }
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  EXPECT_FALSE(View().Outline().Empty());

  user.Click(*Section().Button("CLEAR"));
  Settle();
  EXPECT_EQ(View().Message(), "Cleared");
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 0);
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
}

TEST_F(SamplerPage, PlaysEachKindOfInstrumentDroppedOnTheView) {
  const std::string wav = WriteLoop();
  const struct {
    std::string name, contents;
  } files[] = {
      {"kit.sfz", "<region> sample=loop.wav lokey=0 hikey=127 pitch_keycenter=60\n"},
      {"kit.dspreset",
       "<DecentSampler><groups><group><sample path=\"loop.wav\" "
       "rootNote=\"60\" loNote=\"0\" hiNote=\"127\"/>"
       "</group></groups></DecentSampler>"},
      {"kit.sf2", test::SoundFont()},
  };
  for (const auto& file : files) {
    user.Drop({folder.Write(file.name, file.contents)}, View().Bounds().Centre());
    Settle();
    EXPECT_FALSE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty()) << file.name;
    // The view shows the zone that middle C plays.
    WaitForOutline();
    EXPECT_FALSE(View().Outline().Empty()) << file.name;
    if (!file.name.ends_with(".sf2")) {
      EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 440, 3) << file.name;
    }
    host.RenderSeconds(3);
  }
}

TEST_F(SamplerPage, ALoadChoosesTheModeItsResultIsWorkedInAndAnUndecidedModeFollowsTheZones) {
  const auto mode = [&] { return editor::SamplerTabsFor(editor->Context()).mode; };
  const std::string wav = WriteLoop();
  WriteTones("low.wav", "high.wav");
  const std::string kit = folder.Write("kit.sfz",
                                       "<region> sample=low.wav lokey=0 hikey=59\n<region> "
                                       "sample=high.wav lokey=60 hikey=127\n");
  const struct {
    std::vector<std::string> dropped;
    int mode;
  } loads[] = {{{kit}, editor::SamplerTabs::kPerform},
               {{wav}, editor::SamplerTabs::kEdit},
               {{folder / "low.wav", folder / "high.wav"}, editor::SamplerTabs::kPerform}};
  for (const auto& load : loads) {
    user.Drop(load.dropped, View().Bounds().Centre());
    Settle();
    EXPECT_EQ(mode(), load.mode) << load.dropped.front();
    // The page is laid out for it: the toolbar shows only in EDIT.
    EXPECT_EQ(Section().Toolbar()->IsHidden(), load.mode == editor::SamplerTabs::kPerform) << load.dropped.front();
  }
  // Until it is decided, the mode follows what the sampler holds: the two files
  // mapped above are an instrument.
  for (const bool empty : {false, true}) {
    if (empty) {
      ASSERT_TRUE(Synth().Instruments().ClearSampler());
    }
    Settle();
    editor::SamplerTabsFor(editor->Context()).mode = editor::SamplerTabs::kUnset;
    EXPECT_EQ(editor::SamplerMode(editor->Context()),
              empty ? editor::SamplerTabs::kEdit : editor::SamplerTabs::kPerform);
  }
}

TEST_F(SamplerPage, ASampleDroppedOnAKeyPlaysThereOnlyAndSoundsBesideWhatTheKeyHolds) {
  WriteTones("low.wav", "high.wav");
  const std::string kit = folder.Write("kit.sfz",
                                       "<region> sample=low.wav lokey=0 hikey=127 seq_length=2 seq_position=1\n"
                                       "<region> sample=high.wav lokey=0 hikey=127 seq_length=2 "
                                       "seq_position=2\n");
  user.Drop({kit}, View().Bounds().Centre());
  Settle();
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  ASSERT_NE(matrix, nullptr);
  ui::Point onKey = matrix->Bounds().Centre();
  for (float x = matrix->Bounds().left; x < matrix->Bounds().right && matrix->KeyAtX(onKey.x) != 62; x += 1)
    onKey.x = x;
  ASSERT_EQ(matrix->KeyAtX(onKey.x), 62);
  user.Drop({WriteLoop()}, onKey);
  Settle();
  const auto zones = Synth().Engine().Inputs().sampler.Snapshot()->zones;
  ASSERT_EQ(zones.size(), 3u);
  const kvnode::Zone& dropped = zones.back();
  EXPECT_EQ(dropped.name, folder / "loop.wav");
  EXPECT_EQ(std::tuple(dropped.lowKey, dropped.highKey, dropped.rootKey), std::tuple(62, 62, 62));
  // It stands in for no other key, and takes a round-robin group of its own, so
  // that it does not take turns with the kit's zones on its key but sounds with
  // them.
  EXPECT_TRUE(dropped.noExtend);
  EXPECT_GT(dropped.rrGroup, std::max(zones[0].rrGroup, zones[1].rrGroup));
}

// A sound dropped on a key loads beside the other loads: none of them, nor
// another key's, cancels it, and it cancels none. Only a sound that is restored
// replaces it. The loads wait behind a job that holds the runner, so that each
// meets the others still under way.
TEST_F(SamplerPage, ASoundDroppedOnAKeyLoadsBesideOtherLoadsAndOnlyARestoredSoundDropsIt) {
  WriteTones("low.wav", "high.wav");
  const std::string kit = folder.Write("kit.sfz",
                                       "<region> sample=low.wav lokey=0 hikey=59\n"
                                       "<region> sample=high.wav lokey=60 hikey=127\n");
  const std::string torn = folder.Write("torn.wav", "RIFF, but no sound");
  const std::string loop = WriteLoop();
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  ASSERT_NE(matrix, nullptr);
  const auto onKey = [&](int key) {
    for (float x = matrix->Bounds().left; x < matrix->Bounds().right; x += 1)
      if (matrix->KeyAtX(x) == key) return ui::Point{x + 1, matrix->Bounds().CentreY()};
    ADD_FAILURE() << "key " << key << " is not shown";
    return matrix->Bounds().Centre();
  };
  const auto held = [&](const std::function<void()>& drops) { WithJobsHeld(drops); };
  const auto zones = [&] {
    std::vector<std::string> names;
    for (const kvnode::Zone& zone : Synth().Engine().Inputs().sampler.Snapshot()->zones)
      names.push_back(std::filesystem::path(zone.name).filename().string() + "@" + std::to_string(zone.lowKey));
    return names;
  };
  using Names = std::vector<std::string>;

  held([&] {
    user.Drop({kit}, View().Bounds().Centre());
    user.Drop({loop}, onKey(60));
    user.Drop({loop}, onKey(62));
  });
  EXPECT_EQ(zones(), (Names{"low.wav@0", "high.wav@60", "loop.wav@60", "loop.wav@62"}))
      << "the instrument under way and the earlier key both land";

  held([&] {
    user.Drop({loop}, onKey(64));
    user.Drop({torn}, View().Bounds().Centre());
  });
  EXPECT_EQ(zones(), (Names{"low.wav@0", "high.wav@60", "loop.wav@60", "loop.wav@62", "loop.wav@64"}))
      << "a load that fails after it does not take the key's sound with it";
  EXPECT_NE(View().Message().find("torn"), std::string::npos) << View().Message();

  const Bytes saved = host.Save();
  const std::string preset = folder / "keys.kvp";
  ASSERT_TRUE(Synth().Instruments().SaveInstrumentAsPreset(preset));
  held([&] {
    user.Drop({loop}, onKey(68));
    user.Drop({preset}, View().Bounds().Centre());
  });
  EXPECT_EQ(zones(), (Names{"low.wav@0", "high.wav@60", "loop.wav@60", "loop.wav@62", "loop.wav@64"}))
      << "a sampler preset replaces the zones as a restored sound does";
  const std::string dropped = "\"loop.wav\" on " + MidiNoteName(68) + " was dropped for the sound loaded meanwhile";
  EXPECT_EQ(View().Message(), dropped) << "the user is told";

  held([&] {
    user.Drop({loop}, onKey(66));
    EXPECT_TRUE(host.Restore(saved));
  });
  EXPECT_EQ(zones(), (Names{"low.wav@0", "high.wav@60", "loop.wav@60", "loop.wav@62", "loop.wav@64"}))
      << "the sounds on keys are the user's own, saved beside the instrument; "
         "the one still decoding is dropped";
  EXPECT_NE(View().Message().find("\" on " + MidiNoteName(66) + " was dropped"), std::string::npos) << View().Message();
}

TEST_F(SamplerPage, WhatTheUserDoesAfterALoadIsNotDroppedByTheLoadThatItsJobStarts) {
  WriteTones("low.wav", "high.wav");
  const auto zones = [&] { return Synth().Engine().Inputs().sampler.Snapshot()->zones.size(); };

  // Files dropped together are read for their pitch first; their zones follow
  // in a load of its own.
  WithJobsHeld([&] {
    user.Drop({folder / "low.wav", folder / "high.wav"}, View().Bounds().Centre());
    user.Click(*Section().Button("Clear Kbd"));
  });
  EXPECT_EQ(zones(), 0u) << "the keyboard is cleared after the dropped files landed";

  // A newer load leaves a Clear Kbd that waits be: when that load fails, the
  // keyboard is still cleared.
  const std::string torn = folder.Write("torn.wav", "RIFF, but no sound");
  WithJobsHeld([&] { user.Drop({folder / "low.wav", folder / "high.wav"}, View().Bounds().Centre()); });
  ASSERT_EQ(zones(), 2u);
  WithJobsHeld([&] {
    user.Click(*Section().Button("Clear Kbd"));
    user.Drop({torn}, View().Bounds().Centre());
  });
  EXPECT_EQ(zones(), 0u) << "the keyboard is cleared, and the load that failed after it says why";
  EXPECT_NE(View().Message().find("torn"), std::string::npos) << View().Message();

  const std::string kit = folder / "kit";
  std::filesystem::create_directory(platform::ToPath(kit));
  std::filesystem::copy_file(platform::ToPath(folder / "low.wav"), platform::ToPath(kit + "/low.wav"));
  std::atomic<int> found = -1;
  WithJobsHeld([&] {
    user.Drop({folder / "low.wav", folder / "high.wav"}, View().Bounds().Centre());
    Synth().Instruments().StartFolderScan(kit, [&](int count) { found = count; });
  });
  EXPECT_EQ(found, 1) << "the scan reports what it found";
  EXPECT_EQ(zones(), 1u) << "and the instrument it mapped is loaded last";

  const Bytes saved = host.Save();
  WithJobsHeld([&] {
    user.Drop({folder / "low.wav", folder / "high.wav"}, View().Bounds().Centre());
    EXPECT_TRUE(host.Restore(saved));
  });
  EXPECT_EQ(zones(), 1u) << "a restored sound still drops the load before it, "
                            "with what that load would start";

  // A restored sound drops a Clear Kbd that waits, which would empty it, and
  // says so.
  WithJobsHeld([&] {
    user.Click(*Section().Button("Clear Kbd"));
    EXPECT_TRUE(host.Restore(saved));
  });
  EXPECT_EQ(zones(), 1u);
  EXPECT_EQ(View().Message(), InstrumentFiles::kClearKeyboardDropped);
}

TEST_F(SamplerPage, AnEditThatARestoredSoundReplacedTheSampleOfSaysItWasDropped) {
  const auto frames = [&] {
    const auto set = Synth().Engine().Inputs().sampler.Snapshot();
    return set->zones.empty() ? std::int64_t{-1} : set->zones[0].FrameCount();
  };
  const Bytes empty = host.Save();
  WriteTones("low.wav", "high.wav");
  user.Drop({folder / "low.wav"}, View().Bounds().Centre());
  Settle();
  Tool("Reverse");  // an edited sample is kept in the sound itself
  Settle();
  ASSERT_EQ(frames(), 8000);
  const Bytes tone = host.Save();
  const struct {
    const char* sound;
    const Bytes& restored;
    std::int64_t frames;
  } cases[] = {{"no sample", empty, -1}, {"another sample", tone, 8000}};
  for (const auto& c : cases) {
    user.Drop({WriteLoop()}, View().Bounds().Centre());
    Settle();
    ASSERT_EQ(frames(), 97020) << c.sound;
    // The job held first stands for the edit's own time: the button is pressed
    // as though nothing ran, and the host restores its sound while the edit is
    // under way.
    WithJobsHeld([&] {
      Synth().Audio().Conditions().samplesLoading = false;
      Tool("Normalize");
      EXPECT_TRUE(host.Restore(c.restored));
    });
    EXPECT_EQ(frames(), c.frames) << c.sound << ": the restored sound stays as it came";
    EXPECT_EQ(View().Message(), SampleEditor::kEditDropped) << c.sound;
  }
}

TEST_F(SamplerPage, ADropLoadsTheFileTheSamplerCanPlayAndLeavesTheRest) {
  const std::string text = folder.Write("notes.txt", "not a sound");
  user.Drop({text}, View().Bounds().Centre());
  Settle();
  EXPECT_EQ(View().Message(), "");
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  // Upper-case letters count as lower case.
  const std::string loud = folder / "LOOP.WAV";
  ASSERT_TRUE(WriteWavFile(loud, Loop(), WavDepth::Int16));
  user.Drop({text, loud}, View().Bounds().Centre());
  Settle();
  EXPECT_EQ(View().Outline().frames, 97020);
}

TEST_F(SamplerPage, ATuningDroppedOnTheViewTunesTheInstrument) {
  const std::string scale = folder.Write("FIFTHS.SCL", "! fifths\nFifths\n 2\n 3/2\n 2/1\n");
  user.Drop({scale}, View().Bounds().Centre());
  Settle();
  EXPECT_EQ(Synth().Params().GetInt(kKeySet), kKeySetCustom);
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
}

TEST_F(SamplerPage, WhatALoadCouldNotPlayStaysOnTheViewUntilTheUserDoesSomething) {
  folder.Write("a.ogg", "OggS\0\2 not decoded");
  DropInstrument("ogg.sfz", "<region> sample=a.ogg");
  const std::string told =
      "None of the instrument's samples could be loaded. "
      "Ogg files are not read: a.ogg.";
  EXPECT_EQ(View().Message(), told);
  user.Frame(3 * editor::SampleView::kMessageMs);
  EXPECT_EQ(View().Message(), told);
  // A click on the empty zone matrix does nothing else.
  const ui::Control* matrix = editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix));
  ASSERT_NE(matrix, nullptr);
  user.Click(matrix->Bounds().Centre());
  user.Frame();
  EXPECT_EQ(View().Message(), "");
}

// A preset chosen in the browser that covers the page says what it could not
// find where the user sees it: above the browser, and not on the view under it,
// whose line the click that closes the browser would take away unread.
TEST_F(SamplerPage, APresetWhoseSamplesHaveMovedSaysSoOverTheBrowser) {
  WriteTones("low.wav", "high.wav");
  DropInstrument("two.sfz", "<region> sample=low.wav hikey=60 <region> sample=high.wav lokey=61");
  const Result<std::string> preset = Synth().Presets().Save("Mine", "Moved", {});
  ASSERT_TRUE(preset);
  for (const char* name : {"low.wav", "high.wav"}) std::filesystem::remove(platform::ToPath(folder / name));

  editor->Controls().overlays.browser->Open();
  user.Frame();
  ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::LoadPreset, *preset, "Moved"));
  Settle();
  const std::string told =
      "None of the instrument's samples could be loaded. "
      "Missing samples: low.wav, high.wav. "
      "Looked for in " +
      FolderOf(folder / "low.wav") + ".";
  const std::string* shown = editor->Notices().Current(editor->GetScene().NowMs());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(test::WithForwardSlashes(*shown), test::WithForwardSlashes(told));
  EXPECT_NE(View().Message(), told);
}

TEST_F(SamplerPage, FilesDroppedTogetherThatMakeNoZoneAreNamed) {
  WriteTones("low.wav", "high.wav");
  folder.Write("a.wav", "RIFF broken");
  folder.Write("b.wav", "");
  user.Drop({folder / "low.wav", folder / "a.wav", folder / "high.wav", folder / "b.wav"}, View().Bounds().Centre());
  Settle();
  EXPECT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);
  const std::string told = View().Message();
  EXPECT_EQ(told,
            "Left out: The WAV file is cut short: a.wav. This is not a "
            "WAV, AIFF, FLAC or MP3 file: b.wav.");
  user.Frame(3 * editor::SampleView::kMessageMs);
  EXPECT_EQ(View().Message(), told) << "until the user does something";
}

TEST_F(SamplerPage, TheFirstShowingOfThePageChoosesPerformForAnInstrumentOfSeveralZones) {
  EXPECT_EQ(editor::SamplerTabsFor(editor->Context()).mode, editor::SamplerTabs::kEdit) << "nothing loaded";
  WriteTones("low.wav", "high.wav");
  const std::string twoZones = folder.Write("two.sfz",
                                            "<region> sample=low.wav lokey=0 hikey=59 pitch_keycenter=40\n"
                                            "<region> sample=high.wav lokey=60 hikey=127 pitch_keycenter=60\n");
  const struct {
    const char* what;
    std::function<void()> load;
    int zones, mode;
  } cases[] = {
      {"pieces of the loaded sample", [&] { DropAndCut("Slice", "Slice", 4); }, 0, editor::SamplerTabs::kEdit},
      {"an instrument of two zones",
       [&] {
         user.Drop({twoZones}, View().Bounds().Centre());
         Settle();
       },
       2, editor::SamplerTabs::kPerform},
  };
  for (const auto& c : cases) {
    c.load();
    EXPECT_EQ(Synth().Editing().Slices().CountLoadedZones(), c.zones) << c.what;

    test::TestHost reopened{MakePlug};
    ASSERT_TRUE(reopened.Restore(host.Save())) << c.what;
    auto& synth = reopened.Instance<Ostralune>();
    for (int i = 0; i < 400 && synth.Editing().Slices().CountLoadedZones() != c.zones; ++i) {
      reopened.Context().FireTimers();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(synth.Editing().Slices().CountLoadedZones(), c.zones) << c.what;
    Editor window(synth);
    window.Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
    EXPECT_EQ(editor::SamplerTabsFor(window.Context()).mode, c.mode) << c.what;
  }
}

TEST_F(SamplerPage, SlicingAnInstrumentAsksFirstAndACancelKeepsItsZones) {
  WriteTones("low.wav", "high.wav");
  DropInstrument("three.sfz",
                 "<region> sample=low.wav lokey=0 hikey=40 pitch_keycenter=40\n"
                 "<region> sample=high.wav lokey=41 hikey=80 pitch_keycenter=60\n"
                 "<region> sample=low.wav lokey=81 hikey=127 pitch_keycenter=90\n");
  ASSERT_EQ(Synth().Editing().Slices().CountLoadedZones(), 3);
  // An instrument opens the page in PERFORM; the tools are EDIT's.
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kEdit).Centre());
  Settle();
  Tool("Slice", {"Slice"});
  EXPECT_NE(user.MessageText().find("3 zones are loaded now"), std::string::npos) << user.MessageText();
  user.AnswerMessage(ui::Answer::Cancel);
  Settle();
  EXPECT_EQ(Synth().Editing().Slices().CountLoadedZones(), 3) << "nothing sliced";
  Tool("Slice", {"Slice"});
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_EQ(View().Message(), "Slicing...");
  Settle();
}

// What the view says of a load or a slice is true while it shows and sits clear
// of what the view itself shows: the loading notice goes as the drawn waveform
// arrives, and the notice of a slice does not cover the pieces' hint.
TEST_F(SamplerPage, TheViewsNoticesGoWithTheirLoadAndLeaveThePiecesHintClear) {
  WriteTones("low.wav", "high.wav");
  const struct {
    std::vector<std::string> dropped;
    const char* notice;
  } drops[] = {{{folder / "low.wav", folder / "high.wav"}, "Mapping 2 files..."}, {{WriteLoop()}, "Loading..."}};
  for (const auto& drop : drops) {
    // Held back until its notice has been read: the frames of a drop may outlast a small load on a loaded machine.
    WithJobsHeld([&] {
      user.Drop(drop.dropped, View().Bounds().Centre());
      EXPECT_EQ(View().Message(), drop.notice);
    });
    Settle();
    ASSERT_FALSE(View().Outline().Empty());
    EXPECT_EQ(View().Message(), "") << "the waveform is drawn: the load is over, " << drop.notice;
  }

  Tool("Slice", {"Slice"});
  EXPECT_EQ(View().Message(), "Slicing...");
  // The pieces come in with an idle tick after the cutting thread is done, which a loaded machine may run late.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (!View().ShowsPieces() && std::chrono::steady_clock::now() < until);
  user.Frame();
  ASSERT_TRUE(View().ShowsPieces());
  for (const bool large : {false, true}) {
    editor->GetScene().SetLargeLabels(large);
    View().ShowMessage("Slicing...");
    ui::Rect hint, notice;
    const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
      if (drawn.text.find("pieces") != std::string_view::npos) hint = drawn.box;  // the status line
      if (drawn.text == "Slicing...") notice = drawn.box.Inset(-4, 0);  // the text's box, within its dark plate
    });
    editor->GetScene().Root().SetDirty();
    (void)user.Screenshot();
    ASSERT_FALSE(hint.IsEmpty());
    ASSERT_FALSE(notice.IsEmpty());
    EXPECT_FALSE(notice.Intersects(hint)) << large;
  }
}

TEST_F(SamplerPage, TheViewFollowsThePlayedZoneUntilOneIsChosenInTheZoneMatrix) {
  WriteTones("low.wav", "high.wav");
  DropInstrument("two.sfz",
                 "<region> sample=low.wav lokey=0 hikey=59 pitch_keycenter=40\n"
                 "<region> sample=high.wav lokey=60 hikey=127 pitch_keycenter=60\n");
  EXPECT_EQ(View().Outline().frames, 6000) << "middle C's zone at first";
  EXPECT_LT(View().VoicePlayhead(), 0);

  // A played note shows its zone, with a playhead where its voice reads.
  host.NoteOn(30);
  host.RenderSeconds(0.05);
  user.Frame(40);
  EXPECT_EQ(View().Outline().frames, 8000);
  EXPECT_EQ(View().ShownZoneIndex(), 0);
  // Ten semitones below its root, the zone plays at 0.56 of its rate.
  EXPECT_NEAR(View().VoicePlayhead(), 0.05 * 44100 * std::exp2(-10 / 12.0) / 8000, 0.02);
  host.NoteOff(30);
  host.RenderSeconds(0.5);
  user.Frame(40);
  EXPECT_LT(View().VoicePlayhead(), 0) << "the playhead goes with the sound";
  host.Play(72, 0.05);
  user.Frame();
  EXPECT_EQ(View().Outline().frames, 6000);

  // A zone chosen in the matrix stays in view whatever plays.
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  ASSERT_NE(matrix, nullptr);
  ASSERT_TRUE(matrix->IsVisible());
  const ui::Rect b = matrix->Bounds();
  const ui::Point onLow{b.left + (30 - matrix->View().keyOffset) / matrix->View().VisibleKeys() * b.Width(),
                        b.top + b.Height() / 2};
  ASSERT_GE(matrix->ZoneAt(onLow), 0);
  user.Click(onLow);
  user.Frame();
  EXPECT_EQ(View().Outline().frames, 8000);
  host.Play(72, 0.05);
  user.Frame();
  EXPECT_EQ(View().Outline().frames, 8000);
  user.Screenshot("sampler-zone-chosen");
}

TEST_F(SamplerPage, TheViewRestsWhileNothingSoundsAndFollowsTheVoiceWhileItPlays) {
  editor->Context().Links().quality.loadPercent = [] { return 2.0f; };  // the header's reading holds still
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Frame(editor::SampleView::kMessageMs + 500);
  const auto repaints = [&](int frames) {
    user.TakeRepaint();
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      host.RenderSeconds(0.033);
      user.Frame(33);
      count += user.TakeRepaint();
    }
    return count;
  };
  repaints(30);
  EXPECT_EQ(repaints(30), 0) << "a window at rest";
  host.NoteOn(60);
  EXPECT_GT(repaints(30), 20) << "the playhead moves";
  EXPECT_GT(View().VoicePlayhead(), 0);
  host.NoteOff(60);
}

TEST_F(SamplerPage, AKeySwitchShowsAZoneOfTheArticulationItChose) {
  WriteTones("long.wav", "short.wav");
  DropInstrument("switched.sfz",
                 "<group> sw_lokey=24 sw_hikey=25 sw_default=24\n"
                 "<region> sw_last=24 sample=long.wav lokey=48 hikey=72\n"
                 "<region> sw_last=25 sample=short.wav lokey=48 hikey=72\n");
  EXPECT_EQ(View().Outline().frames, 8000);
  host.Play(25, 0.05);
  user.Frame();
  EXPECT_EQ(View().Outline().frames, 6000);
}

TEST_F(SamplerPage, AZoneStreamedFromDiskShowsWholeOnceItsOutlineIsRead) {
  DecodedAudio tone;
  tone.sampleRate = 44100;
  // Long enough to stay on disk; loud in its second half only.
  for (int i = 0; i < 200000; ++i) tone.left.push_back((i < 100000 ? 0.1f : 0.8f) * std::sin(i * 0.03f));
  ASSERT_TRUE(WriteWavFile(folder / "long.wav", tone, WavDepth::Int16));
  DropInstrument("long.sfz", "<region> sample=long.wav lokey=0 hikey=127 pitch_keycenter=60\n");
  ASSERT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.at(0).IsStreamed());
  ASSERT_TRUE(View().ShowsStreamedZone());
  WaitForOutline();
  const editor::SampleOutline& outline = View().Outline();
  ASSERT_FALSE(outline.Empty());
  EXPECT_EQ(outline.frames, 200000);
  EXPECT_NEAR(outline.Range(0, 0.45).second, 0.1, 0.01);
  EXPECT_NEAR(outline.Range(0.55, 1).second, 0.8, 0.01);
  EXPECT_NEAR(outline.Range(0.55, 1).first, -0.8, 0.01);
  // It is shown whole: the wheel does not zoom it.
  user.Wheel(View().Bounds().Centre(), 3);
  EXPECT_FALSE(View().Zoom().IsZoomed());
  user.Screenshot("sampler-streamed-zone");
}

TEST_F(SamplerPage, GrainsShowOverTheSampleWhileTheSamplerPlaysThemAndTheFftFollowsThePreview) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  // The overview of the output moves while P/B plays, which sounds past the
  // engine.
  user.Click(View().SpectrumBox().Centre());
  ASSERT_TRUE(View().ShowsSpectrum());
  user.Click(*Section().PlayControl(0));
  for (int i = 0; i < 10; ++i) {
    host.RenderSeconds(0.04);
    user.Frame(40);
  }
  ASSERT_GE(View().Playhead(), 0);
  ASSERT_NE(View().Spectrum(), nullptr);
  EXPECT_GT(std::ranges::max(View().Spectrum()->Peak()), 0.1f) << "the preview's sound is in the overlay";
  {
    // The spectrum pass fills the bands that sound in green over the sample.
    const ui::Image image = user.Screenshot("sampler-fft");
    const ui::Rect b = View().Bounds();
    int green = 0;
    for (int y = static_cast<int>(b.top); y < static_cast<int>(b.bottom); ++y)
      for (int x = static_cast<int>(b.left); x < static_cast<int>(b.right); ++x) {
        const ui::Color c = image.At(x, y);
        green += c.g > 60 && c.g > c.r + 30 && c.g > c.b + 30;
      }
    EXPECT_GT(green, 200);
  }
  user.Click(*Section().PlayControl(0));
  // Once the sound stops the overlay falls away rather than staying painted.
  for (int i = 0; i < 200 && !View().Spectrum()->Quiet(); ++i) {
    host.RenderSeconds(0.04);
    user.Frame(40);
  }
  EXPECT_TRUE(View().Spectrum()->Quiet());
  user.Click(View().SpectrumBox().Centre());

  host.Set(kSampGranularOsc, 1);
  user.Frame();
  host.NoteOn(60);
  for (int i = 0; i < 10; ++i) {
    host.RenderSeconds(0.04);
    user.Frame(40);
  }
  EXPECT_FALSE(View().Grains().dots.empty());
  EXPECT_EQ(View().GrainsOfOscillator(), 0) << "the sampler's own grains";
  user.Screenshot("sampler-grains");
  host.NoteOff(60);
  for (int i = 0; i < 100 && !View().Grains().dots.empty(); ++i) {
    host.RenderSeconds(0.04);
    user.Frame(40);
  }
  EXPECT_TRUE(View().Grains().dots.empty());
}

TEST_F(SamplerPage, TheStartMarkerIsHeardWhereItWasDraggedTo) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(View().Outline().Empty());
  EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 440, 3);
  // The second hit begins 0.6 s into the 2.2 s loop.
  const ui::Rect area = View().Bounds().Inset(4);
  const float y = area.Centre().y;
  user.Drag({View().MarkerX(SampleMarker::Start) + 1, y}, {area.left + 0.3f * area.Width(), y});
  host.RenderSeconds(0.3);
  EXPECT_NEAR(test::StrongestHz(host.Play(60, 0.2).left), 660, 3);
}

TEST_F(SamplerPage, ChopsLiveFromTheComputerKeyboard) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  Tool("Live");
  ASSERT_TRUE(Synth().Editing().Chop().IsLiveChopActive()) << View().Message();
  for (int tap = 0; tap < 3; ++tap) {
    host.RenderSeconds(0.5);
    EXPECT_TRUE(user.PressKey(ui::Key('a'))) << tap;
  }
  EXPECT_EQ(Synth().Editing().Chop().Taps().size(), 3u);
  // On another page the key taps nothing; back on this one it taps again.
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  user.Frame();
  host.RenderSeconds(0.2);
  EXPECT_FALSE(user.PressKey(ui::Key('a')));
  EXPECT_EQ(Synth().Editing().Chop().Taps().size(), 3u);
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
  user.Frame();
  // Nor under the preset browser over the page, where the computer keyboard
  // plays.
  editor::KVPresetBrowser& browser = *editor->Controls().overlays.browser;
  browser.Open();
  user.Frame();
  EXPECT_FALSE(user.PressKey(ui::Key('a'))) << "under the preset browser";
  EXPECT_EQ(Synth().Editing().Chop().Taps().size(), 3u);
  browser.Close();
  user.Frame();
  if (!Synth().Editing().Chop().IsLiveChopPlaying()) user.Click(View().Bounds().Centre());  // plays it again
  host.RenderSeconds(0.1);
  EXPECT_TRUE(user.PressKey(ui::Key('a')));
  EXPECT_EQ(Synth().Editing().Chop().Taps().size(), 4u);
  // Each cut shows as a line with a tag that hangs below the banner, not over
  // or above its line of text.
  user.Frame();
  const ui::Image shot = user.Screenshot("live-chop");
  const ui::Rect area = View().Bounds().Inset(4);
  const auto isTap = [&](int x, float y) {
    const ui::Color pixel = shot.At(x, static_cast<int>(y));
    return std::abs(pixel.r - 250) < 30 && std::abs(pixel.g - 120) < 30 && std::abs(pixel.b - 90) < 30;
  };
  for (const int tap : Synth().Editing().Chop().Taps()) {
    const int x = static_cast<int>(View().FrameX(tap));
    bool aboveText = false, belowBanner = false;
    for (float y = area.top; y < area.top + 4; ++y) aboveText |= isTap(x, y);
    for (float y = area.top + 20; y < area.top + 30; ++y) belowBanner |= isTap(x, y);
    EXPECT_FALSE(aboveText) << tap;
    EXPECT_TRUE(belowBanner) << tap;
  }
  user.RightClick(View().Bounds().Centre());
  user.ChooseMenuItem({"Chop at 4 taps"});
  Settle();
  EXPECT_FALSE(Synth().Editing().Chop().IsLiveChopActive());
  EXPECT_GE(Synth().Editing().Slices().SliceCount(), 3)
      << View().Message() << " taps " << ::testing::PrintToString(Synth().Editing().Chop().Taps());
  EXPECT_FALSE(user.PressKey(ui::Key('a'))) << "the key plays again once live chop ended";
}

TEST_F(SamplerPage, SavesAPresetAndAnSfzKitAndLoadsThemBackAfterAClear) {
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  const test::StereoAudio before = host.Play(60, 0.3);
  ASSERT_GT(test::Peak(before.left), 0.1);
  for (const std::string name : {"kit.kvp", "kit.sfz"}) {
    user.Click(*Section().Button(name.ends_with(".kvp") ? "Save" : "Save SFZ"));
    user.ChoosePath(folder / name);
    if (name.ends_with(".sfz")) {  // written in the background, and told in a box
      Settle();
      EXPECT_EQ(user.MessageText(), "Saved kit (1 samples)");
      user.AnswerMessage(ui::Answer::Ok);
    }
    ASSERT_FALSE(platform::IsMissing(folder / name)) << View().Message();
    user.Click(*Section().Button("CLEAR"));
    Settle();
    host.RenderSeconds(3);  // the effects' tails of the last note
    EXPECT_LT(test::Peak(host.Play(60, 0.3).left), 1e-3) << name;
    user.Click(*Section().Button("Load"));
    user.ChoosePath(folder / name);
    Settle();
    const test::StereoAudio after = host.Play(60, 0.3);
    EXPECT_NEAR(test::StrongestHz(after.left), 440, 3) << name;
    EXPECT_NEAR(test::Peak(after.left), test::Peak(before.left), 0.02) << name;
  }
}

TEST_F(SamplerPage, LoadsAnImpulseResponseForTheSamplerFromPerform) {
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
  editor::ExpressionSections* sections = nullptr;
  for (const auto& section : editor->Controls().pages.Page(PageKind::Sampler).Sections())
    if (auto* found = dynamic_cast<editor::ExpressionSections*>(section.get())) sections = found;
  ASSERT_NE(sections, nullptr);
  ui::Control& loadIr = *sections->Controls(editor::ExpressionSections::kFilterAndFx).back();
  ASSERT_FALSE(loadIr.IsHidden());

  user.Click(loadIr);
  ASSERT_TRUE(user.OpenChooser());
  EXPECT_EQ(user.OpenChooser()->folder,
            Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kSamplerIrs));
  const int steps = Synth().History().Count();
  user.ChoosePath(folder.Write("junk.wav", "not a sound"));
  Settle();
  EXPECT_EQ(Synth().Engine().Inputs().samplerImpulse.Stored(), nullptr);
  // A file that cannot be read leaves the convolution as it was, and nothing to
  // undo.
  EXPECT_FALSE(Synth().Params().GetBool(kIr));
  EXPECT_EQ(Synth().History().Count(), steps);

  DecodedAudio room;
  room.left.assign(300000, 0);
  room.left[0] = 1;
  ASSERT_TRUE(WriteWavFile(folder / "room.wav", room, WavDepth::Float32));
  user.Click(loadIr);
  user.ChoosePath(folder / "room.wav");
  Settle();
  const auto stored = Synth().Engine().Inputs().samplerImpulse.Stored();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->left.size(), std::size_t{ImpulseResponse::kMaxFrames});
  EXPECT_TRUE(Synth().Params().GetBool(kIr));
  // The switch went on as one step, which an undo takes back.
  ASSERT_EQ(Synth().History().Count(), steps + 1);
  EXPECT_EQ(Synth().History().UndoLabelAt(Synth().History().Cursor()), "Load IR");
  Synth().History().Undo();
  EXPECT_FALSE(Synth().Params().GetBool(kIr));
}

}  // namespace

TEST_F(SamplerPage, SavingAPresetOrAKitSaysWhatHappenedAndAFailureWritesNothing) {
  // Nothing to save: turned away before any dialog opens.
  user.Click(*Section().Button("Save"));
  EXPECT_FALSE(user.OpenChooser());
  EXPECT_EQ(View().Message(), "No sample loaded — load WAV/SFZ first");

  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  user.Click(*Section().Button("Save"));
  const auto asked = user.OpenChooser();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->name, "loop.kvp");
  EXPECT_EQ(platform::ToPath(asked->folder).filename(), "Sampler Presets");
  // A folder that cannot be: a plain file stands where it would be.
  ASSERT_TRUE(platform::WriteFileSafely(folder / "plain", AsBytes("x")));
  user.ChoosePath(folder / "plain/lost.kvp");
  EXPECT_TRUE(View().Message().starts_with("Failed to save preset (")) << View().Message();

  user.Click(*Section().Button("Save"));
  user.ChoosePath(folder / "kept.kvp");
  EXPECT_EQ(View().Message(), "Saved: kept.kvp");
  EXPECT_TRUE(std::filesystem::exists(platform::ToPath(folder / "kept.kvp")));

  user.Click(*Section().Button("Save SFZ"));
  ASSERT_TRUE(user.OpenChooser());
  user.ChoosePath(folder / "kit.sfz");
  Settle();
  EXPECT_EQ(user.MessageText(), "Saved kit (1 samples)");
  EXPECT_TRUE(std::filesystem::exists(platform::ToPath(folder / "kit.sfz")));
  user.AnswerMessage(ui::Answer::Ok);
  // A kit that cannot be written says so, and leaves no file.
  user.Click(*Section().Button("Save SFZ"));
  user.ChoosePath(folder / "plain/lost.sfz");
  Settle();
  EXPECT_TRUE(user.MessageText().starts_with("Failed")) << user.MessageText();
  EXPECT_FALSE(std::filesystem::exists(platform::ToPath(folder / "plain/lost.sfz")));
}

// A sound saves an instrument of the sampler library by its place in the
// library; back again, it is named by its file as it was when it was loaded.
TEST_F(SamplerPage, AnInstrumentOfTheLibraryIsNamedByItsFileWhenTheSoundComesBack) {
  const std::string keys = library / "Sampler Library/Keys";
  std::filesystem::create_directories(platform::ToPath(keys));
  const std::string instrument = keys + "/One.sfz";
  ASSERT_TRUE(platform::WriteFileSafely(instrument, AsBytes("<region> sample=loop.wav\n")));
  ASSERT_TRUE(WriteWavFile(keys + "/loop.wav", Loop(), WavDepth::Float32));
  user.Drop({instrument}, View().Bounds().Centre());
  Settle();
  ASSERT_EQ(View().Name(), "One.sfz");
  const Bytes saved = host.Save();
  ASSERT_NE(AsText(saved).find("<SamplerLibrary>\\Keys\\One.sfz"), std::string::npos);

  user.Click(*Section().Button("CLEAR"));
  Settle();
  ASSERT_TRUE(host.Restore(saved));
  Settle();
  WaitForOutline();
  ASSERT_FALSE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  EXPECT_EQ(View().Name(), "One.sfz");
  const auto* label = dynamic_cast<const editor::SamplerNameLabel*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::SamplerName)));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Name(), "One.sfz");
  EXPECT_EQ(Synth().Editing().Exports().LoadedSourceStem(), "One");
}

// A cleared keyboard keeps the sample that the view shows, and its edits: one
// maps it to the keys again. Undo and Redo belong to the sample they were made
// on, and are not offered for another that is loaded after it.
TEST_F(SamplerPage, AfterClearKbdTheShownSampleIsEditedAndUndoFollowsTheSampleLoaded) {
  DecodedAudio stereo = Loop();
  for (const float x : stereo.left) stereo.right.push_back(-0.5f * x);
  ASSERT_TRUE(WriteWavFile(folder / "stereo.wav", stereo, WavDepth::Float32));
  user.Drop({folder / "stereo.wav"}, View().Bounds().Centre());
  Settle();
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  ASSERT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  const auto zone = [&]() -> std::pair<std::size_t, std::size_t> {
    const auto set = Synth().Engine().Inputs().sampler.Snapshot();
    if (set->zones.size() != 1 || !set->zones[0].sample) return {0, 0};
    return {set->zones[0].sample->Left().size(), set->zones[0].sample->Right().size()};
  };
  const auto available = [&](std::string_view label) {
    const std::span<const editor::ToolSpec> tools = editor::ToolSpecs();
    const auto found = std::ranges::find_if(tools, [&](const editor::ToolSpec& t) { return t.label == label; });
    return Section().Toolbar()->IsAvailable(static_cast<int>(found - tools.begin()));
  };
  EXPECT_TRUE(available("Normalize"));
  host.Set({{kSampStart, 0.25}, {kSampEnd, 0.5}});
  host.Flush();
  user.Frame();
  Tool("Copy");
  EXPECT_TRUE(View().Message().starts_with("Copied 0.55 s")) << View().Message();
  Tool("Cut");
  Settle();
  EXPECT_NE(View().Message(), "Load a sample first");
  EXPECT_EQ(zone(), (std::pair<std::size_t, std::size_t>(72765, 72765))) << "both channels lose the range";
  EXPECT_EQ(SampleEditor::Clipboard().Frames(), 24255);
  EXPECT_TRUE(SampleEditor::Clipboard().IsStereo());
  Tool("Reverse");
  Settle();
  Tool("Undo");
  Settle();
  EXPECT_TRUE(available("Undo"));
  EXPECT_TRUE(available("Redo"));

  WriteTones("one.wav", "two.wav");
  user.Drop({folder / "one.wav"}, View().Bounds().Centre());
  Settle();
  ASSERT_EQ(zone().first, 8000u);
  EXPECT_FALSE(available("Undo"));
  EXPECT_FALSE(available("Redo"));
  Tool("Undo");
  EXPECT_EQ(View().Message(), "Nothing to undo");
  Settle();
  EXPECT_EQ(zone().first, 8000u);
}

// With an orchestral library, the line names the articulation's file of the
// section that plays, and the view too.
TEST_F(SamplerPage, AnOrchestralLibraryIsNamedByTheSectionThatPlays) {
  WriteLoop();
  const std::string region = "<region> sample=../../loop.wav lokey=0 hikey=127 pitch_keycenter=";
  folder.Write("Strings/Cellos/Cellos Long.sfz", region + "60");
  folder.Write("Strings/Violins/Violins Sustain.sfz", region + "61");
  folder.Write("Strings/Violins/Violins Pizz.sfz", region + "62");
  ASSERT_EQ(Synth().Instruments().LoadFolder(folder / "Strings"), 2);
  Settle();
  const auto* label = dynamic_cast<const editor::SamplerNameLabel*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::SamplerName)));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Name(), "Cellos Long");
  host.Set(kSampSection, 1);
  host.Flush();
  Settle();
  EXPECT_EQ(label->Name(), "Violins Sustain");
  EXPECT_EQ(View().Name(), "Violins Sustain");
}

TEST_F(SamplerPage, ClearingTheKeyboardKeepsTheSampleItsPiecesAndItsName) {
  DropAndCut("Equal", "Chop into 4 equal pieces", 4);
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  EXPECT_FALSE(View().Outline().Empty());
  EXPECT_EQ(View().Pieces().size(), 4u);
  EXPECT_EQ(View().Name(), "loop.wav");

  // A file as it was loaded, not cut: the keyboard played it, and it stays too.
  user.Drop({WriteLoop()}, View().Bounds().Centre());
  Settle();
  ASSERT_FALSE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  EXPECT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  WaitForOutline();
  EXPECT_FALSE(View().Outline().Empty());
  EXPECT_EQ(View().Name(), "loop.wav");
  const auto* label = dynamic_cast<const editor::SamplerNameLabel*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::SamplerName)));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Name(), "loop.wav");
}

// The sample that a cleared keyboard keeps is saved with files dropped on keys
// after it, but comes back as it was: the pieces' source, on no key of its own.
TEST_F(SamplerPage, FilesDroppedOnKeysAfterClearKbdComeBackWithoutTheKeptSampleOnEveryKey) {
  DropAndCut("Equal", "Chop into 4 equal pieces", 4);
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  WriteTones("one.wav", "two.wav");
  user.Drop({folder / "one.wav"}, OnKey(64));
  Settle();
  const auto zones = [&] {
    std::vector<std::string> names;
    for (const kvnode::Zone& zone : Synth().Engine().Inputs().sampler.Snapshot()->zones)
      names.push_back(zone.name + "@" + std::to_string(zone.lowKey) + "-" + std::to_string(zone.highKey));
    return names;
  };
  const std::vector<std::string> dropped = {folder / "one.wav@64-64"};
  ASSERT_EQ(zones(), dropped);

  const Bytes saved = host.Save();
  const std::string preset = folder / "keys.kvp";
  ASSERT_TRUE(Synth().Instruments().SaveInstrumentAsPreset(preset));
  user.Click(*Section().Button("CLEAR"));
  Settle();
  ASSERT_TRUE(host.Restore(saved));
  Settle();
  EXPECT_EQ(zones(), dropped) << "restored";
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  EXPECT_EQ(View().Name(), "loop.wav");

  user.Click(*Section().Button("CLEAR"));
  Settle();
  user.Drop({preset}, View().Bounds().Centre());
  Settle();
  EXPECT_EQ(zones(), dropped) << "the sampler preset";
}

// The chart shows the section chosen and those soloed and muted of the sound as
// it is, whoever changed them.
TEST_F(SamplerPage, TheSeatingChartShowsTheSectionsOfANewSound) {
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kPerform).Centre());
  const auto charts = editor->GetScene().Root().All<editor::OrchestraSeating>();
  ASSERT_EQ(charts.size(), 1u);
  const editor::OrchestraSeating& chart = *charts.front();
  ASSERT_TRUE(chart.IsVisible());
  const auto seat = [&](int s) {
    const editor::OrchestraSeat& at = editor::kSeats[s];
    const float a = (at.angle0 + at.angle1) / 2 * std::numbers::pi_v<float> / 180;
    const float r = (at.radius0 + at.radius1) / 2 * chart.Radius();
    return ui::Point{chart.Centre().x + r * std::cos(a), chart.Centre().y - r * std::sin(a)};
  };
  const kvnode::SamplerContent& content = Synth().Engine().Inputs().sampler;
  const auto seated = [&] {
    return std::tuple(Synth().Params().GetInt(kSampSection), content.soloSections.Get(), content.mutedSections.Get());
  };
  const auto picture = [&] {
    user.MoveTo({1, 1});
    return user.Screenshot();
  };
  const ui::Image asInit = picture();
  user.Click(seat(2));
  user.Click(seat(6), ui::kShift);
  user.Click(seat(12), ui::kAlt);
  ASSERT_EQ(seated(), std::tuple(2, 1u << 6, 1u << 12));
  const ui::Image asSeated = picture();
  const std::string preset = folder / "seated.kvxp";
  ASSERT_TRUE(Synth().Presets().SaveTo(preset, {}));
  const int initial = static_cast<int>(GetParamInfo(kSampSection).defaultValue);

  const struct {
    const char* how;
    std::function<void()> act;
    std::tuple<int, std::uint32_t, std::uint32_t> seats;
    const ui::Image* shows;  // what the chart showed with these seats, if it
                             // did; else it shows other than seated
  } steps[] = {
      {"Init",
       [&] { (void)Synth().Presets().RequestFileAction(FileAction::Init, {}, "Init"); },
       {initial, 0, 0},
       &asInit},
      {"the preset",
       [&] { ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::LoadPreset, preset, "S")); },
       {2, 1u << 6, 1u << 12},
       &asSeated},
      {"a seat chosen, then undone",
       [&] {
         user.Click(seat(20));
         (void)user.Screenshot();
         Synth().History().Undo();
       },
       {2, 1u << 6, 1u << 12},
       &asSeated},
      {"the host",
       [&] {
         host.Set(kSampSection, 9);
         host.Render(256);
       },
       {9, 1u << 6, 1u << 12},
       nullptr},
  };
  for (const auto& step : steps) {
    user.MoveTo({1, 1});
    (void)user.Screenshot();
    step.act();
    user.MoveTo({1, 1});
    Settle();
    EXPECT_EQ(seated(), step.seats) << step.how;
    if (step.shows)
      EXPECT_EQ(user.PixelsOffFrom(*step.shows, chart.DrawArea()), 0) << step.how << ": shown as with these seats";
    else
      EXPECT_GT(user.PixelsOffFrom(asSeated, chart.DrawArea()), 0) << step.how << ": another seat shown chosen";
    EXPECT_EQ(user.PixelsOffDrawnWhole(chart.DrawArea()), 0) << step.how;
  }
}

// The keyboard greys the keys that no zone plays. A new mapping draws again
// only the keys whose grey it changes, with the glow's reach around them: a
// key's zones erased by its right click, the erase undone and done again, none
// of which draws the whole window, which then shows as drawn whole; an
// instrument that maps every key and an empty sampler grey none, and the one
// after the other draws no key.
TEST_F(SamplerPage, ANewMappingDrawsAgainOnlyTheKeysItGreysOrBringsBack) {
  WriteTones("low.wav", "high.wav");
  std::string regions;
  for (int key = 48; key <= 72; ++key) regions += "<region> sample=low.wav key=" + std::to_string(key) + "\n";
  DropInstrument("keys.sfz", regions);
  auto* keys =
      dynamic_cast<MiniKeys*>(editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::MiniKeys)));
  ASSERT_NE(keys, nullptr);
  const std::vector<PianoKey> laid = LayOutKeys(keys->Bounds(), keys->Range().first, keys->Range().end);
  // The keys that the controls marked to be drawn again since the last repaint,
  // the scene's own marks left out.
  const auto marked = [&] {
    std::set<int> notes;
    const ui::DirtyRegion dirt = editor->GetScene().DirtyBeside(&editor->GetScene().Root());
    for (const PianoKey& key : laid)
      if (std::ranges::any_of(dirt.Rects(), [&](const ui::Rect& r) { return r.Intersects(key.rect.Inset(1)); }))
        notes.insert(key.note);
    user.TakeRepaint();
    return notes;
  };
  const auto near = [](const std::set<int>& notes, int note) {
    return notes.contains(note) && std::ranges::all_of(notes, [=](int n) { return std::abs(n - note) <= 2; });
  };
  const auto keyAt = [&](int note) {
    for (float x = keys->Bounds().left; x < keys->Bounds().right; x += 2)
      if (keys->KeyAt({x, keys->Bounds().bottom - 5}) == note) return ui::Point{x + 3, keys->Bounds().bottom - 5};
    ADD_FAILURE() << "no key " << note;
    return ui::Point{};
  };
  // The window marked whole by the scene itself, as for a new look, rather than
  // by the controls that the step changes.
  const auto markedWhole = [&] { return !editor->GetScene().DirtyBeside(nullptr).Rects().empty(); };
  const ui::Rect window = editor->GetScene().Bounds();
  const auto named = [](const std::set<int>& notes) {
    std::string text;
    for (const int note : notes) text += " " + MidiNoteName(note);
    return text;
  };
  const auto zoneCount = [&] { return Synth().Engine().Inputs().sampler.Snapshot()->zones.size(); };

  // In each mode of the page, its zone displays beside the keys.
  std::size_t zones = zoneCount();
  for (const auto& [mode, note] : {std::pair{editor::SamplerTabs::kPerform, 60}, {editor::SamplerTabs::kEdit, 64}}) {
    user.Click(Section().Tabs().TabCell(mode).Centre());
    Settle();
    (void)user.Screenshot();
    (void)marked();
    const struct {
      const char* step;
      std::function<void()> act;
      std::size_t zones;
    } steps[] = {{"erased", [&] { user.RightClick(keyAt(note)); }, zones - 1},
                 {"undone", [&] { Synth().History().Undo(); }, zones},
                 {"redone", [&] { Synth().History().Redo(); }, zones - 1}};
    for (const auto& step : steps) {
      const std::string how = std::string(step.step) + " in mode " + std::to_string(mode);
      step.act();
      Settle();
      ASSERT_EQ(zoneCount(), step.zones) << how;
      EXPECT_FALSE(markedWhole()) << how;
      const std::set<int> notes = marked();
      EXPECT_TRUE(near(notes, note)) << how << ":" << named(notes);
      EXPECT_EQ(user.PixelsOffDrawnWhole(window), 0) << how;
    }
    zones = zoneCount();
  }

  DropInstrument("all.sfz", "<region> sample=high.wav lokey=0 hikey=127\n");
  ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 1u);
  (void)marked();
  user.Click(*Section().Button("CLEAR"));
  Settle();
  ASSERT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  const std::set<int> notes = marked();
  EXPECT_TRUE(notes.empty()) << "cleared:" << named(notes);
}

// A row of the browser whose file went away after it was listed: the load
// fails, says so, and leaves the page as it was, in its mode and with the
// pieces cut, and the sampler with its sample. A file that loads then chooses
// the mode.
TEST_F(SamplerPage, ABrowserRowWhoseFileIsGoneKeepsTheModeAndThePieces) {
  ASSERT_NO_FATAL_FAILURE(DropAndCut("Equal", "Chop into 8 equal pieces", 8));
  const auto mode = [&] { return editor::SamplerTabsFor(editor->Context()).mode; };
  ASSERT_EQ(mode(), editor::SamplerTabs::kEdit);
  const auto zones = [&] { return Synth().Engine().Inputs().sampler.Snapshot()->zones.size(); };
  const std::size_t zonesBefore = zones();
  WriteTones("low.wav", "high.wav");
  folder.Write("Gone.sfz", "<region> sample=low.wav\n");
  folder.Write("Kit.sfz", "<region> sample=low.wav hikey=59\n<region> sample=high.wav lokey=60\n");

  editor::InstrumentBrowser* browser = editor->GetScene().Root().All<editor::InstrumentBrowser>().at(0);
  browser->List().OpenFolder(folder.Path());
  for (int i = 0; i < 400 && !browser->List().Done(); ++i) {
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  user.Frame();
  const auto rowPoint = [&](std::string_view name) -> std::optional<ui::Point> {
    const auto& rows = browser->List().Rows();
    const auto row = std::ranges::find(rows, name, &editor::InstrumentRow::name);
    if (row == rows.end()) return std::nullopt;
    const ui::Rect box = browser->Bounds();
    for (float y = box.top; y < box.bottom; ++y)
      if (browser->RowAt({box.CentreX(), y}) == row - rows.begin()) return ui::Point{box.CentreX(), y + 4};
    return std::nullopt;
  };
  const std::optional<ui::Point> gone = rowPoint("Gone.sfz");
  ASSERT_TRUE(gone);
  std::filesystem::remove(platform::ToPath(folder / "Gone.sfz"));
  user.Click(*gone);
  Settle();
  user.Frame(300);  // a page laid out again waits for a slow tick
  EXPECT_EQ(mode(), editor::SamplerTabs::kEdit);
  EXPECT_FALSE(Section().Toolbar()->IsHidden()) << "laid out for EDIT still";
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 8);
  EXPECT_EQ(zones(), zonesBefore);
  EXPECT_NE(View().Message().find("Gone.sfz"), std::string::npos) << View().Message();

  // Dropped on the view, an instrument that cannot be played leaves the page as
  // it was too.
  user.Drop({folder.Write("Empty.sfz", "<region> lokey=60\n")}, View().Bounds().Centre());
  Settle();
  user.Frame(300);
  EXPECT_EQ(mode(), editor::SamplerTabs::kEdit);
  EXPECT_EQ(Synth().Editing().Slices().SliceCount(), 8);

  const std::optional<ui::Point> kit = rowPoint("Kit.sfz");
  ASSERT_TRUE(kit);
  user.Click(*kit);
  Settle();
  user.Frame(300);
  EXPECT_EQ(zones(), 2u);
  EXPECT_EQ(mode(), editor::SamplerTabs::kPerform);
  EXPECT_TRUE(Section().Toolbar()->IsHidden());
}

// Files that come as files of their own, dropped on a key or on the view as a
// list, are named by the line and the view while the keys play them, whether
// the pieces are shown or not; undone, nothing is named.
TEST_F(SamplerPage, FilesDroppedOnKeysOrAsAListAreNamedWhileTheKeysPlayThemAndSavedUnderThatName) {
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  const auto* label = dynamic_cast<const editor::SamplerNameLabel*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::SamplerName)));
  ASSERT_TRUE(matrix && label);
  ui::Point onKey = matrix->Bounds().Centre();
  for (float x = matrix->Bounds().left; x < matrix->Bounds().right && matrix->KeyAtX(onKey.x) != 62; x += 1)
    onKey.x = x;
  const auto names = [&] { return std::pair(label->Name(), View().Name()); };
  using Names = std::pair<std::string, std::string>;
  // The name a sampler preset of them is first offered under.
  const auto proposed = [&] {
    user.Click(*Section().Button("Save"));
    const auto asked = user.OpenChooser();
    if (!asked) return std::string("(no dialog)");
    user.CancelChooser();
    return asked->name;
  };
  for (const bool slices : {false, true}) {
    host.Set(kSampSliceMode, slices ? 1 : 0);
    host.Flush();
    user.Drop({WriteLoop()}, onKey);
    Settle();
    ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 1u);
    EXPECT_EQ(names(), (Names{"loop.wav", "loop.wav"})) << "pieces shown: " << slices;
    EXPECT_EQ(proposed(), "loop.kvp") << "pieces shown: " << slices;
    Synth().History().Undo();
    Settle();
    ASSERT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
    EXPECT_EQ(names(), (Names{"(no sample)", "(no sample)"})) << "pieces shown: " << slices;
  }
  // The keyboard cleared, the lone file it played is the sample that stays on
  // the view, and keeps its name.
  user.Drop({WriteLoop()}, onKey);
  Settle();
  user.Click(*Section().Button("Clear Kbd"));
  Settle();
  ASSERT_TRUE(Synth().Engine().Inputs().sampler.Snapshot()->zones.empty());
  WaitForOutline();
  ASSERT_FALSE(View().Outline().Empty());
  EXPECT_EQ(names(), (Names{"loop.wav", "loop.wav"})) << "the keyboard cleared";
  WriteTones("one.wav", "two.wav");
  user.Drop({folder / "one.wav", folder / "two.wav"}, View().Bounds().Centre());
  Settle();
  ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 2u);
  EXPECT_EQ(names(), (Names{"one.wav", "one.wav"}));
  EXPECT_EQ(proposed(), "one.kvp");
}
TEST_F(SamplerPage, PiecesCutFromAFileDroppedOnAKeyAreNamedByIt) {
  auto* matrix = dynamic_cast<editor::ZoneMatrix*>(
      editor->GetScene().Root().FindByTag(editor::TagOf(editor::ControlTag::ZoneMatrix)));
  ASSERT_NE(matrix, nullptr);
  ui::Point key60 = matrix->Bounds().Centre();
  for (float x = matrix->Bounds().left; x < matrix->Bounds().right; x += 1)
    if (matrix->KeyAtX(x) == 60) key60 = {x + 1, matrix->Bounds().CentreY()};
  user.Drop({WriteLoop()}, key60);
  Settle();
  ASSERT_EQ(View().Name(), "loop.wav");
  user.Click(Section().Tabs().TabCell(editor::SamplerTabs::kEdit).Centre());
  ASSERT_NO_FATAL_FAILURE(Tool("Slice", {"Slice"}));
  for (int i = 0; i < 200 && Synth().Editing().Slices().SliceCount() != 4; ++i) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(Synth().Editing().Slices().SliceCount(), 4);
  Settle();
  EXPECT_EQ(View().Name(), "loop.wav");
}
