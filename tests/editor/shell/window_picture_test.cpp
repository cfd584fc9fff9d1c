#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "editor/browser/preset_browser.h"
#include "editor/editor_size.h"
#include "editor/fx/fx_rack.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/header/preset_selector.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/pages/page_kind.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/theme/palette.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/tab_strip.h"
#include "files/library/preference_keys.h"
#include "model/params/param_info.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"

namespace {

constexpr int kLevels = 2, kEdgePixels = 24;

/// How many pixels of two pictures of one size lie more than `levels` apart in a colour, and the most apart.
std::pair<int, int> Apart(const ui::Image& one, const ui::Image& other, int levels) {
  int unlike = 0, most = 0;
  for (std::size_t i = 0; i < one.pixels.size(); ++i) {
    const ui::Color a = one.pixels[i], b = other.pixels[i];
    const int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    unlike += apart > levels;
    most = std::max(most, apart);
  }
  return {unlike, most};
}

/// The window as its repaints, kept pictures and covers left it, against the whole window drawn anew in the same state.
/// A repaint of part of the window may round a colour a level or two otherwise than the whole window's drawing at the
/// edges of what it repaints; a control left as it was drawn before differs by far more, over many pixels.
void ExpectAsWhole(test::UiDriver& user, ui::Scene& scene, const std::string& step) {
  const ui::Image repainted = user.Screenshot();
  scene.InvalidateAll();
  const ui::Image whole = user.Screenshot();
  ASSERT_EQ(whole.pixels.size(), repainted.pixels.size()) << step;
  const auto [unlike, most] = Apart(whole, repainted, kLevels);
  EXPECT_LE(unlike, kEdgePixels) << step << " at " << scene.DrawScale() << ": " << unlike
                                 << " pixels differ by more than " << kLevels << " levels, at most " << most;
}

/// The window's picture against the same window with every page and panel hidden and shown again, as a page switch and
/// back draws it: each control then draws what it takes afresh, so that one that missed a change it draws shows it.
/// Drawing the whole window alone would not tell, as a live control draws what it took when it last marked itself. A
/// control follows its modulation in steps (0.0015 of a knob's travel), which leaves a few levels along the edges of a
/// ring whose offset glided in; a mark missed or left behind differs by hundreds.
void ExpectAsShownAgain(test::UiDriver& user, ui::Scene& scene, const std::string& step) {
  constexpr int kStepLevels = 16;
  const ui::Image kept = user.Screenshot();
  std::vector<ui::Control*> shown;
  for (const auto& child : scene.Root().Children())
    if (child->IsVisible()) shown.push_back(child.get());
  for (ui::Control* control : shown) control->SetHidden(true);
  for (ui::Control* control : shown) control->SetHidden(false);
  scene.InvalidateAll();
  const ui::Image again = user.Screenshot();
  ASSERT_EQ(again.pixels.size(), kept.pixels.size()) << step;
  const auto [unlike, most] = Apart(again, kept, kStepLevels);
  EXPECT_LE(unlike, kEdgePixels) << step << " at " << scene.DrawScale() << ": " << unlike
                                 << " pixels differ from the window shown again by more than " << kStepLevels
                                 << " levels, at most " << most;
}

/// The whole window drawn with every opaque ground taken back for the while, each layer whole beneath the next, as it
/// was drawn before the grounds were known: what they leave out must not show.
ui::Image DrawnLayerByLayer(test::UiDriver& user, ui::Scene& scene) {
  std::vector<ui::Control*> grounds;
  const std::function<void(ui::Control&)> visit = [&](ui::Control& control) {
    if (control.HasOpaqueGround()) grounds.push_back(&control);
    for (const auto& child : control.Children()) visit(*child);
  };
  visit(scene.Root());
  for (ui::Control* control : grounds) control->SetOpaqueGround(false);
  scene.InvalidateAll();
  ui::Image image = user.Screenshot();
  for (ui::Control* control : grounds) control->SetOpaqueGround(true);
  scene.InvalidateAll();
  (void)user.Screenshot();
  return image;
}

/// How many pixels of `a` and `b` differ by more than a level, and by how many levels at most.
std::pair<int, int> Unlike(const ui::Image& a, const ui::Image& b) {
  int unlike = 0, most = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
    const ui::Color x = a.pixels[i], y = b.pixels[i];
    const int apart = std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
    unlike += apart > 1;
    most = std::max(most, apart);
  }
  return {unlike, most};
}

/// The tab strips in sight but the pages' own, each with its tabs.
std::vector<ui::ControlRef> StripsShown(ui::Control& root, const editor::TabStrip& pageTabs) {
  std::vector<ui::ControlRef> strips;
  const std::function<void(ui::Control&)> visit = [&](ui::Control& control) {
    if (!control.IsVisible() || control.Bounds().IsEmpty()) return;
    if (auto* strip = dynamic_cast<editor::TabStrip*>(&control); strip && strip != &pageTabs) strips.push_back(strip);
    for (const auto& child : control.Children()) visit(*child);
  };
  visit(root);
  return strips;
}

/// An instrument whose editor opens in a test.
class Startup : public test::LibraryFixture {
 protected:
  ~Startup() override { OpensOn(0, false); }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  /// The page, or the simple view, that the next window opens on, as the preferences keep it.
  void OpensOn(int page, bool simple) {
    (void)Synth().UserPreferences().Stored().Set(preference::kLastTab, page);
    (void)Synth().UserPreferences().Stored().Set(preference::kSimpleView, simple);
  }
  /// The host renders about 400 ms, with no note, while the window paints each frame.
  static void RenderWhileShown(test::TestHost& on, test::UiDriver& user) {
    for (int frame = 0; frame < 12; ++frame) {
      on.Render(1600);
      user.Frame(33);
      (void)user.Screenshot();
    }
  }
  test::TestHost host{MakePlug};
};

/// Walks the states in which the picture was found to lie.
class WindowPicture : public test::EditorRig {
 protected:
  /// After a frame in which every paced display is due: a display reads what it shows in its due frames, and the sound
  /// plays on between them, so that a whole window drawn between two shows it a little further on.
  void ExpectAsWhole(const std::string& step) {
    user.Frame(kCoveredPeriodMs);
    ::ExpectAsWhole(user, editor->GetScene(), step);
  }

  void UseScale(float scale) {
    editor->GetScene().SetDrawScale(scale);
    user.Frame();
    (void)user.Screenshot();
  }
  ModRouteList& Routes() { return Synth().Engine().Inputs().routes; }
  /// Plays the held notes on while the window draws, for about that long: each frame that asks for it is painted, as
  /// the window paints it, so that what a cover keeps beneath it is kept and refreshed as the program does.
  void PlayFor(int milliseconds) {
    for (int frame = 0; frame < milliseconds / 33 + 1; ++frame) {
      host.Render(1600);
      user.Frame(33);
      (void)user.TakeRepaint();
    }
  }
  /// Plays until the engine has rendered silence for a while, as after the last note's release.
  void PlayOut() { PlayFor(3000); }
};

// Each overlay opened and closed with something changing beneath it, pages shown after a while hidden: the window
// shows what drawing all of it shows, at the smallest scale, at 1 and at the largest.
TEST_F(WindowPicture, ShowsWhatTheWholeWindowDrawsInEveryStateWalked) {
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f);
  Synth().OnParamChangeUI(kFilterCutoff, ParamSource::Host);
  for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
    UseScale(scale);
    ExpectAsWhole("the voice page");

    host.NoteOn(60, 110);
    PlayFor(400);
    ExpectAsWhole("a note with a moving LFO");
    host.NoteOff(60);
    PlayOut();

    // A sound is loaded under the browser's card, which keeps the page's picture, and its preview note moves the
    // modulated knob there; the note ends before the card closes, the knob back where it stood before.
    editor->Controls().overlays.browser->Open();
    PlayFor(100);
    host.NoteOn(60, 110);
    editor->GetScene().InvalidateAll();  // as a sound loaded from the browser makes every control new
    PlayFor(1500);
    host.NoteOff(60);
    PlayOut();
    editor->Controls().overlays.browser->Close();
    user.Frame();
    ExpectAsWhole("the preset browser closed after a note under it");

    host.NoteOn(62, 110);
    PlayFor(200);
    editor->Controls().pages.Show(2);
    PlayFor(300);
    host.NoteOff(62);
    PlayFor(300);
    editor->Controls().pages.Show(0);
    PlayFor(200);
    ExpectAsWhole("the voice page shown again while a note ended");
    PlayOut();
    editor->Controls().pages.Show(2);
    user.Frame();
    ExpectAsWhole("the effects page shown after the sound stopped");
    editor->Controls().pages.Show(0);
    user.Frame();

    // The wave browser hides only its panels: beside them the page moves on.
    auto* wave = editor->GetScene().Root().All<editor::OscWaveDisplay>().front();
    user.Click(wave->TitleBox().Centre());
    ASSERT_TRUE(editor->Overlays().IsOpen());
    host.NoteOn(64, 110);
    PlayFor(600);
    ExpectAsWhole("the wave browser open beside a note");
    host.NoteOff(64);
    PlayOut();
    user.PressKey(ui::Key::Escape);
    user.Frame();
    ExpectAsWhole("the wave browser closed after the note");

    editor->Controls().overlays.wavetables->Open(0);
    ASSERT_TRUE(editor->Controls().overlays.wavetables->IsOpen());
    host.NoteOn(67, 110);
    PlayFor(500);
    ExpectAsWhole("the wavetable editor open over a note");
    host.NoteOff(67);
    PlayOut();
    editor->Controls().overlays.wavetables->Close();
    user.Frame();
    ExpectAsWhole("the wavetable editor closed after the note");

    editor->Controls().overlays.preferences->Show();
    ASSERT_TRUE(editor->Overlays().IsOpen());
    host.NoteOn(69, 110);
    PlayFor(500);
    host.NoteOff(69);
    PlayOut();
    editor->Controls().overlays.preferences->Close();
    user.Frame();
    ExpectAsWhole("the preferences closed after a note under them");

    editor->OnHostRequestingAboutBox();
    host.NoteOn(65, 110);
    PlayFor(500);
    host.NoteOff(65);
    PlayOut();
    editor->OnHostRequestingAboutBox();
    user.Frame();
    ExpectAsWhole("the about view closed after a note under it");
  }
}

// The preset browser's card, opaque, leaves what changes beneath it out of the window's repaints until it closes: a
// held note and an LFO moving the page under it, a sound loaded from its list with the preview note, another page
// shown and another theme chosen under it. Each time it closes, the window shows what drawing all of it shows.
TEST_F(WindowPicture, ThePresetBrowserClosedShowsWhatChangedBeneathItsCard) {
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f);
  Routes().AddMatrixSlot(ModSourceId::Lfo2, ModDestId::Osc1Level, -0.4f);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {}));
  Synth().OnParamChangeUI(kFilterCutoff, ParamSource::Host);
  // Looked up each time: a new theme builds the layout again, the browser with it.
  const auto browser = [&]() -> editor::KVPresetBrowser& { return *editor->Controls().overlays.browser; };
  const auto open = [&] {
    user.Click(editor->Controls().header.presets->IconRect().Centre());
    while (Synth().Presets().Index().Scanning()) user.Wait(20);
    PlayFor(100);
    ASSERT_TRUE(browser().IsOpen());
  };
  const auto close = [&] {
    user.Click(browser().Layout().closeButton.Centre());
    ASSERT_FALSE(browser().IsOpen());
    user.Frame();
  };
  for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
    UseScale(scale);
    open();
    host.NoteOn(60, 110);
    PlayFor(900);
    close();
    ExpectAsWhole("closed over a held note");
    PlayFor(300);
    ExpectAsWhole("the note played on after the close");
    host.NoteOff(60);
    PlayOut();

    for (const int closeAfterMs : {300, 1500}) {
      open();
      const std::string name = closeAfterMs == 300 ? "Sound 0" : "Sound 1";
      const auto row = std::ranges::find(browser().Rows(), name, &PresetEntry::name) - browser().Rows().begin();
      ASSERT_LT(row, browser().Layout().VisibleRows()) << name;
      user.Click(browser().Layout().Row(static_cast<int>(row)).Centre());
      ASSERT_EQ(Synth().Sound().PresetName(), name);
      PlayFor(closeAfterMs);
      close();
      ExpectAsWhole("closed " + std::to_string(closeAfterMs) + " ms after a sound loaded from its list");
      PlayOut();
      ExpectAsWhole("the preview note ended after the close");
    }

    open();
    host.NoteOn(64, 110);
    editor->Controls().pages.Show(2);
    PlayFor(400);
    editor->Controls().pages.Show(0);
    PlayFor(400);
    close();
    ExpectAsWhole("closed after pages switched under it over a note");
    host.NoteOff(64);
    PlayOut();
  }
  for (const int theme : {1, 0}) {
    open();
    host.NoteOn(62, 110);
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    PlayFor(1300);  // a new theme builds the layout again
    if (!browser().IsOpen()) open();
    close();
    ExpectAsWhole("closed after a new theme under it, theme " + std::to_string(theme));
    host.NoteOff(62);
    PlayOut();
  }
}

// Each page shown by its tab in every theme, and each tab of the strips on it at the smallest scale, at 1 and at the
// largest: the window as the change left it shows what the whole window draws, and what the opaque grounds of the
// panels and displays leave out beneath them would not have shown. Where a layer is cut around a ground, a pixel may
// round a level otherwise.
TEST_F(WindowPicture, EveryPageAndTabShowsWhatItsLayersDrawnWholeShow) {
  const Pages& pages = editor->Controls().pages;
  ui::Scene& scene = editor->GetScene();
  const auto check = [&](const std::string& step) {
    PlayFor(100);
    const ui::Image shown = user.Screenshot(step);
    const auto [unlike, most] = Unlike(shown, DrawnLayerByLayer(user, scene));
    EXPECT_LE(unlike, kEdgePixels) << step << ": " << unlike << " pixels differ by more than a level, by up to "
                                   << most;
    ::ExpectAsWhole(user, scene, step);
  };
  for (int theme = editor::kThemeCount - 1; theme >= 0; --theme) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    PlayFor(1300);  // a new theme builds the layout again
    const bool everyTab = theme == 0;
    for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
      if (!everyTab && scale != 1.0f) continue;
      UseScale(scale);
      for (const int page : {1, 2, 3, 0}) {
        user.Click(pages.Tabs().TabCell(page).Centre());
        const std::string where =
            "theme " + std::to_string(theme) + " at " + std::to_string(scale) + ", page " + std::to_string(page);
        check(where);
        if (!everyTab) continue;
        for (const ui::ControlRef& ref : StripsShown(scene.Root(), pages.Tabs()))
          for (int tab = static_cast<editor::TabStrip*>(ref.Get())->TabCount() - 1; tab >= 0; --tab) {
            // A tab may change what the page shows, its other strips with it.
            const auto* strip = static_cast<editor::TabStrip*>(ref.Get());
            if (!strip || !strip->IsVisible() || strip->Bounds().IsEmpty()) break;
            user.Click(strip->TabCell(tab).Centre());
            check(where + ", tab " + std::to_string(tab) + " of " + std::to_string(strip->TabCount()));
          }
      }
    }
  }
}

// The rack's cards come, scroll partly out of its view and go: the panels, the filter plots and the rack's backdrop
// leave out only what a ground drawn over them hides, also where the view cuts a card.
TEST_F(WindowPicture, TheEffectsRackShowsWhatItsLayersDrawnWholeShowAsCardsComeScrollAndGo) {
  ui::Scene& scene = editor->GetScene();
  const Pages& pages = editor->Controls().pages;
  const auto rack = [&]() -> editor::FxRackSection& {
    for (const auto& section : pages.Page(editor::PageKind::Fx).Sections())
      if (auto* found = dynamic_cast<editor::FxRackSection*>(section.get())) return *found;
    throw std::logic_error("no rack");
  };
  const auto check = [&](const std::string& step) {
    PlayFor(100);
    const ui::Image shown = user.Screenshot(step);
    const auto [unlike, most] = Unlike(shown, DrawnLayerByLayer(user, scene));
    EXPECT_LE(unlike, kEdgePixels) << step << " at " << scene.DrawScale() << ": " << unlike
                                   << " pixels differ by more than a level, by up to " << most;
    ::ExpectAsWhole(user, scene, step);
  };
  const std::vector<ParamId> sends = {kOsc1ToEq,       kOsc1ToFilterFx, kOsc1ToComp,   kOsc1ToDist,
                                      kOsc1ToReverb,   kOsc1ToDelay,    kOsc1ToGate,   kOsc1ToWah,
                                      kOsc1ToChorus,   kOsc1ToFlanger,  kOsc1ToPhaser, kOsc1ToTrem,
                                      kOsc1ToBitcrush, kOsc1ToRingMod,  kOsc1ToGran,   kOsc1ToTransient};
  for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
    UseScale(scale);
    user.Click(pages.Tabs().TabCell(editor::PageIndex(editor::PageKind::Fx)).Centre());
    for (std::size_t i = 0; i < sends.size(); ++i) {
      Set(sends[i], 1);
      if (i == 2 || i == 7 || i + 1 == sends.size()) check("cards added, " + std::to_string(i + 1));
    }
    // On the first card's body, clear of its controls.
    const ui::Rect first = rack().Cards()[FxId::Gate].rect;
    const ui::Point inside{first.CentreX(), first.bottom - 6};
    const float top = rack().Cards()[FxId::Eq].knobs.front()->Bounds().top;
    for (const float notches : {-1.0f, -2.0f, -20.0f}) {
      user.Wheel(inside, notches);
      EXPECT_LT(rack().Cards()[FxId::Eq].knobs.front()->Bounds().top, top) << "the rack scrolls";
      check("rack scrolled by " + std::to_string(notches));
    }
    Set(kOsc1ToFilterFx, 0);
    check("a card taken out while scrolled");
    user.Wheel(inside, 1);
    check("rack scrolled back a step");
    for (const ParamId send : sends) Set(send, 0);
    check("every card taken out");
  }
}

// A knob whose modulation moves under the browser's card marks its part of the kept picture stale as it moves, though
// it is not drawn there, so that the card's going shows where the modulation stands and not where it stood when the
// picture beneath was last refreshed.
TEST_F(WindowPicture, AModulatedKnobUnderACoverMarksItsPlaceStale) {
  Routes().AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f);
  // Halfway, so that the ring's dot moves with the modulation rather than resting at the end of the knob's travel.
  Synth().EditParam(kFilterCutoff, GetParamInfo(kFilterCutoff).FromNormalized(0.5), ParamSource::Host);
  Synth().OnParamChangeUI(kFilterCutoff, ParamSource::Host);
  const editor::Knob* knob = nullptr;
  for (const editor::Knob* k : editor->GetScene().Root().All<editor::Knob>())
    if (k->Param() == kFilterCutoff && k->IsVisible() && !k->Bounds().IsEmpty()) knob = k;
  ASSERT_NE(knob, nullptr);
  editor->Controls().overlays.browser->Open();
  user.Frame();
  ASSERT_TRUE(editor->Context().Hooks().IsCoveredByOverlay(*knob));
  (void)user.Screenshot();
  host.NoteOn(60, 110);
  int marks = 0;
  for (int frame = 0; frame < 30; ++frame) {
    host.Render(1600);
    user.Frame(33);
    const ui::DirtyRegion dirty = editor->GetScene().TakeDirty();
    marks += std::ranges::any_of(dirty.Rects(), [&](const ui::Rect& r) { return r.Contains(knob->Bounds()); });
    for (const ui::Rect& rect : dirty.Rects()) editor->GetScene().Invalidate(rect);
    (void)user.Screenshot();
  }
  EXPECT_GE(marks, 2) << "about four times a second";
  EXPECT_LE(marks, 6);
  host.NoteOff(60);
}

// A sound whose LFO modulates a knob, there before the window opens, as a kept sound is: the window's first picture
// is what drawing all of it gives, at each scale.
TEST_F(Startup, AKeptModulatedSoundIsDrawnWholeInTheFirstPicture) {
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.6f);
  routes.AddMatrixSlot(ModSourceId::Lfo2, ModDestId::Osc1Level, -0.4f);
  for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
    (void)Synth().UserPreferences().Stored().Set(preference::kGuiScalePct, static_cast<int>(std::lround(scale * 100)));
    Editor editor(Synth());
    test::UiDriver user(editor.GetScene());
    user.Frame();
    ExpectAsWhole(user, editor.GetScene(), "the first picture");
  }
}

}  // namespace

namespace {

/// The destinations of the first `count` controls of that kind that the window shows and routes can reach.
template <class Kind>
std::vector<ModDestId> ModulatableShown(Editor& editor, std::size_t count) {
  std::vector<ModDestId> found;
  for (const Kind* control : editor.GetScene().Root().All<Kind>()) {
    if (control->ValueCount() == 0 || !control->IsVisible() || control->Bounds().IsEmpty()) continue;
    const ModDestId destination = ModDestForParam(control->Param());
    if (found.size() < count && destination != ModDestId::Off && std::ranges::find(found, destination) == found.end())
      found.push_back(destination);
  }
  return found;
}

// A kept sound reaches the engine's readouts only with the host's first block, which may come after the window's first
// pictures: with no note playing, so that no dot moves, once the host has rendered every knob that its routes reach
// shows its ring, on each page and in the simple view, at each scale; and so again after sounds loaded from the host
// between two blocks, with no routes and with them again. Each source keeps its offset still without a note: LFOs,
// an envelope and a macro, a tiny depth, a large one and a remap curve.
TEST_F(Startup, AKeptModulatedSoundShowsItsRingsOnceTheHostRenders) {
  struct Source {
    ModSourceId source;
    float amount;
    int remap = -1;
  };
  const Source sources[] = {{ModSourceId::Lfo1, 0.6f},
                            {ModSourceId::Lfo2, -0.4f, 3},
                            {ModSourceId::Lfo3, 0.0012f},
                            {ModSourceId::Env2, 0.5f},
                            {ModSourceId::Macro1, -1.0f}};
  const Bytes plain = host.Save();
  std::vector<ModDestId> destinations;
  for (int shown = 0; shown <= editor::kPageCount; ++shown) {
    const bool simple = shown == editor::kPageCount;
    const int page = simple ? 0 : shown;
    OpensOn(page, simple);
    // The matrix page holds no knobs: it lists the routes to the effects page's.
    if (page != static_cast<int>(editor::PageKind::Matrix) || simple) {
      Editor probe(Synth());
      destinations = ModulatableShown<editor::Knob>(probe, std::size(sources));
    }
    ASSERT_EQ(destinations.size(), std::size(sources)) << shown;
    for (const float scale : {kMinEditorScale, 1.0f, 1.3f, 1.56f}) {
      const std::string where = (simple ? "the simple view" : "page " + std::to_string(page)) + " at " +
                                std::to_string(static_cast<int>(std::lround(scale * 100))) + " %: ";
      test::TestHost kept{MakePlug};
      ModRouteList& routes = kept.Instance<Ostralune>().Engine().Inputs().routes;
      for (std::size_t i = 0; i < destinations.size(); ++i) {
        const int slot = routes.AddMatrixSlot(sources[i].source, destinations[i], sources[i].amount);
        if (sources[i].remap >= 0) routes.SetMatrixSlotRemap(slot, sources[i].remap);
      }
      const Bytes modulated = kept.Save();
      (void)Synth().UserPreferences().Stored().Set(preference::kGuiScalePct,
                                                   static_cast<int>(std::lround(scale * 100)));
      Editor editor(kept.Instance<Ostralune>());
      test::UiDriver user(editor.GetScene());
      user.Frame();
      ExpectAsWhole(user, editor.GetScene(), where + "the first picture");
      RenderWhileShown(kept, user);
      ExpectAsWhole(user, editor.GetScene(), where + "once the host rendered");
      ExpectAsShownAgain(user, editor.GetScene(), where + "once the host rendered");
      ASSERT_TRUE(kept.Restore(plain));
      user.Frame();
      RenderWhileShown(kept, user);
      ExpectAsWhole(user, editor.GetScene(), where + "a sound without routes loaded");
      ExpectAsShownAgain(user, editor.GetScene(), where + "a sound without routes loaded");
      ASSERT_TRUE(kept.Restore(modulated));
      user.Frame();
      RenderWhileShown(kept, user);
      ExpectAsWhole(user, editor.GetScene(), where + "the modulated sound loaded again");
      ExpectAsShownAgain(user, editor.GetScene(), where + "the modulated sound loaded again");
    }
  }
}

// The same for every control that routes can reach, each page's and the simple view's knobs, faders and sliders, from
// a macro that stands at 0 and at a half: once the host has rendered, the window shows each one's modulation; and so
// again, with no note, after the macro is turned, the routes are taken away and they are made again.
TEST_F(Startup, EveryModulatedControlShowsItsModulationOnceTheHostRenders) {
  for (int shown = 0; shown <= editor::kPageCount; ++shown) {
    const bool simple = shown == editor::kPageCount;
    const int page = simple ? 0 : shown;
    OpensOn(page, simple);
    std::vector<ModDestId> destinations;
    {
      Editor probe(Synth());
      destinations = ModulatableShown<ui::Control>(probe, kNumModDests);
    }
    for (const float macro : {0.0f, 0.5f}) {
      const std::string where = (simple ? "the simple view" : "page " + std::to_string(page)) + " with the macro at " +
                                std::to_string(std::lround(macro * 100)) + " %: ";
      test::TestHost kept{MakePlug};
      ModRouteList& routes = kept.Instance<Ostralune>().Engine().Inputs().routes;
      const auto route = [&] {
        for (const ModDestId destination : destinations)
          ASSERT_GE(routes.AddMatrixSlot(ModSourceId::Macro1, destination, 0.5f), 0);
      };
      route();
      kept.Set(kEnergy, macro);
      Editor editor(kept.Instance<Ostralune>());
      test::UiDriver user(editor.GetScene());
      user.Frame();
      (void)user.Screenshot();
      RenderWhileShown(kept, user);
      ExpectAsWhole(user, editor.GetScene(), where + "once the host rendered");
      ExpectAsShownAgain(user, editor.GetScene(), where + "once the host rendered");
      kept.Set(kEnergy, 1 - macro);
      RenderWhileShown(kept, user);
      ExpectAsShownAgain(user, editor.GetScene(), where + "the macro turned");
      routes.ClearMatrix();
      RenderWhileShown(kept, user);
      ExpectAsShownAgain(user, editor.GetScene(), where + "the routes taken away");
      route();
      RenderWhileShown(kept, user);
      ExpectAsShownAgain(user, editor.GetScene(), where + "the routes made again");
    }
  }
}

}  // namespace

// The page tabs clicked in turn as on a loaded machine: frames come late and unevenly, some ticks are not painted
// before the next, and a click lands while the underline still glides. Once the glide has had time to end, the
// underline stands under the chosen tab and the window shows what a whole drawing shows.
TEST_F(WindowPicture, ThePageTabsUnderlineEndsUnderTheChosenTabOnALoadedMachine) {
  const Pages& pages = editor->Controls().pages;
  ui::Scene& scene = editor->GetScene();
  const int order[] = {editor::PageIndex(editor::PageKind::Fx), editor::PageIndex(editor::PageKind::Sampler),
                       editor::PageIndex(editor::PageKind::Matrix), editor::PageIndex(editor::PageKind::Voice)};
  // Frame lengths in ms as a busy machine gives them; a negative one is a tick whose frame is not painted.
  const int steps[] = {16, 90, -7, 160, 33, -1, 240, 12, 70, -45, 110, 5, 300, 33, -33, 48};
  for (const bool large : {true, false})
    for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale}) {
      scene.SetLargeLabels(large);
      UseScale(scale);
      size_t step = 0;
      for (int round = 0; round < 2; ++round)
        for (const int page : order) {
          user.Click(pages.Tabs().TabCell(page).Centre());
          (void)user.TakeRepaint();
          // A few frames of the glide, then the next click lands during it.
          for (int frame = 0; frame < 3; ++frame, ++step) {
            const int ms = steps[step % std::size(steps)];
            host.Render(64);
            user.Frame(std::abs(ms));
            if (ms > 0) (void)user.TakeRepaint();
          }
          if (page != order[std::size(order) - 1]) continue;
          for (int ms = 0; ms < 1600; ms += 100, ++step) {
            host.Render(64);
            user.Frame(steps[step % std::size(steps)] > 0 ? 100 : 1);
            (void)user.TakeRepaint();
          }
          const std::string where = "round " + std::to_string(round) + (large ? ", large labels" : "");
          EXPECT_EQ(pages.Tabs().Underline().position, page) << where << " at " << scale;
          EXPECT_FALSE(pages.Tabs().Underline().IsMoving()) << where << " at " << scale;
          EXPECT_FALSE(scene.NeedsRepaint()) << where << " at " << scale;
          ::ExpectAsWhole(user, scene, where);
        }
    }
  scene.SetLargeLabels(false);
}
