// Looking changes nothing: opening and closing the editor's pages, tabs, panels, lists and overlays through the
// pointer leaves the sound that the plug-in saves byte for byte as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/fx/fx_arp_card.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/header/history_button.h"
#include "editor/modsources/env_editor.h"
#include "editor/modsources/lfo_display.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/control_tags.h"
#include "editor/routing/remap_editor.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/pages.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_view_host.h"
#include "editor/wavebrowser/wave_browser.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/zone_matrix.h"
#include "files/audio/wav_writer.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

/// How long the walk's sample may take to load on a busy machine.
constexpr auto kLongestLoad = std::chrono::seconds(30);

class SavedSoundWalk : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  ui::Scene& Scene() { return editor->GetScene(); }

  /// A sound away from Init: a stereo sample in the sampler, effects on, a route and a drawn envelope.
  void MakeASound() {
    DecodedAudio stereo;
    stereo.sampleRate = 44100;
    for (int i = 0; i < 22050; ++i) {
      stereo.left.push_back(0.5f * std::sin(i * 0.05f));
      stereo.right.push_back(0.3f * std::sin(i * 0.031f));
    }
    ASSERT_TRUE(WriteWavFile(folder / "stereo.wav", stereo, WavDepth::Float32));
    Synth().Sound().Sampler().LoadInstrument(folder / "stereo.wav");
    for (FxId id : {FxId::Phaser, FxId::Delay, FxId::Compressor}) host.Set(FindFxSends(id)->masterSwitch, 1);
    host.Set({{kSamplerOn, 1}, {kEnvIds.mode[1], 1}, {kArpOn, 1}, {kArpMode, 1}, {kOsc1ToArp, 1}});
    Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Pitch, 0.25f);
    // The file loads on a thread below this one in priority, which a busy machine can keep waiting far longer than a
    // few quick settles take: the wait is for the load's end, bounded by time, and leaves that thread the processor.
    const auto giveUp = std::chrono::steady_clock::now() + kLongestLoad;
    while (Synth().Audio().Conditions().pendingLoadJobs.InUse() && std::chrono::steady_clock::now() < giveUp) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Settle();
    ASSERT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 1u) << "the sample has not loaded";
  }
  void Settle() {
    host.Flush();
    host.Context().FireTimers();
    user.Frame();
  }
  /// Whether the pointer reaches the control at its centre.
  bool Reached(const ui::Control& control) {
    return control.IsVisible() && !control.Bounds().IsEmpty() &&
           Scene().ControlAt(control.Bounds().Centre()) == &control;
  }
  /// Those in view of the page, or of the window or view that `scope` names.
  template <class T>
  std::vector<T*> ReachedOnPage() {
    std::vector<T*> found;
    for (ui::Control* c : (scope ? scope : &Scene().Root())->All())
      if (auto* t = dynamic_cast<T*>(c); t && Reached(*t)) found.push_back(t);
    return found;
  }
  bool PopupOpen() {
    for (const auto& child : Scene().Popups().Children())
      if (child->IsVisible() && child.get() != scope) return true;
    return user.OpenMenu() != nullptr;
  }
  /// The step is one that the walk took; when the saved sound differs from the one before it, it is named.
  void Check(const std::string& step) {
    Settle();
    ++steps;
    const std::optional<Bytes> now = Synth().SerializeState();
    ASSERT_TRUE(now);
    if (*now == saved) return;
    size_t at = 0;
    while (at < now->size() && at < saved.size() && (*now)[at] == saved[at]) ++at;
    changed.push_back(step + " (from byte " + std::to_string(at) + ")");
    saved = *now;
  }
  /// Each tab of each strip in view, then the one that was chosen; one level deeper for the strips a tab shows.
  void WalkTabs(const std::string& where, int depth) {
    for (editor::TabStrip* strip : ReachedOnPage<editor::TabStrip>()) {
      if (strip == &editor->Controls().pages.Tabs()) continue;
      const int chosen = static_cast<int>(std::lround(strip->Underline().target));
      for (int tab = 0; tab < strip->TabCount(); ++tab) {
        if (!Reached(*strip)) break;
        const std::string step = where + " tab " + std::to_string(tab) + " of strip at " +
                                 std::to_string(static_cast<int>(strip->Bounds().left)) + "," +
                                 std::to_string(static_cast<int>(strip->Bounds().top));
        user.Click(strip->TabCell(tab).Centre());
        Check(step);
        WalkPanels(step);
        if (depth > 0) {
          WalkLists(step, false);
          WalkTabs(step, depth - 1);
        }
        // A tab that opens a menu of its own on the right button, such as an oscillator's copy menu.
        user.RightClick(strip->TabCell(tab).Centre());
        if (PopupOpen()) user.PressKey(ui::Key::Escape);
        Check(step + " menu");
      }
      if (Reached(*strip)) user.Click(strip->TabCell(chosen).Centre());
      Check(where + " back");
    }
  }
  /// Every list and chooser in view opens and closes with Escape, choosing nothing; every knob's menu likewise.
  void WalkLists(const std::string& where, bool knobs = true) {
    const auto openAndClose = [&](ui::Control& control, bool right, const std::string& what) {
      if (!Reached(control)) return;
      right ? user.RightClick(control.Bounds().Centre()) : user.Click(control);
      const bool opened = PopupOpen();
      if (opened) user.PressKey(ui::Key::Escape);
      EXPECT_FALSE(PopupOpen()) << where << ": " << what << " stays open after Escape";
      Check(where + " " + what + " p" + std::to_string(control.Param()));
    };
    for (editor::Dropdown* list : ReachedOnPage<editor::Dropdown>()) openAndClose(*list, false, "list");
    for (editor::MultiCheck* list : ReachedOnPage<editor::MultiCheck>()) openAndClose(*list, false, "checks");
    if (knobs)
      for (editor::Knob* knob : ReachedOnPage<editor::Knob>()) openAndClose(*knob, true, "knob menu");
  }
  /// The buttons that show a panel and hide it again.
  void WalkPanels(const std::string& where) {
    for (const char* label : {"Shapes", "TWEAK", "Show Pads"}) {
      for (editor::ActionButton* button : ReachedOnPage<editor::ActionButton>()) {
        if (button->Label() != label) continue;
        user.Click(*button);
        Check(where + " " + label + " open");
        if (Reached(*button)) user.Click(*button);
        Check(where + " " + label + " closed");
      }
    }
  }
  void ChooseFromMainMenu(const std::string& item) {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({item});
  }

  test::TempFolder folder;
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{Scene()};
  Bytes saved;
  /// A window or view of its own that the walk goes through, such as the filters' window; none for the page.
  ui::Control* scope = nullptr;
  std::vector<std::string> changed;
  int steps = 0;
};

TEST_F(SavedSoundWalk, OpeningAndClosingEveryPageTabPanelListAndOverlayKeepsTheSavedSound) {
  ASSERT_NO_FATAL_FAILURE(MakeASound());
  saved = *Synth().SerializeState();
  const Bytes start = saved;
  const Pages& pages = editor->Controls().pages;
  for (int page = 0; page < Pages::kCount; ++page) {
    user.Click(pages.Tabs().TabCell(page).Centre());
    ASSERT_EQ(pages.Shown(), page);
    const std::string where = "page " + std::to_string(page);
    Check(where);
    // The rack scrolls to the arpeggiator's card, whose tabs the walk then reaches. The ARP button also turns the
    // arpeggiator on, which it is already.
    for (editor::FxArpButton* arp : ReachedOnPage<editor::FxArpButton>()) {
      user.Click(*arp);
      Check(where + " arpeggiator card");
    }
    WalkTabs(where, 1);
    WalkPanels(where);
    WalkLists(where);
    for (editor::RemapEditor* remap : ReachedOnPage<editor::RemapEditor>()) {
      for (int curve = 0; curve < kNumRemapCurves; ++curve) {
        user.Click(remap->Geometry().Tab(curve).Centre());
        Check(where + " remap curve " + std::to_string(curve));
      }
      user.Click(remap->Geometry().Tab(0).Centre());
      Check(where + " remap curve back");
    }
  }

  // The oscillator's wavetable editor and drawn-wave panel, from the VOICE page.
  user.Click(pages.Tabs().TabCell(editor::PageIndex(PageKind::Voice)).Centre());
  const std::vector<editor::OscWaveDisplay*> waves = ReachedOnPage<editor::OscWaveDisplay>();
  ASSERT_FALSE(waves.empty());
  auto* tables = Scene().Find<editor::KVWtEditor>(editor::TagOf(editor::ControlTag::WavetableEditor));
  ASSERT_NE(tables, nullptr);
  user.Click(waves.front()->EditButton().Centre());
  ASSERT_TRUE(tables->IsOpen());
  Check("wavetable editor open");
  user.Click({editor::KVWtEditor::kBounds.right - 24, editor::KVWtEditor::kBounds.top + 20});
  EXPECT_FALSE(tables->IsOpen());
  Check("wavetable editor closed");
  auto* drawn = Scene().Find<editor::WavePopup>(editor::TagOf(editor::ControlTag::WavePopup));
  ASSERT_NE(drawn, nullptr);
  for (editor::OscWaveDisplay* wave : waves) {
    if (wave->DrawButton().IsEmpty()) continue;
    user.Click(wave->DrawButton().Centre());
    ASSERT_TRUE(drawn->IsShown());
    Check("drawn wave open");
    user.Click(drawn->CloseBox().Centre());
    EXPECT_FALSE(drawn->IsShown());
    Check("drawn wave closed");
  }

  // The wave browser under each oscillator's wave name, closed with Escape.
  for (editor::OscWaveDisplay* wave : waves) {
    user.Click(wave->TitleBox().Centre());
    auto* browser = Scene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsOpen());
    Check("wave browser open");
    user.PressKey(ui::Key::Escape);
    EXPECT_FALSE(browser->IsOpen());
    Check("wave browser closed");
  }
  // The header's vectoroscope opens the Lissajous view and closes it.
  if (ui::Control* scope = editor->Controls().header.vectoroscope; scope && Reached(*scope)) {
    for (const char* state : {"open", "closed"}) {
      user.Click(*scope);
      Check(std::string("Lissajous ") + state);
    }
  }

  // The filters' window of their own: its tabs and lists, then its close box.
  user.Click(pages.Tabs().TabCell(editor::PageIndex(PageKind::Voice)).Centre());
  editor::ActionButton* popOut = nullptr;
  for (editor::ActionButton* button : ReachedOnPage<editor::ActionButton>())
    if (button->Label() == "POP OUT") popOut = button;
  ASSERT_NE(popOut, nullptr);
  user.Click(*popOut);
  editor::TripleFilterPopup* floating = nullptr;
  for (const auto& child : Scene().Popups().Children())
    if (auto* f = dynamic_cast<editor::TripleFilterPopup*>(child.get()); f && f->IsVisible()) floating = f;
  ASSERT_NE(floating, nullptr);
  Check("filter window open");
  scope = floating;
  WalkTabs("filter window", 0);
  WalkLists("filter window");
  scope = nullptr;
  user.Click(floating->CloseRect().Centre());
  // Closed, the window is taken off the scene's pop-ups: none of them is a filter window any more.
  EXPECT_TRUE(std::ranges::none_of(Scene().Popups().Children(), [](const auto& child) {
    return dynamic_cast<editor::TripleFilterPopup*>(child.get()) != nullptr;
  }));
  Check("filter window closed");

  // Each zone of the matrix chosen by a click on its cells, at both ends of the keys and velocities, then the chosen
  // zone's own lists and knobs.
  user.Click(pages.Tabs().TabCell(editor::PageIndex(PageKind::Sampler)).Centre());
  const std::vector<editor::ZoneMatrix*> matrices = ReachedOnPage<editor::ZoneMatrix>();
  ASSERT_EQ(matrices.size(), 1u);
  const ui::Rect cells = matrices[0]->Bounds();
  for (const float across : {0.05f, 0.5f, 0.95f})
    for (const float up : {0.1f, 0.9f}) {
      user.Click({cells.left + across * cells.Width(), cells.top + up * cells.Height()});
      Check("zone matrix at " + std::to_string(across) + "," + std::to_string(up));
    }
  EXPECT_EQ(matrices[0]->SelectedZone(), 0);
  WalkLists("selected zone");

  // The simple view, by its header button, and back by FULL.
  user.Click(editor::SimpleViewHost::kSimpleButtonRect.Centre());
  ASSERT_TRUE(editor->SimpleView().IsOn());
  Check("simple view");
  scope = editor->SimpleView().Overlay();
  ASSERT_NE(scope, nullptr);
  WalkTabs("simple view", 1);
  WalkPanels("simple view");
  WalkLists("simple view");
  for (editor::OscWaveDisplay* wave : ReachedOnPage<editor::OscWaveDisplay>()) {
    user.Click(wave->TitleBox().Centre());
    auto* browser = Scene().Find<editor::WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsOpen());
    Check("simple view wave browser open");
    user.PressKey(ui::Key::Escape);
    EXPECT_FALSE(browser->IsOpen());
    Check("simple view wave browser closed");
  }
  // The envelope's and the LFO's menus of tools, on the right button, closed with Escape.
  std::vector<ui::Control*> menus;
  for (editor::EnvelopeEditor* envelope : ReachedOnPage<editor::EnvelopeEditor>()) menus.push_back(envelope);
  for (editor::LfoDisplay* lfo : ReachedOnPage<editor::LfoDisplay>()) menus.push_back(lfo);
  EXPECT_EQ(menus.size(), 2u);
  for (ui::Control* control : menus) {
    user.RightClick(control->Bounds().Centre());
    EXPECT_TRUE(PopupOpen()) << typeid(*control).name();
    user.PressKey(ui::Key::Escape);
    Check(std::string("simple view menu of ") + typeid(*control).name());
  }
  scope = nullptr;
  user.Click(editor::SimpleViewHost::kFullButtonRect.Centre());
  EXPECT_FALSE(editor->SimpleView().IsOn());
  Check("full view");

  // Every page and its panels again at the smallest and the largest scale.
  for (const float scale : {kMinEditorScale, kMaxEditorScale, 1.0f}) {
    Scene().SetDrawScale(scale);
    const std::string at = "scale " + std::to_string(scale);
    Check(at);
    for (int page = 0; page < Pages::kCount; ++page) {
      user.Click(pages.Tabs().TabCell(page).Centre());
      ASSERT_EQ(pages.Shown(), page) << at;
      Check(at + " page " + std::to_string(page));
      WalkPanels(at + " page " + std::to_string(page));
    }
  }

  // The overlays of the main menu, each opened and closed as the user does: the browser from the menu again, the
  // preferences by their X, the about box by any click.
  ChooseFromMainMenu("Preset Browser");
  Check("preset browser open");
  ChooseFromMainMenu("Preset Browser");
  Check("preset browser closed");
  PreferencesOverlay& preferences = *editor->Controls().overlays.preferences;
  ChooseFromMainMenu("Preferences\u2026");
  ASSERT_TRUE(preferences.IsShown());
  Check("preferences open");
  user.Click(preferences.CloseRect().Centre());
  EXPECT_FALSE(preferences.IsShown());
  Check("preferences closed");
  AboutOverlay& about = *editor->Controls().overlays.about;
  ChooseFromMainMenu("About Ostralune\u2026");
  ASSERT_TRUE(about.IsShown());
  Check("about open");
  user.Click(about.PanelRect().Centre());
  EXPECT_FALSE(about.IsShown());
  Check("about closed");
  user.Click(*editor->Controls().header.menu);
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.PressKey(ui::Key::Escape);
  Check("main menu");

  EXPECT_GT(steps, 300);
  EXPECT_TRUE(changed.empty()) << changed.size() << " steps changed the saved sound, the first: " << changed.front();
  for (const std::string& step : changed) ADD_FAILURE() << step;
  EXPECT_TRUE(*Synth().SerializeState() == start);
}

}  // namespace
