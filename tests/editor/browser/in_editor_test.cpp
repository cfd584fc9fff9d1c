#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/keys/mini_keys.h"
#include "editor/routing/routing_rail.h"
#include "editor/simple/mode_button.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_strip.h"
#include "editor/skins/skin_editor.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "files/library/preference_keys.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::KVModeBtn;
using editor::KVPresetBrowser;
constexpr std::chrono::milliseconds kFrameGap{4};

/// The whole editor of a synthesizer, with a user data folder of its own.
class InEditor : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  KVPresetBrowser& Browser() { return *editor->Controls().overlays.browser; }
  editor::KVSimpleOverlay& Simple() { return *editor->SimpleView().Overlay(); }
  KVModeBtn& ModeButton(int tag) { return *editor->GetScene().Find<KVModeBtn>(tag); }
  /// The card hides the pages beneath, which are not drawn under it: the picture is the one that drawing them gives.
  void ExpectCardOpaque(std::string_view step) {
    editor->GetScene().InvalidateAll();
    const ui::Image covered = user->Screenshot();
    Browser().SetCoversBeneath(false);
    editor->GetScene().InvalidateAll();
    EXPECT_TRUE(user->Screenshot().pixels == covered.pixels) << step;
    Browser().SetCoversBeneath(true);
  }
  /// What the window shows after partial repaints is what drawing the whole of it anew gives, within the step by
  /// which a repaint's edge may round a colour otherwise.
  /// With `uncovered`, the whole window is drawn with the card as a control like any other, nothing kept beneath it.
  void ExpectAsDrawnWhole(std::string_view step, bool uncovered = false) {
    const ui::Image shown = user->Screenshot();
    if (uncovered) Browser().SetCoversBeneath(false);
    editor->GetScene().InvalidateAll();
    const ui::Image whole = user->Screenshot();
    int most = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i)
      for (const auto channel : {&ui::Color::r, &ui::Color::g, &ui::Color::b, &ui::Color::a})
        most = std::max(most, std::abs(whole.pixels[i].*channel - shown.pixels[i].*channel));
    EXPECT_LE(most, 1) << step;
    if (uncovered) Browser().SetCoversBeneath(true);
  }
  void Reopen() {
    // The driver leaves the scene of the editor it drove as it goes, so it goes first.
    user.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<test::UiDriver>(editor->GetScene());
  }

  /// Opens the preset browser from its selector once its folder is read, and a real window over the editor; none
  /// where the browser did not open.
  std::unique_ptr<ui::Window> OpenBrowserInWindow() {
    user->Click(editor->Controls().header.presets->IconRect().Centre());
    while (Synth().Presets().Index().Scanning()) user->Wait(20);
    if (!Browser().IsOpen()) {
      ADD_FAILURE() << "the browser did not open";
      return nullptr;
    }
    return test::OpenShownWindow(editor->GetScene());
  }
  /// Runs the editor's ticks and the window's frames together, `kFrameGap` apart.
  void RunFrames(ui::Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
      user->Frame();
      window.Pump();
      std::this_thread::sleep_for(kFrameGap);
    }
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  std::unique_ptr<test::UiDriver> user = std::make_unique<test::UiDriver>(editor->GetScene());
};

TEST_F(InEditor, TheSelectorAndTheMenuOpenTheBrowserAndItsSaveForm) {
  PresetSelector& selector = *editor->Controls().header.presets;
  user->Click(selector.IconRect().Centre());
  ASSERT_TRUE(Browser().IsOpen());
  EXPECT_TRUE(editor->Overlays().IsOpen()) << "the animated displays pause under it";
  user->Click(selector.IconRect().Centre());
  EXPECT_FALSE(Browser().IsOpen());
  EXPECT_FALSE(editor->Overlays().IsOpen());

  user->Click(*editor->Controls().header.menu);
  user->ChooseMenuItem({"Save Preset"});
  ASSERT_TRUE(Browser().IsOpen());
  ASSERT_TRUE(Browser().State().saving);
  EXPECT_EQ(Browser().State().form.name, "New Preset");
  EXPECT_EQ(Browser().State().form.bank, "User");
  user->Type("Evening");  // the name is being edited, and selected
  user->PressKey(ui::Key::Enter);
  user->Click(Browser().Layout().saveConfirm.Centre());
  EXPECT_FALSE(platform::IsMissing(Synth().Presets().Index().PathFor("User", "Evening")));
  user->Frame();
  EXPECT_EQ(selector.ShownName(), "Evening");

  user->Click(*editor->Controls().header.menu);
  user->ChooseMenuItem({"Preset Browser"});
  EXPECT_FALSE(Browser().IsOpen());

  // After a restart, a new instance finds the preset by its name and loads it.
  const double attack = Synth().Params().GetNormalized(kAttack);
  user.reset();
  editor.reset();
  test::TestHost restarted{MakePlug};
  auto& synth = restarted.Instance<Ostralune>();
  synth.EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(attack < 0.5 ? 0.9 : 0.1), ParamSource::Ui);
  Editor next(synth);
  test::UiDriver person(next.GetScene());
  KVPresetBrowser& browser = *next.Controls().overlays.browser;
  person.Click(next.Controls().header.presets->IconRect().Centre());
  person.Click(browser.Layout().search.Centre());
  person.Type("even");
  person.PressKey(ui::Key::Enter);
  while (synth.Presets().Index().Scanning()) person.Wait(20);
  person.Frame();
  ASSERT_EQ(browser.Rows().size(), 1u);
  person.Click(browser.Layout().Row(0).Centre());
  EXPECT_EQ(synth.Sound().PresetName(), "Evening");
  EXPECT_NEAR(synth.Params().GetNormalized(kAttack), attack, 1e-3);
}

// The list lights the sound that the header names, however it came: restored at a start (which keeps no file), stepped
// to by the header's arrows, or chosen from the header's menu or from the list.
TEST_F(InEditor, TheBrowserLightsTheSoundThatTheHeaderNames) {
  for (const char* name : {"Pad One", "Pad Three", "Pad Two"}) ASSERT_TRUE(Synth().Presets().Save("User", name, {}));
  ASSERT_TRUE(Synth().Presets().Load(Synth().Presets().Index().PathFor("User", "Pad Two")));
  const Bytes saved = host.Save();
  user.reset();
  editor.reset();
  test::TestHost restarted{MakePlug};
  ASSERT_TRUE(restarted.Restore(saved));
  auto& synth = restarted.Instance<Ostralune>();
  Editor next(synth);
  test::UiDriver person(next.GetScene());
  PresetSelector& selector = *next.Controls().header.presets;
  KVPresetBrowser& browser = *next.Controls().overlays.browser;
  const auto lit = [&] {
    person.Frame();
    const int row = browser.SelectedRow();
    return row >= 0 ? browser.Rows()[static_cast<size_t>(row)].name : std::string("(none)");
  };
  const auto arrow = [&](const char* label) {
    for (auto* button : next.GetScene().Root().All<editor::ActionButton>())
      if (button->Label() == label) return person.Click(*button);
    ADD_FAILURE() << "no " << label;
  };
  person.Click(selector.IconRect().Centre());
  // The new instance's first scan of the folder may not have begun when the browser opens.
  for (int waited = 0; waited < 500 && (synth.Presets().Index().Scanning() || browser.Rows().size() < 4); ++waited)
    person.Wait(20);
  ASSERT_TRUE(browser.IsOpen());
  ASSERT_EQ(browser.Rows().size(), 4u);
  EXPECT_EQ(selector.ShownName(), "Pad Two");
  EXPECT_EQ(lit(), "Pad Two") << "restored";

  person.Click(browser.Layout().Row(1).Centre());  // Pad One, chosen in the list
  EXPECT_EQ(selector.ShownName(), "Pad One");
  EXPECT_EQ(lit(), "Pad One") << "chosen in the list";
  arrow(">");
  EXPECT_EQ(selector.ShownName(), "Pad Three");
  EXPECT_EQ(lit(), "Pad Three") << "after >";
  person.Click(selector.Bounds().Centre());
  person.ChooseMenuItem({"User", "Pad Two"});
  EXPECT_EQ(lit(), "Pad Two") << "chosen from the header's menu";
  person.Click(selector.Bounds().Centre());
  person.ChooseMenuItem({"Init"});
  EXPECT_EQ(lit(), "Init") << "Init from the header's menu";

  // Stepped to while it was closed, and opened again.
  person.Click(selector.IconRect().Centre());
  arrow("<");
  person.Click(selector.IconRect().Centre());
  EXPECT_EQ(selector.ShownName(), "Pad Two");
  EXPECT_EQ(lit(), "Pad Two") << "opened again";
}

// Scrolled by the wheel and back to its top, the list draws over the pages as it did before it was scrolled.
TEST_F(InEditor, TheBrowsersCardHidesThePagesAfterItsListScrolls) {
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(Synth().Presets().Save(i % 2 ? "Keys" : "Leads", "Sound " + std::to_string(i), {}));
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(Browser().IsOpen());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  ASSERT_GT(static_cast<int>(Browser().Rows().size()), 2 * Browser().Layout().VisibleRows());
  ExpectCardOpaque("before a scroll");
  const ui::Point list = Browser().Layout().Row(2).Centre();
  user->MoveTo(list);
  user->Wheel(list, -6);
  user->Wait(40);
  ASSERT_GT(Browser().State().firstRow, 0);
  ExpectCardOpaque("scrolled");
  user->Wheel(list, 10);
  user->Wait(40);
  ASSERT_EQ(Browser().State().firstRow, 0);
  ExpectCardOpaque("scrolled back to the top");
}

// A sound loaded from the list while the card hides the pages: the window puts on the screen the frames that show the
// choice, and none for what the new sound changes beneath the card, drawn there into the kept picture afterwards. What
// the screen shows is the window's picture all along, and the card closed shows the new sound's page, at the smallest
// and the usual scale and at the largest that the test's screen holds whole, in three themes.
TEST_F(InEditor, ASoundLoadedUnderTheCardPutsNoUnchangedPictureOnTheScreen) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {}));
  for (const auto& [percent, theme] : {std::pair{70, 1}, {100, 0}, {150, 2}}) {
    const std::string where = std::to_string(percent) + " %, theme " + std::to_string(theme);
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kGuiScalePct, percent));
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    Reopen();
    const auto window = OpenBrowserInWindow();
    ASSERT_TRUE(window) << where;
    // Points of the screen, a grid of whole pixels across the window, that differ from the window's picture.
    const auto offScreen = [&] {
      const ui::Image picture = window->Screenshot();
      const float scale = editor->GetScene().DrawScale();
      int off = 0;
      for (int y = 3; y < picture.height; y += picture.height / 23)
        for (int x = 5; x < picture.width; x += picture.width / 37) {
          const auto shown = editor->GetScene().GetDesktop().ScreenColorAt({x / scale, y / scale});
          const ui::Color drawn = picture.At(x, y);
          off += !shown || shown->r != drawn.r || shown->g != drawn.g || shown->b != drawn.b;
        }
      return off;
    };
    RunFrames(*window, 60);
    for (const std::string name : {"Sound 1", "Sound 2"}) {
      const auto row = std::ranges::find(Browser().Rows(), name, &PresetEntry::name) - Browser().Rows().begin();
      ASSERT_LT(row, Browser().Layout().VisibleRows()) << name;
      const int64_t before = window->PicturesShown();
      user->Click(Browser().Layout().Row(static_cast<int>(row)).Centre());
      ASSERT_EQ(Synth().Sound().PresetName(), name);
      RunFrames(*window, 4);
      const int64_t shown = window->PicturesShown();
      EXPECT_GT(shown, before) << where << ", " << name;
      RunFrames(*window, 90);
      EXPECT_EQ(window->PicturesShown(), shown)
          << where << ", " << name << ": pictures put on the screen after the choice was shown";
      EXPECT_EQ(offScreen(), 0) << where << ", " << name;
    }
    user->Click(Browser().Layout().closeButton.Centre());
    ASSERT_FALSE(Browser().IsOpen());
    RunFrames(*window, 10);
    EXPECT_EQ(offScreen(), 0) << where << ", closed";
  }
}

// Between its round corners the card is opaque out to its sides: what a panel at the page's side beneath them
// changes, as the sampler's instrument list does when a sound loaded under the card streams from disk, puts no picture
// on the screen.
TEST_F(InEditor, WhatChangesBeneathTheCardsSidesPutsNoPictureOnTheScreen) {
  for (const int percent : {70, 100, 150}) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kGuiScalePct, percent));
    Reopen();
    editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
    const auto window = OpenBrowserInWindow();
    ASSERT_TRUE(window) << percent << " %";
    RunFrames(*window, 60);
    const ui::Rect card = Browser().Layout().card;
    int beneath = 0;
    for (editor::InstrumentBrowser* list : editor->GetScene().Root().All<editor::InstrumentBrowser>()) {
      if (!list->IsVisible()) continue;
      ASSERT_GT(list->Bounds().right, card.right - 10) << "it reaches beneath the card's side";
      ASSERT_LE(list->Bounds().right, card.right);
      const int64_t before = window->PicturesShown();
      list->SetDirty();
      RunFrames(*window, 4);
      EXPECT_EQ(window->PicturesShown(), before) << percent << " %";
      ++beneath;
    }
    EXPECT_EQ(beneath, 1) << percent << " %";
  }
  ExpectCardOpaque("the card over the sampler page");
}

// Sounds that differ, loaded by keys and clicks in the open browser, fast and slowly: around and beneath the card the
// window ends up as its whole drawing shows, also when the card is closed at once after a key.
TEST_F(InEditor, SoundsThatDifferLoadedUnderTheCardEndAsDrawnWhole) {
  const struct {
    const char* name;
    float binaural, level, attack;
  } sounds[] = {
      {"Sound 0", 0, 0.2f, 0.1f}, {"Sound 1", 1, 0.9f, 0.8f}, {"Sound 2", 0, 0.5f, 0.4f}, {"Sound 3", 1, 0.05f, 0.95f}};
  for (const auto& s : sounds) {
    for (const auto& [id, value] :
         {std::pair<ParamId, float>{kBinaural, s.binaural}, {kOsc1Level, s.level}, {kAttack, s.attack}})
      Synth().EditParam(id, GetParamInfo(id).FromNormalized(value), ParamSource::Ui);
    ASSERT_TRUE(Synth().Presets().Save("Keys", s.name, {}));
  }
  // The editor hears of a new sound through the instance's idle service, as in a host.
  const auto rest = [&](int milliseconds) {
    for (; milliseconds > 0; milliseconds -= 20) {
      host.Idle();
      user->Wait(20);
    }
  };
  for (const int percent : {70, 100, 160}) {
    const std::string where = std::to_string(percent) + " %";
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kGuiScalePct, percent));
    // The editor before goes first, so that the instance's listener is the new one's.
    user.reset();
    editor.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<test::UiDriver>(editor->GetScene());
    user->Click(editor->Controls().header.presets->IconRect().Centre());
    while (Synth().Presets().Index().Scanning()) user->Wait(20);
    rest(40);
    ASSERT_TRUE(Browser().IsOpen()) << where;
    user->Click(Browser().Layout().Row(1).Centre());
    rest(300);
    EXPECT_EQ(editor->Controls().header.presets->ShownName(), "Sound 0") << where;
    ExpectAsDrawnWhole(where + ", a click, then a rest");
    for (int i = 0; i < 2; ++i) {
      user->PressKey(ui::Key::Down);
      host.Idle();
    }
    rest(300);
    EXPECT_EQ(editor->Controls().header.presets->ShownName(), "Sound 2") << where;
    ExpectAsDrawnWhole(where + ", keys in quick succession, then a rest");
    user->PressKey(ui::Key::Up);
    host.Idle();
    user->PressKey(ui::Key::Escape);
    ASSERT_FALSE(Browser().IsOpen()) << where;
    ExpectAsDrawnWhole(where + ", closed at once after a key");
  }
}

// The save form, saved or cancelled, an edit of its name taken back and a message over it answered, leave the card as
// its whole drawing shows it: the shades and the edit's box gone from every part.
// While it is open, the pointer leaving the button that opened it leaves nothing lit beneath the shade.
TEST_F(InEditor, TheSaveFormLeavesTheCardAsDrawnWhole) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {}));
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(100);
  const editor::PresetBrowserLayout layout = Browser().Layout();
  for (const bool saved : {false, true}) {
    user->Click(layout.saveButton.Centre());
    ASSERT_TRUE(Browser().State().saving);
    user->Wait(100);
    (void)user->Screenshot();
    user->MoveTo(layout.list.Centre());
    user->Wait(40);
    ExpectAsDrawnWhole(saved ? "the form open again, the pointer moved on" : "the form open, the pointer moved on");
    if (!saved) {
      // The name is being edited from the start; typing taken back by Escape goes from the field with its box.
      user->Type("Dusk");
      (void)user->Screenshot();
      user->PressKey(ui::Key::Escape);
      ASSERT_TRUE(Browser().State().saving);
      user->Wait(40);
      ExpectAsDrawnWhole("an edit taken back");
      // A message over the form, seen and answered, goes with its shade.
      user->Click(layout.fields[0].Centre());
      for (int i = 0; i < 20; ++i) user->PressKey(ui::Key::Backspace);
      user->PressKey(ui::Key::Enter);
      user->PressKey(ui::Key::Enter);
      ASSERT_EQ(user->MessageText(), "Please give the preset a name.");
      (void)user->Screenshot();
      user->AnswerMessage(ui::Answer::Ok);
      user->Wait(40);
      ExpectAsDrawnWhole("a message answered");
    }
    const editor::PresetSaveForm form = Browser().State().form;
    user->Click((saved ? layout.saveConfirm : layout.saveCancel).Centre());
    if (!user->MessageText().empty()) user->AnswerMessage(ui::Answer::Yes);  // over the sound of that name
    ASSERT_FALSE(Browser().State().saving);
    if (saved) {
      EXPECT_EQ(Synth().Presets().CurrentPath(), Synth().Presets().Index().PathFor(form.bank, form.name));
    }
    while (Synth().Presets().Index().Scanning()) user->Wait(20);
    user->Wait(100);
    ExpectAsDrawnWhole(saved ? "saved" : "cancelled");
  }
}

// Beside the card a new sound marks only what it changes there: its name in the header, and the oscillators' tabs and
// the routing rail only when the oscillators switched on or the routes differ. The window then shows what its whole
// drawing shows.
TEST_F(InEditor, ASoundLoadedUnderTheCardMarksBesideItOnlyWhatItChanges) {
  const struct {
    const char* name;
    bool osc2On;
    ModDestId route;
    bool changesTabs, changesRail;  // from the sound before
  } sounds[] = {{"Plain", false, ModDestId::Off, false, false},
                {"Plain Too", false, ModDestId::Off, false, false},
                {"Two Oscillators", true, ModDestId::Off, true, false},
                {"Routed", true, ModDestId::Osc2FineTune, false, true},
                {"Routed Too", true, ModDestId::Osc2FineTune, false, false}};
  for (const auto& s : sounds) {
    Synth().EditParam(kOsc2On, GetParamInfo(kOsc2On).FromNormalized(s.osc2On ? 1 : 0), ParamSource::Ui);
    Synth().EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(std::string_view(s.name).size() / 20.0),
                      ParamSource::Ui);
    Synth().Engine().Inputs().routes.ClearMatrix();
    if (s.route != ModDestId::Off) Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, s.route, 0.5f);
    ASSERT_TRUE(Synth().Presets().Save("Keys", s.name, {}));
  }
  // Loads it as a click on its row does, and gives the editor the frames that take the new sound.
  const auto load = [&](const char* name) {
    const auto row = std::ranges::find(Browser().Rows(), name, &PresetEntry::name) - Browser().Rows().begin();
    ASSERT_LT(row, Browser().Layout().VisibleRows()) << name;
    user->Click(Browser().Layout().Row(static_cast<int>(row)).Centre());
    for (int i = 0; i < 6; ++i) {
      host.Idle();
      user->Frame();
    }
    ASSERT_EQ(editor->Controls().header.presets->ShownName(), name);
  };
  const auto marked = [&](const ui::Control* control) {
    const ui::DirtyRegion dirt = editor->GetScene().DirtyBeside(&Browser(), false);
    return std::ranges::any_of(dirt.Rects(), [&](const ui::Rect& r) { return r.Intersects(control->DrawArea()); });
  };
  // The voice page's oscillator tabs, the strip of three whose dots light, and the rail beside the page.
  const std::vector<editor::TabStrip*> strips = editor->GetScene().Root().All<editor::TabStrip>();
  const auto oscTabs =
      std::ranges::find_if(strips, [](const editor::TabStrip* strip) { return strip->TabCount() == 3; });
  const std::vector<editor::RoutingRail*> rails = editor->GetScene().Root().All<editor::RoutingRail>();
  ASSERT_TRUE(oscTabs != strips.end() && !rails.empty());
  const editor::TabStrip* tabs = *oscTabs;
  const editor::RoutingRail* rail = rails.front();
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  load(sounds[0].name);
  user->Wait(200);
  ExpectAsDrawnWhole("the first sound");
  const ui::Rect opaque = Browser().OpaqueArea();
  const ui::Rect name = editor->Controls().header.presets->DrawArea();
  for (const auto& s : sounds) {
    if (&s == &sounds[0]) continue;
    (void)user->TakeRepaint();
    load(s.name);
    const ui::DirtyRegion beside = editor->GetScene().DirtyBeside(&Browser(), false);
    // A sound that changes only what the card hides marks nothing else beside it.
    for (const ui::Rect& r : beside.Rects())
      if (!s.changesTabs && !s.changesRail && !opaque.Contains(r) && !name.Contains(r))
        ADD_FAILURE() << s.name << ": marked beside the card at " << r.left << "," << r.top << " " << r.Width() << " x "
                      << r.Height();
    EXPECT_EQ(marked(tabs), s.changesTabs) << s.name << ": the oscillators' tabs";
    EXPECT_EQ(marked(rail), s.changesRail) << s.name << ": the routing rail";
    user->Wait(200);
    ExpectAsDrawnWhole(s.name);
  }
}

// A step of the wheel, a move of the pointer and a new selection draw what they change and nothing where nothing
// changed; the window then shows what its whole drawing shows, in every theme.
TEST_F(InEditor, TheBrowsersListDrawsOnlyWhatChanged) {
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(Synth().Presets().Save(i % 2 ? "Keys" : "Leads", "Sound " + std::to_string(i), {}));
  const auto walk = [&](const std::string& name) {
    if (!Browser().IsOpen()) user->Click(editor->Controls().header.presets->IconRect().Centre());
    while (Synth().Presets().Index().Scanning()) user->Wait(20);
    user->Wait(40);
    ASSERT_TRUE(Browser().IsOpen()) << name;
    const editor::PresetBrowserLayout layout = Browser().Layout();
    const ui::Point row = layout.Row(3).Centre();
    user->MoveTo(row);
    (void)user->TakeRepaint();
    user->MoveTo(row + ui::Point{60, 3});
    EXPECT_FALSE(user->TakeRepaint()) << name << ": a move within a row";
    user->Wheel(row, 40);
    ASSERT_EQ(Browser().State().firstRow, 0);
    (void)user->TakeRepaint();
    user->Wheel(row, 2);
    EXPECT_FALSE(user->TakeRepaint()) << name << ": a step up at the top of the list";
    user->Wheel(row, -2);
    ASSERT_GT(Browser().State().firstRow, 0);
    ExpectAsDrawnWhole(name + ", scrolled");
    user->MoveTo(layout.Row(5).Centre());
    ExpectAsDrawnWhole(name + ", another row lit");
    user->PressKey(ui::Key::Down);
    user->Wait(40);
    ExpectAsDrawnWhole(name + ", a preset chosen by its row");
    user->MoveTo(layout.closeButton.Centre());
    ExpectAsDrawnWhole(name + ", a button lit");
    user->Click(layout.search.Centre());
    user->Type("Sound 1");
    user->Wait(40);
    ExpectAsDrawnWhole(name + ", a search");
    for (int i = 0; i < 7; ++i) user->PressKey(ui::Key::Backspace);
    user->PressKey(ui::Key::Enter);
    user->Wait(40);
    ExpectAsDrawnWhole(name + ", the search cleared");
  };
  for (int theme = 0; theme < editor::kThemeCount; ++theme) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
    user->Wait(1300);  // a new theme builds the layout again
    walk(std::string(editor::ThemeName(theme)));
  }
  // At the smallest and the largest scale, and one between, where the rows' edges fall between pixels.
  for (const int percent : {70, 130, 160}) {
    ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kGuiScalePct, percent));
    Reopen();
    walk(std::to_string(percent) + " %");
  }
  // The scene drawn again as a whole, here for larger labels, draws the card again too.
  editor->GetScene().SetLargeLabels(true);
  user->Frame();
  ExpectAsDrawnWhole("larger labels", true);
}

// A letter of a search that leaves the list as it was draws none of its rows; a star clicked draws its row alone, and
// a step of the selection the two rows it leaves and lights; the window then shows what its whole drawing shows.
TEST_F(InEditor, TheBrowsersListDrawsOnlyTheRowsThatChanged) {
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(Synth().Presets().Save(i % 2 ? "Keys" : "Leads", "Sound " + std::to_string(i), {}));
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  const editor::PresetBrowserLayout layout = Browser().Layout();
  const ui::Rect body = layout.ListBody();
  // What the browser asked to draw since the last picture, within the rows, lies inside `rows`; the picture is then
  // drawn. The new sound of a preset chosen asks the pages beneath to draw again, which the card hides.
  const auto expectRowsWithin = [&](const ui::Rect& rows, const std::string& step) {
    const ui::DirtyRegion asked = editor->GetScene().DirtyBeside(nullptr);
    for (const ui::Rect& rect : asked.Rects()) {
      const ui::Rect inRows = rect.Intersection(body);
      EXPECT_TRUE(inRows.IsEmpty() || rows.Contains(inRows)) << step;
    }
    ExpectAsDrawnWhole(step);
  };
  user->Click(layout.search.Centre());
  user->Type("S");
  user->Wait(40);
  ExpectAsDrawnWhole("a search");
  user->Type("o");
  user->Wait(40);
  expectRowsWithin({}, "a letter that leaves the rows as they were");
  // Rows that show other presets of the same category and author draw those cells as they stand.
  user->Type(" Leads");
  user->Wait(40);
  ASSERT_GE(Browser().Rows().size(), static_cast<size_t>(layout.VisibleRows()));
  const ui::Rect kept(layout.CellsOf(layout.Row(0)).category.left, body.top, body.right - 8, body.bottom);
  const ui::DirtyRegion asked = editor->GetScene().DirtyBeside(nullptr);
  EXPECT_FALSE(asked.IsEmpty());
  for (const ui::Rect& rect : asked.Rects()) EXPECT_FALSE(rect.Intersects(kept)) << "a search of a bank";
  ExpectAsDrawnWhole("a search of a bank");
  for (int i = 0; i < 5; ++i) user->PressKey(ui::Key::Backspace);
  user->Wait(40);
  ExpectAsDrawnWhole("the search taken back");

  const ui::Rect row = layout.Row(3), star = layout.StarOf(row);
  user->MoveTo(star.Centre());
  (void)user->Screenshot();
  user->Click(star.Centre());
  user->Wait(40);
  ASSERT_TRUE(Browser().Rows()[static_cast<size_t>(Browser().State().firstRow + 3)].favourite);
  // The pointer lights the row it rests on a little beyond its edges.
  expectRowsWithin(row.Inset(0, -2), "a star");

  user->MoveTo(layout.description.Centre());
  (void)user->Screenshot();
  user->Click(layout.Row(5).Centre());
  user->Wait(40);
  (void)user->Screenshot();
  user->PressKey(ui::Key::Down);
  user->Wait(40);
  ASSERT_EQ(Browser().SelectedRow(), Browser().State().firstRow + 6);
  expectRowsWithin(layout.Row(5).Union(layout.Row(6)), "the next row chosen");
}

// A scan that ends with the browser open and finds a new bank draws the side, where its entries move, and what the
// list changed, not the whole card.
TEST_F(InEditor, AScanThatFindsANewBankDrawsTheSideAndWhatTheListChanged) {
  std::string saved;
  for (int i = 0; i < 30; ++i) {
    const Result<std::string> path = Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {});
    ASSERT_TRUE(path);
    saved = *path;
  }
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  (void)user->Screenshot();
  ASSERT_EQ(Browser().SideEntryCount(), 4);
  // Behind the index's back, as a preset copied into the folder while the program ran.
  const Result<Bytes> bytes = platform::ReadFile(saved);
  ASSERT_TRUE(bytes);
  const std::string added = Synth().Presets().Index().PathFor("Pads", "Warm Pad");
  std::filesystem::create_directories(platform::ToPath(added).parent_path());
  ASSERT_TRUE(platform::WriteFileSafely(added, *bytes));
  Synth().Presets().Index().Rescan();
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  ASSERT_EQ(Browser().SideEntryCount(), 5) << "All banks, Keys, Pads, the heading and All categories";

  const editor::PresetBrowserLayout layout = Browser().Layout();
  const ui::Rect count{layout.title.left, layout.title.top, layout.search.right, layout.title.bottom};
  const ui::Rect allowed[] = {layout.side, layout.ListBody(), count, layout.description.Inset(-2)};
  const ui::DirtyRegion asked = editor->GetScene().DirtyBeside(nullptr);
  EXPECT_FALSE(asked.IsEmpty());
  for (const ui::Rect& rect : asked.Rects())
    EXPECT_TRUE(std::ranges::any_of(allowed, [&rect](const ui::Rect& area) { return area.Contains(rect); }))
        << rect.left << ", " << rect.top << " to " << rect.right << ", " << rect.bottom;
  ExpectAsDrawnWhole("the new bank listed");
}

// A read of the folder that finds nothing new changes no row, but the empty list's message, which said the folder was
// being read, says what the read found: no presets at all, or none that the search matches.
TEST_F(InEditor, AnEmptyListSaysWhatTheReadOfTheFolderFound) {
  const auto open = [&](std::string_view step) {
    // The card's first frame is drawn while the folder counts as being read.
    user->Press(editor->Controls().header.presets->IconRect().Centre());
    (void)user->Screenshot();
    user->Release();
    ASSERT_TRUE(Browser().IsOpen()) << step;
    while (Synth().Presets().Index().Scanning()) user->Wait(20);
    user->Wait(80);
    ExpectAsDrawnWhole(step);
  };
  open("an empty folder, first opened");
  user->Click(Browser().Layout().search.Centre());
  user->Type("Nothing");
  user->PressKey(ui::Key::Enter);
  Browser().Close();
  user->Wait(40);
  open("a search that matches nothing, opened again");
}

// A bank or a category chosen in the side lights it and puts out the one lit before, as the side drawn whole shows.
TEST_F(InEditor, ABankChosenInTheSideMovesItsLight) {
  for (const char* bank : {"Keys", "Pads"}) ASSERT_TRUE(Synth().Presets().Save(bank, std::string(bank) + " One", {}));
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  ASSERT_EQ(Browser().SideEntryCount(), 5);
  const ui::Point away = Browser().Layout().ListBody().Centre();
  const struct {
    int entry;
    const char* step;
  } cases[] = {{2, "a bank"}, {0, "all banks"}, {1, "another bank"}};
  for (const auto& c : cases) {
    user->Click(Browser().SideEntryRect(c.entry).Centre());
    user->MoveTo(away);
    user->Wait(40);
    ExpectAsDrawnWhole(c.step);
  }
}

// Keys that come faster than the frames: a letter of the search typed and taken back within one frame leaves the
// search and the list as they were, and the frame draws nothing; each alone draws its change.
TEST_F(InEditor, ALetterTypedAndTakenBackWithinAFrameDrawsNothing) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Synth().Presets().Save("Keys", "Sound " + std::to_string(i), {}));
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Click(Browser().Layout().search.Centre());
  user->Type("Sound 1");
  (void)user->Screenshot();
  ui::InputRouter& input = editor->GetScene().Input();
  const auto letterAndBack = [&](bool back) {
    input.KeyDown({ui::Key('2')});
    input.Text("2");
    input.KeyUp({ui::Key('2')});
    if (back) {
      input.KeyDown({ui::Key::Backspace});
      input.KeyUp({ui::Key::Backspace});
    }
    user->Frame();
    return user->TakeRepaint();
  };
  EXPECT_FALSE(letterAndBack(true));
  EXPECT_EQ(Browser().State().search, "Sound 1");
  EXPECT_TRUE(letterAndBack(false)) << "\"Sound 12\" leaves one row";
  EXPECT_EQ(Browser().Rows().size(), 1u);
  user->PressKey(ui::Key::Backspace);
  EXPECT_TRUE(user->TakeRepaint());
  EXPECT_GT(Browser().Rows().size(), 1u);
  // The line goes and shows the search's box as the card draws it.
  user->PressKey(ui::Key::Escape);
  ASSERT_TRUE(Browser().IsOpen());
  ExpectAsDrawnWhole("the search's line gone");
}

TEST_F(InEditor, TheSkinEditorAndTheBrowserTakeTurns) {
  const auto skinEditorOpen = [&] { return editor->GetScene().Find<editor::KVSkinEditor>(editor::KVSkinEditor::kTag); };
  const auto chooseSkinEditor = [&] {
    user->Click(*editor->Controls().header.menu);
    user->ChooseMenuItem({"Theme", "Skin Editor..."});
  };
  user->Click(editor->Controls().header.presets->IconRect().Centre());
  ASSERT_TRUE(Browser().IsOpen());
  chooseSkinEditor();
  ASSERT_TRUE(skinEditorOpen());
  EXPECT_FALSE(Browser().IsOpen());

  Browser().Open();  // as the host's own menu may, past the skin editor that covers the editor
  user->Frame();
  EXPECT_FALSE(skinEditorOpen());
  EXPECT_FALSE(Synth().EditorState().skinEditorShown);
}

TEST_F(InEditor, TheSimpleButtonSwitchesTheViewWhichTheNextEditorKeeps) {
  for (const char* name : {"One", "Two"}) ASSERT_TRUE(Synth().Presets().Save("User", name, {}));
  user->Click(ModeButton(KVModeBtn::kSimpleTag));
  ASSERT_TRUE(Simple().IsShown());
  EXPECT_TRUE(Synth().UserPreferences().Stored().Get(preference::kSimpleView));
  for (int i = 0; i < Pages::kCount; ++i) EXPECT_FALSE(editor->Controls().pages.Page(i).IsVisible()) << i;
  EXPECT_EQ(editor->Controls().keyboard.keys->Range().end - editor->Controls().keyboard.keys->Range().first, 37);
  user->Frame();
  EXPECT_TRUE(ModeButton(KVModeBtn::kSimpleTag).IsSelected());

  editor::Knob* attack = nullptr;
  for (editor::Knob* knob : Simple().Knobs())
    if (knob->IsVisible() && knob->Param() == kAttack) attack = knob;
  ASSERT_TRUE(attack);
  const double before = Synth().Params().GetNormalized(kAttack);
  user->Drag(attack->Bounds().Centre(), attack->Bounds().Centre() + ui::Point{0, -50});
  EXPECT_GT(Synth().Params().GetNormalized(kAttack), before + 0.1);

  const ui::Rect strip = Simple().Strip().Bounds();
  user->Click({strip.right - 20, strip.CentreY()});
  user->Frame();
  EXPECT_EQ(Simple().Strip().ShownName(), "Init") << "after Two, around the end of the list";
  user->Click({strip.left + 20, strip.CentreY()});
  user->Frame();
  EXPECT_EQ(Simple().Strip().ShownName(), "Two");
  user->Click(strip.Centre());
  EXPECT_TRUE(Browser().IsOpen()) << "the strip's name opens the browser";
  user->PressKey(ui::Key::Escape);

  Reopen();
  ASSERT_TRUE(Simple().IsShown()) << "kept in the preferences";
  user->Click(ModeButton(KVModeBtn::kFullTag));
  EXPECT_FALSE(Simple().IsShown());
  EXPECT_TRUE(editor->Controls().pages.Page(editor->Controls().pages.Shown()).IsVisible());
  EXPECT_FALSE(Synth().UserPreferences().Stored().Get(preference::kSimpleView));
}

TEST_F(InEditor, ScreenshotsOfTheSimpleViewAndTheBrowser) {
  for (const char* name : {"Warm Keys", "Night Drive", "Glass Bloom"}) {
    PresetMeta meta;
    meta.category = name[0] == 'N' ? "Lead" : "Keys";
    meta.author = "Ada";
    ASSERT_TRUE(Synth().Presets().Save(name[0] == 'N' ? "Leads" : "Keys", name, meta));
  }
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.4f);
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Macro1, ModDestId::ReverbMix, 0.4f);
  user->Click(ModeButton(KVModeBtn::kSimpleTag));
  user->Wait(40);
  user->Screenshot("editor-simple-view");
  user->Click(Simple().Strip().Bounds().Centre());
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Wait(40);
  user->Screenshot("editor-preset-browser");
  ExpectCardOpaque(editor::ThemeName(static_cast<int>(editor->Context().GetPalette().GetTheme())));

  // Another theme builds the layout again: the browser and the simple view stay as they were.
  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 2));
  user->Wait(1300);
  ASSERT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Solar);
  ASSERT_TRUE(Browser().IsOpen());
  EXPECT_EQ(Browser().Rows().size(), 4u);
  user->Screenshot("editor-preset-browser-Solar");
  ExpectCardOpaque(editor::ThemeName(static_cast<int>(editor->Context().GetPalette().GetTheme())));
  user->PressKey(ui::Key::Escape);
  EXPECT_FALSE(editor->Overlays().IsOpen());
  ASSERT_TRUE(Simple().IsShown());
  user->Wait(40);
  user->Screenshot("editor-simple-view-Solar");
}

}  // namespace

namespace {

TEST_F(InEditor, ClosingTheEditorEndsThePreviewNote) {
  ASSERT_TRUE(Synth().Presets().Save("User", "Bell", {}));
  Browser().Open();
  while (Synth().Presets().Index().Scanning()) user->Wait(20);
  user->Frame();
  Browser().Select(1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!Synth().Presets().Preview().IsSounding() && std::chrono::steady_clock::now() < until) {
    Synth().OnIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(Synth().Presets().Preview().IsSounding());
  const int sent = Synth().Presets().Preview().MessagesSent();

  user.reset();
  editor.reset();
  EXPECT_FALSE(Synth().Presets().Preview().IsSounding());
  EXPECT_EQ(Synth().Presets().Preview().MessagesSent(), sent + 1) << "its note-off, so that no note hangs";
}

}  // namespace

namespace {

// A menu opened over the card from the header, closed by a choice that changes the list or by Escape that changes
// nothing, leaves nothing of itself on the screen: what it covered of the card is drawn again.
TEST_F(InEditor, AMenuClosedOverTheCardLeavesNothingOfItselfOnTheScreen) {
  for (const char* name : {"Pad One", "Pad Two"}) ASSERT_TRUE(Synth().Presets().Save("User", name, {}));
  const auto window = OpenBrowserInWindow();
  ASSERT_TRUE(window);
  RunFrames(*window, 60);
  const auto expectAsDrawnWhole = [&](std::string_view step) {
    const ui::Image shown = window->Screenshot();
    editor->GetScene().InvalidateAll();
    RunFrames(*window, 6);
    const ui::Image whole = window->Screenshot();
    int off = 0;
    ui::Rect where{1e9f, 1e9f, -1, -1};
    for (int y = 0; y < whole.height; ++y)
      for (int x = 0; x < whole.width; ++x)
        if (const ui::Color a = whole.At(x, y), b = shown.At(x, y);
            std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) {
          ++off;
          where = where.Union(ui::Rect::Sized(static_cast<float>(x), static_cast<float>(y), 1, 1));
        }
    EXPECT_EQ(off, 0) << step << ": in " << where.left << "," << where.top << " - " << where.right << ","
                      << where.bottom;
  };
  PresetSelector& selector = *editor->Controls().header.presets;
  user->Click(selector.Bounds().Centre());
  RunFrames(*window, 10);
  user->ChooseMenuItem({"User", "Pad Two"});
  RunFrames(*window, 30);
  EXPECT_EQ(Synth().Sound().PresetName(), "Pad Two");
  expectAsDrawnWhole("a preset chosen in the menu");
  user->Click(selector.Bounds().Centre());
  RunFrames(*window, 10);
  user->PressKey(ui::Key::Escape);
  RunFrames(*window, 30);
  expectAsDrawnWhole("the menu closed by Escape");
}

}  // namespace
