/*
 * Puts a recording section on the editor's pages and checks when the editor builds it, lays it
 * out, tells it of changes and shows its control. The fixture chains a test host, the plugin in
 * it, an editor and a scripted user. Parameter changes enter as the host would send them and reach
 * the sections in the window's next frame, so a check of such a change comes after a call of
 * Frame. The later tests use the same fixture for the editor's shared services: links, greying
 * rules, key hooks and the display registry.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/links/param_edits.h"
#include "editor/pages/display_registry.h"
#include "editor/pages/page_frame.h"
#include "editor/simple/simple_overlay.h"
#include "model/params/param_info.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/host/test_host.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::PageKind;

/// A section that shows one control while a parameter is on, and keeps what it was told.
class Recorder final : public editor::Section {
 public:
  explicit Recorder(editor::EditorContext& context) : Section(context) {}

  void Build(ui::Control& page) override { lamp = &page.Add<ui::Control>(ui::Rect{}, kFilterCutoff); }
  void Layout(const ui::Rect& area) override {
    laidOutIn = area;
    editor::Place(lamp, area.Centred(40, 20));
  }
  // Reads the switch anew instead of taking a value from the caller, so the lamp comes out right
  // whatever led to the call.
  void Sync() override {
    ++syncs;
    editor::SetShown(lamp, Links().params->IsOn(kSamplerOn));
  }
  // Keeps repeated ids too, which lets a test count the calls; the lamp depends on kSamplerOn
  // alone, so other ids need no Sync.
  void ParamChanged(ParamId id) override {
    params.push_back(id);
    if (id == kSamplerOn) Sync();
  }
  void ShapesChanged() override { ++shapes; }
  void SamplerZonesChanged() override { ++zones; }
  void ImpulseLoadedChanged(bool loaded) override { impulse = loaded; }

  // Null until Build has run; Layout and Sync both use it, so Build has to come first.
  ui::Control* lamp = nullptr;
  ui::Rect laidOutIn;
  int syncs = 0, shapes = 0, zones = 0;
  // Empty until the section is told, which keeps "never told" apart from "told false".
  std::optional<bool> impulse;
  std::vector<ParamId> params;
};

class Sections : public test::LibraryFixture {
 protected:
  Ostralune& Synth() { return host.Instance<Ostralune>(); }
  TabPage& Page(PageKind kind) { return editor->Controls().pages.Page(kind); }
  // Makes both calls of a host's change in order: the edit first, so that the notice to the
  // interface finds the new value in place.
  void SetFromHost(ParamId id, double plain) {
    Synth().EditParam(id, plain, ParamSource::Host);
    Synth().OnParamChangeUI(id, ParamSource::Host);
  }

  // The order of these members matters: the editor needs the host's plugin and the driver needs
  // the editor's scene. They are destroyed the other way round, the driver first.
  test::TestHost host{MakePlug};
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(Synth());
  test::UiDriver user{editor->GetScene()};
};

TEST_F(Sections, ASectionIsLaidOutInItsPageAndHearsThePluginOncePerChangeInTheNextFrame) {
  Recorder& section = Page(PageKind::Fx).AddSection<Recorder>();
  Page(PageKind::Fx).Relayout();
  EXPECT_EQ(section.laidOutIn, editor::kPageRect);
  EXPECT_EQ(section.lamp->Bounds(), editor::kPageRect.Centred(40, 20));

  // Three changes of one parameter within a frame, ending at on: the section may hear of them
  // once, and what it then reads is the last value, 1.
  SetFromHost(kSamplerOn, 1);
  SetFromHost(kSamplerOn, 0);
  SetFromHost(kSamplerOn, 1);
  Synth().EditorView().ShapesChanged();
  Synth().EditorView().SamplerZonesChanged();
  Synth().EditorView().ImpulseLoadedChanged(true);
  EXPECT_TRUE(section.params.empty()) << "the calls wait for the window's frame";
  user.Frame();
  EXPECT_EQ(std::count(section.params.begin(), section.params.end(), kSamplerOn), 1);
  EXPECT_EQ(section.shapes, 1);
  EXPECT_EQ(section.zones, 1);
  // Comparing the optional with true fails for an empty one as well as for false.
  EXPECT_EQ(section.impulse, true);
  EXPECT_FALSE(section.lamp->IsHidden());
  // A frame with no new change in between must not deliver the old calls again.
  user.Frame();
  EXPECT_EQ(section.shapes, 1);
}

TEST_F(Sections, APageWaitsForAHeldControlToBeLetGoBeforeItLaysItselfOutAgain) {
  // The page is on show and the switch on before the press, as the lamp has to be visible for the
  // pointer to take hold of it.
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Fx));
  SetFromHost(kSamplerOn, 1);
  Recorder& section = Page(PageKind::Fx).AddSection<Recorder>();
  Page(PageKind::Fx).Relayout();
  ASSERT_TRUE(section.lamp->IsVisible());
  const ui::Point on = section.lamp->Bounds().Centre();
  user.Press(on);
  // Clears the record, so that a rectangle found here later can come from nothing but a new call
  // of Layout.
  section.laidOutIn = {};
  Page(PageKind::Fx).Relayout();
  user.Frame();
  EXPECT_TRUE(section.laidOutIn.IsEmpty()) << "not under the held control";
  user.Release();
  user.Frame();
  EXPECT_EQ(section.laidOutIn, editor::kPageRect);
}

TEST_F(Sections, VisibilityFollowsTheParameterWhateverShowsThePage) {
  // Covers both orders. First the change is delivered and then the page shown; later the switch
  // turns on while the Voice page is up, and the lamp must be right when the Sampler page returns.
  Recorder& section = Page(PageKind::Sampler).AddSection<Recorder>();
  SetFromHost(kSamplerOn, 0);
  user.Frame();
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
  EXPECT_TRUE(section.lamp->IsHidden());
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Voice));
  SetFromHost(kSamplerOn, 1);
  user.Frame();
  editor->Controls().pages.Show(editor::PageIndex(PageKind::Sampler));
  EXPECT_TRUE(section.lamp->IsVisible());
}

TEST_F(Sections, AnEditorOfTheInstrumentLinksEveryPart) {
  const editor::PageLinks& links = editor->Context().Links();
  // Plain void pointers let links of different types share one array; the index in the message
  // tells which one is missing.
  const void* parts[] = {links.params,       links.live,        links.engine,    links.modulation, links.routes,
                         links.shapes,       links.matrix,      links.tables,    links.wavetables, links.sampler,
                         links.samplerStore, links.instruments, links.orchestra, links.jobs,       links.presets,
                         links.history,      links.preferences};
  for (size_t i = 0; i < std::size(parts); ++i) EXPECT_NE(parts[i], nullptr) << i;
  EXPECT_TRUE(links.sendMidi);
  // Being set is not enough: the link must lead to this very instance's shapes.
  EXPECT_EQ(links.shapes, &Synth().Shapes());
}

TEST_F(Sections, GreyingRowsFollowTheirParameters) {
  ui::Control& knob = Page(PageKind::Voice).Add<ui::Control>(ui::Rect{10, 80, 40, 110}, kFilterCutoff);
  // The rule names the parameter, not the knob, which is greyed because it is bound to the same
  // id. True means inactive, and the answer depends on a second parameter, so a change of
  // kSamplerOn has to bring the rule up again.
  editor->Context().Greying().Add({kFilterCutoff}, [](const editor::ParamEdits& p) { return !p.IsOn(kSamplerOn); });
  SetFromHost(kSamplerOn, 0);
  user.Frame();
  EXPECT_TRUE(knob.IsInactive());
  SetFromHost(kSamplerOn, 1);
  user.Frame();
  EXPECT_FALSE(knob.IsInactive());
}

TEST_F(Sections, AKeyHookComesBeforeThePianoAndAHistoryOfItsOwnTakesTheUndoKeys) {
  std::vector<ui::Key> taken;
  // The result is kept in a local for the length of the test. The hook records each key it is
  // offered but claims only the letter a, by returning true.
  auto hold = editor->Context().Keys().Set(editor::KeyHook::LiveChop, [&](const ui::KeyEvent& event) {
    taken.push_back(event.key);
    return event.key == ui::Key('a');
  });
  EXPECT_TRUE(user.PressKey(ui::Key('a')));
  EXPECT_EQ(taken, std::vector{ui::Key('a')});

  int undone = 0;
  // The comma first counts the call, then returns true for an undo and false for a redo.
  auto undo = editor->Context().Keys().SetUndo([&](bool redo) { return ++undone, !redo; });
  const int steps = Synth().History().Cursor();
  user.PressKey(ui::Key('z'), {.ctrl = true});
  EXPECT_EQ(undone, 1);
  // The plugin's own history has not moved, so the key went to the hook and not to both.
  EXPECT_EQ(Synth().History().Cursor(), steps);
}

TEST_F(Sections, AKindThatNobodyRegisteredMakesNothingAndTheSimpleViewAsksTheRegistry) {
  editor::EditorContext& context = editor->Context();
  ui::Control& page = Page(PageKind::Matrix);
  const size_t children = page.Children().size();
  // Checked only while the kind has no maker: the call must then return null and leave no empty
  // child on the page.
  if (!context.Displays().Has(editor::DisplayKind::QualityMeter)) {
    EXPECT_EQ(editor::AddDisplay(context, page, editor::DisplayKind::QualityMeter), nullptr);
    EXPECT_EQ(page.Children().size(), children);
  }
  std::vector<int> asked;
  context.Displays().Register(editor::DisplayKind::OscWave, [&](editor::EditorContext&, int index) {
    asked.push_back(index);
    return std::make_unique<ui::Control>();
  });
  // The maker was registered after the editor had built its controls, so they must be made again
  // before it is asked.
  editor->Rebuild();
  // The VOICE page's three wave displays, then the simple view's.
  EXPECT_EQ(asked, (std::vector{0, 1, 2, 0, 1, 2}));
  ui::Control* display = editor::AddDisplay(context, page, editor::DisplayKind::OscWave, 2);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Parent(), &page);
  EXPECT_EQ(asked.back(), 2);
}

}  // namespace
