#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_size.h"
#include "editor/widgets/dropdown.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/multi_check.h"
#include "editor/widgets/slider.h"
#include "editor/widgets/switches.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/sampler_mini_panels.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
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
  /// A control that the user works: a knob, chooser, slider, switch, button or tab strip.
  static bool IsWorked(const ui::Control& c) {
    return dynamic_cast<const editor::Knob*>(&c) || dynamic_cast<const editor::Dropdown*>(&c) ||
           dynamic_cast<const editor::Slider*>(&c) || dynamic_cast<const editor::PowerPill*>(&c) ||
           dynamic_cast<const editor::MultiCheck*>(&c) || dynamic_cast<const editor::ActionButton*>(&c) ||
           dynamic_cast<const editor::TabStrip*>(&c);
  }
  static std::string Name(const ui::Control& c) {
    const ui::Rect b = c.Bounds();
    return std::string(typeid(c).name()) + " p" + std::to_string(c.Param()) + " [" + std::to_string(int(b.left)) + "," +
           std::to_string(int(b.top)) + " " + std::to_string(int(b.right)) + "," + std::to_string(int(b.bottom)) + "]";
  }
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

}  // namespace
