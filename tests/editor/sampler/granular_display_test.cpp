// The granular effect's display on its card of the FX page, fed by the engine's grains.

#include "editor/sampler/granular_display.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/editor.h"
#include "editor/fx/fx_rack.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

class GranularCard : public test::LibraryFixture {
 protected:
  GranularCard() {
    editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
    for (const auto& [id, value] : {std::pair{kFxGranularOn, 1.0}, {kOsc1ToGran, 1.0}, {kGranMix, 1.0}}) Set(id, value);
  }
  /// As the user sets it in the window.
  void Set(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
    user.Frame();
  }
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  editor::GranularDisplay& Display() {
    for (const auto& section : editor->Controls().pages.Page(PageKind::Fx).Sections())
      if (auto* rack = dynamic_cast<editor::FxRackSection*>(section.get()))
        if (auto* display = dynamic_cast<editor::GranularDisplay*>(rack->Cards()[FxId::Granular].display))
          return *display;
    throw std::logic_error("no granular display");
  }
  /// Renders and draws a while, as the window would while the note sounds.
  void PlayFor(int frames) {
    for (int i = 0; i < frames; ++i) {
      host.RenderSeconds(0.04);
      user.Frame(40);
    }
  }

  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(GranularCard, ShowsTheGrainsWhileTheyPlayAndTakesNoPointer) {
  editor::GranularDisplay& display = Display();
  ASSERT_TRUE(display.IsVisible());
  EXPECT_NE(editor->GetScene().ControlAt(display.Bounds().Centre()), &display);
  EXPECT_TRUE(display.Grains().dots.empty());

  host.NoteOn(60);
  PlayFor(15);
  EXPECT_FALSE(display.Grains().dots.empty());
  for (const GrainDot& grain : display.Grains().dots) {
    EXPECT_GE(grain.position, 0);
    EXPECT_LE(grain.position, 1);
  }
  user.Screenshot("granular-card");

  // Once the effect is off, its grains end.
  host.NoteOff(60);
  Set(kFxGranularOn, 0);
  PlayFor(40);
  EXPECT_TRUE(display.Grains().dots.empty());
}

}  // namespace
