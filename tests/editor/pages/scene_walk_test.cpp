#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/browser/preset_browser.h"
#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/fxdisplays/filter_popup.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/sampler/sampler_section.h"
#include "editor/simple/mode_button.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/sampler_mini_panels.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "layout_check.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "model/routes/mod_route_list.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "plugin/session/preset_actions.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

class EditorPages : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    user.Frame();
  }
  static bool Seen(const ui::Control& control) {
    for (const ui::Control* up = control.Parent(); up; up = up->Parent())
      if (!up->ChildClip().Contains(control.Bounds().Centre())) return false;
    return true;
  }
  static bool IsWorked(const ui::Control& c) { return test::IsWorked(c); }
  static std::string Name(const ui::Control& c) { return test::Described(c); }
  void Walk(const std::string& state) {
    user.Frame();
    std::vector<const ui::Control*> shown;
    for (const ui::Control* c : editor->GetScene().Root().All())
      if (c->IsVisible() && !c->Bounds().IsEmpty() && IsWorked(*c) && Seen(*c)) shown.push_back(c);
    ASSERT_FALSE(shown.empty()) << state;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(editor->GetScene().ControlAt(shown[i]->Bounds().Centre()), shown[i])
          << state << ": " << Name(*shown[i]);
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->Bounds().Inset(0.5f).Intersects(shown[j]->Bounds().Inset(0.5f)))
            << state << ": " << Name(*shown[i]) << " / " << Name(*shown[j]);
    }
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

// Every page, the header and the FX page with several cards, with the standard and the larger labels: no two
// controls that can be seen overlap, and each takes a click at its centre.
TEST_F(EditorPages, NoTwoControlsOverlapOnAnyPageAndEachTakesItsOwnClick) {
  for (const bool large : {false, true}) {
    editor->GetScene().SetLargeLabels(large);
    const std::string tag = large ? " large" : "";
    for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Fx, PageKind::Matrix}) {
      editor->Controls().pages.Show(editor::PageIndex(kind));
      Walk("page " + std::to_string(static_cast<int>(kind)) + tag);
    }
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    for (FxId id : {FxId::Phaser, FxId::Chorus, FxId::Delay, FxId::Compressor}) Set(FindFxSends(id)->masterSwitch, 1);
    Walk("fx three cards" + tag);
  }
}

// Every tab of every page, chosen by the pointer: the controls that the tab shows, or binds to another oscillator,
// envelope, LFO or filter, stand apart and each takes its own click, after the tab switch and after the window is
// scaled.
TEST_F(EditorPages, EveryTabOfEveryPageShowsItsControlsApart) {
  for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Fx, PageKind::Matrix}) {
    editor->Controls().pages.Show(editor::PageIndex(kind));
    user.Frame();
    std::vector<const editor::TabStrip*> strips;
    for (const ui::Control* c : editor->Controls().pages.Page(kind).All())
      if (const auto* strip = dynamic_cast<const editor::TabStrip*>(c); strip && strip->IsVisible() && Seen(*strip))
        strips.push_back(strip);
    for (const editor::TabStrip* strip : strips)
      for (int tab = strip->TabCount() - 1; tab >= 0; --tab) {
        if (!strip->IsVisible()) break;
        user.Click(strip->TabCell(tab).Centre());
        Walk("page " + std::to_string(static_cast<int>(kind)) + " " + Name(*strip) + " tab " + std::to_string(tab));
      }
  }
  for (const float scale : {kMinEditorScale, kMaxEditorScale}) {
    editor->GetScene().SetDrawScale(scale);
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
    Walk("voice at scale " + std::to_string(scale));
  }
}

// The sampler's TWEAK panel floats over the page with its knobs bound to the oscillators that the sampler's granular
// and unison binds name: bound anew, dragged and scaled, its knobs stay inside it and apart.
TEST_F(EditorPages, TheTweakPanelsReboundKnobsStayInsideIt) {
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
  user.Frame();
  const editor::ActionButton* tweak = nullptr;
  for (const ui::Control* c : editor->Controls().pages.Page(PageKind::Sampler).All())
    if (const auto* button = dynamic_cast<const editor::ActionButton*>(c); button && button->Label() == "TWEAK")
      tweak = button;
  ASSERT_NE(tweak, nullptr);
  user.Click(*tweak);
  const std::vector<editor::TweakPortal*> portals = editor->GetScene().Root().All<editor::TweakPortal>();
  ASSERT_EQ(portals.size(), 1u);
  editor::TweakPortal* portal = portals[0];
  ASSERT_TRUE(portal->IsOpen());
  const auto check = [&](const std::string& state) {
    user.Frame();
    std::vector<const ui::Control*> knobs;
    for (const ui::Control* c : portal->All())
      if (c != portal && c->IsVisible()) knobs.push_back(c);
    ASSERT_FALSE(knobs.empty()) << state;
    for (size_t i = 0; i < knobs.size(); ++i) {
      EXPECT_TRUE(portal->Bounds().Contains(knobs[i]->Bounds())) << state << ": " << Name(*knobs[i]);
      EXPECT_EQ(editor->GetScene().ControlAt(knobs[i]->Bounds().Centre()), knobs[i])
          << state << ": " << Name(*knobs[i]);
      for (size_t j = i + 1; j < knobs.size(); ++j)
        EXPECT_FALSE(knobs[i]->Bounds().Inset(0.5f).Intersects(knobs[j]->Bounds().Inset(0.5f)))
            << state << ": " << Name(*knobs[i]) << " / " << Name(*knobs[j]);
    }
  };
  check("opened");
  Set(kSampGranularOsc, 3);
  Set(kSampUnisonOsc, 2);
  check("bound to other oscillators");
  const ui::Point title{portal->Bounds().CentreX(), portal->Bounds().top + 8};
  user.Drag(title, title + ui::Point{-300, 200});
  check("dragged");
  for (const float scale : {kMinEditorScale, kMaxEditorScale}) {
    editor->GetScene().SetDrawScale(scale);
    check("scale " + std::to_string(scale));
  }
  // The granular row plays the third oscillator's grains, the unison row the second's voices.
  EXPECT_NE(portal->KnobParam(0), portal->KnobParam(editor::TweakPortal::kColumns));
}

// Each way the window lays itself out again, and back, on every page: the keyboard hidden and shown, the routing, audio
// input and chakra panels beside the pages hidden and shown, the larger labels and back, the simple view and back, a
// preset that plays in other modes and Init, the sampler's pads and keys, the rack's cards switched on and off, routes
// added and taken away, a mode changed by a list and then undone and redone by the header's buttons. Afterwards every
// control in sight takes its own click, lies inside its panel and apart from the others, and a click where a control
// lay before changes nothing.
TEST_F(EditorPages, EveryRelayoutLeavesItsControlsInsideTheirPanelsAndNothingBehind) {
  const auto menu = [&](const char* entry) {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem({entry});
  };
  // A panel that the main menu shows or hides beside the pages, which lay themselves out around it, or the labels.
  Preferences& preferences = Synth().UserPreferences().Stored();
  const std::vector<std::string> routing = {"Theme", "Show routing panel"}, audioIn = {"Show Audio In Panel"},
                                 chakra = {"Esoteric", "Show Chakra Panel"}, labels = {"Theme", "Larger labels"};
  const auto toggle = [&](const std::vector<std::string>& path, const FlagPreference& flag, bool on) {
    user.Click(*editor->Controls().header.menu);
    user.ChooseMenuItem(path);
    EXPECT_EQ(preferences.Get(flag), on) << path.back();
  };
  const auto view = [&](int tag) { user.Click(*editor->GetScene().Find<editor::KVModeBtn>(tag)); };
  const auto samplerButton = [&](const std::string& label) -> const editor::ActionButton* {
    for (const ui::Control* c : editor->Controls().pages.Page(PageKind::Sampler).All())
      if (const auto* b = dynamic_cast<const editor::ActionButton*>(c); b && b->Label() == label && test::InSight(*b))
        return b;
    return nullptr;
  };
  const auto cards = [&](double on) {
    for (FxId id : {FxId::Phaser, FxId::Chorus, FxId::Delay, FxId::Compressor, FxId::Reverb})
      Set(FindFxSends(id)->masterSwitch, on);
  };
  ModRouteList& routes = Synth().Engine().Inputs().routes;
  const auto routesOf = [&](int count) {
    routes.ClearMatrix();
    const ModSourceId sources[] = {ModSourceId::Lfo1,   ModSourceId::ModWheel, ModSourceId::Macro1,
                                   ModSourceId::Macro2, ModSourceId::Lfo1,     ModSourceId::ModWheel};
    const ModDestId dests[] = {ModDestId::Filter1Cutoff, ModDestId::Pitch,     ModDestId::Osc2Phase,
                               ModDestId::Filter1Cutoff, ModDestId::Osc2Phase, ModDestId::Filter1Cutoff};
    for (int i = 0; i < count; ++i) routes.AddMatrixSlot(sources[i], dests[i], 0.1f * static_cast<float>(i + 1));
    host.Idle();
    user.Frame();
  };
  // A sound whose oscillator, filter, envelope and LFO play in other modes, saved and the instrument set back to Init.
  const std::pair<ParamId, double> modes[] = {{kOscIds.source[0], 2}, {kFilterModel, 6}, {kEnv1Mode, 1},
                                              {kLfo1Mode, 1},         {kArpMode, 2},     {kSampPlayMode, 1}};
  for (const auto& [id, plain] : modes) Synth().Params().Set(id, plain);
  const Result<std::string> otherModes = Synth().Presets().Save("", "Other modes", {});
  ASSERT_TRUE(otherModes);
  ASSERT_TRUE(Synth().Presets().RequestFileAction(FileAction::Init, "", ""));
  host.Idle();
  user.Frame();
  ASSERT_EQ(Synth().Params().Get(kFilterModel), 0);
  const auto voiceButton = [&](const std::string& label) -> const editor::ActionButton* {
    for (const ui::Control* c : editor->Controls().pages.Page(PageKind::Voice).All())
      if (const auto* b = dynamic_cast<const editor::ActionButton*>(c); b && b->Label() == label && test::InSight(*b))
        return b;
    return nullptr;
  };
  const auto filtersWindow = [&]() -> editor::TripleFilterPopup* {
    const auto found = editor->GetScene().Popups().All<editor::TripleFilterPopup>();
    return found.empty() ? nullptr : found.front();
  };
  const auto load = [&](FileAction action, const std::string& path) {
    ASSERT_TRUE(Synth().Presets().RequestFileAction(action, path, "Other modes"));
    host.Idle();
    user.Frame();
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"a preset of other modes loaded",
       [&] {
         load(FileAction::LoadPreset, *otherModes);
         EXPECT_EQ(Synth().Params().Get(kFilterModel), 6) << "the preset is loaded";
       }},
      {"Init loaded", [&] { load(FileAction::Init, ""); }},
      {"keyboard hidden", [&] { menu("Hide Keyboard"); }},
      {"keyboard shown", [&] { menu("Hide Keyboard"); }},
      {"routing panel hidden", [&] { toggle(routing, preference::kHideRoutingRail, true); }},
      {"routing panel shown", [&] { toggle(routing, preference::kHideRoutingRail, false); }},
      {"audio input panel shown", [&] { toggle(audioIn, preference::kShowAudioIn, true); }},
      {"audio input panel hidden", [&] { toggle(audioIn, preference::kShowAudioIn, false); }},
      {"chakra panel shown", [&] { toggle(chakra, preference::kShowChakra, true); }},
      {"chakra panel hidden", [&] { toggle(chakra, preference::kShowChakra, false); }},
      {"larger labels", [&] { toggle(labels, preference::kLargeLabels, true); }},
      {"standard labels", [&] { toggle(labels, preference::kLargeLabels, false); }},
      {"simple view", [&] { view(editor::KVModeBtn::kSimpleTag); }},
      {"full view", [&] { view(editor::KVModeBtn::kFullTag); }},
      {"pads shown",
       [&] {
         editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
         user.Frame();
         if (const auto* b = samplerButton("Show Pads")) user.Click(*b);
       }},
      {"keys shown",
       [&] {
         editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
         user.Frame();
         if (const auto* b = samplerButton("Show Keys")) user.Click(*b);
       }},
      {"cards on", [&] { cards(1); }},
      {"cards off", [&] { cards(0); }},
      {"six routes", [&] { routesOf(6); }},
      {"no routes", [&] { routesOf(0); }},
      {"filter model chosen from its list, undone",
       [&] {
         editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
         user.Frame();
         for (editor::Dropdown* list : editor->GetScene().Root().All<editor::Dropdown>())
           if (list->Param() == kFilterModel && test::InSight(*list)) {
             user.Click(list->FieldBox().Centre());
             if (auto* rows = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup()))
               user.Click(rows->RowRect(rows->FirstRow() + 5).Centre());
             break;
           }
         user.Frame();
         EXPECT_NE(Synth().Params().Get(kFilterModel), 0) << "a model was chosen";
         user.Click(*editor->Controls().header.undo);
       }},
      {"redone", [&] { user.Click(*editor->Controls().header.redo); }},
      {"filters window popped out",
       [&] {
         editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
         user.Frame();
         if (const auto* b = voiceButton("POP OUT")) user.Click(*b);
         EXPECT_TRUE(filtersWindow()) << "the filters window opens";
       }},
      {"a model chosen in the filters window",
       [&] {
         if (!filtersWindow()) return;
         for (editor::Dropdown* list : filtersWindow()->All<editor::Dropdown>())
           if (list->Param() == kFilterModel && test::InSight(*list)) {
             user.Click(list->FieldBox().Centre());
             if (auto* rows = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup()))
               user.Click(rows->RowRect(rows->FirstRow() + 7).Centre());
           }
         user.Frame();
       }},
      {"filters window closed",
       [&] {
         if (filtersWindow()) user.Click(filtersWindow()->CloseRect().Centre());
       }},
  };
  const auto value = [&](int p) { return Synth().Params().Get(static_cast<ParamId>(p)); };
  const auto restore = [&](int p, double v) { Set(static_cast<ParamId>(p), v); };
  const auto settle = [&] {
    for (int guard = 0; guard < 4 && editor->GetScene().TopPopup(); ++guard) user.PressKey(ui::Key::Escape);
    // What now lies there may open the preset browser, as the simple view's strip does.
    if (editor->Controls().overlays.browser->IsOpen()) editor->Controls().overlays.browser->Close();
    user.Frame();
  };
  std::vector<std::string> faults;
  for (PageKind kind : {PageKind::Voice, PageKind::Sampler, PageKind::Fx, PageKind::Matrix})
    for (const auto& step : steps) {
      editor->Controls().pages.Show(editor::PageIndex(kind));
      user.Frame();
      const std::string state = std::string(editor::kPageNames[editor::PageIndex(kind)]) + ", " + step.name;
      const std::vector<test::PlacedControl> before = test::WorkedInSight(editor->GetScene());
      step.change();
      user.Frame();
      for (std::string& fault : test::LayoutFaults(editor->GetScene(), state)) faults.push_back(std::move(fault));
      for (std::string& fault :
           test::ClicksWhereControlsLay(user, editor->GetScene(), before, state, value, restore, settle))
        faults.push_back(std::move(fault));
    }
  std::string found;
  for (const std::string& fault : faults) found += fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << found;
}

}  // namespace
