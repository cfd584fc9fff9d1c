/*
 * Drives the simple view at three levels: the planner that places section boxes, an overlay added
 * to an editor's scene, and the header buttons that switch a whole editor. Tests change the
 * synth's parameters or its routes, show the view, let a frame pass, and then read the knobs,
 * panels and displays or drag them and read the parameters back. The overlay looks at the sound
 * again about every 300 ms, so a change made while it is shown needs a wait before it can be seen.
 * A knob object is not tied to one parameter, so tests find knobs by what they show now.
 */
#include <gtest/gtest.h>

#include <map>

#include "editor/editor.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/help/param_help.h"
#include "editor/keys/mini_keys.h"
#include "editor/keys/octave_button.h"
#include "editor/keys/wheel.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/shell/param_tooltips.h"
#include "editor/shell/shell_rig.h"
#include "editor/shell/tooltip_overlay.h"
#include "editor/simple/mode_button.h"
#include "editor/simple/simple_layout.h"
#include "editor/simple/simple_overlay.h"
#include "editor/simple/simple_strip.h"
#include "editor/simple/simple_view.h"
#include "editor/widgets/frames.h"
#include "editor/widgets/knob.h"
#include "editor/widgets/tab_strip.h"
#include "editor/zones/pad_grid.h"
#include "files/audio/wav_writer.h"
#include "files/library/preference_keys.h"
#include "model/params/param_info.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/library_fixture.h"
#include "support/temp_folder.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::KVSimpleOverlay;
using editor::SimpleSectionShape;

// Left, top, right, bottom: 1584 by 774 px, the place of the overlay when no keyboard strip is
// below it.
constexpr ui::Rect kHome(4, 64, 1588, 838);

TEST(SimpleLayout, SectionsFitTheOverlayInRowsAndShrinkWhenThereAreMany) {
  const std::vector<SimpleSectionShape> few = {{"OSC 1", 1, 1}, {"AMP", 2, 1}};
  const editor::SimplePlan roomy = editor::PlanSimpleSections(few, kHome);
  EXPECT_EQ(roomy.variant.knobDiameter, 78) << "the largest sizes when they fit";
  EXPECT_EQ(roomy.boxes[0].top, roomy.boxes[1].top) << "one row";
  // Both gaps are measured inside a margin of 16 px a side: from 20 to the first box, and from the
  // last box to 1572.
  EXPECT_NEAR(roomy.boxes[0].left - kHome.left - 16, kHome.right - 16 - roomy.boxes[1].right, 0.5) << "centred";

  std::vector<SimpleSectionShape> many;
  for (int i = 0; i < 16; ++i) many.push_back({"DELAY", 3, 0});
  const editor::SimplePlan tight = editor::PlanSimpleSections(many, kHome);
  EXPECT_LT(tight.variant.knobDiameter, 78);
  for (size_t i = 0; i < many.size(); ++i) {
    EXPECT_TRUE(kHome.Inset(16, 98, 16, 12).Contains(tight.boxes[i])) << i;
    // Each box is compared with those before it, which covers all 120 pairs once.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(tight.boxes[i].Intersects(tight.boxes[j])) << i << " " << j;
  }
  // The title has 10 letters at 7.5 px and 48 px beside them: 123 px, though the section has only
  // one knob.
  EXPECT_EQ(editor::SimpleSectionWidth({"COMPRESSOR", 1, 0}, editor::kSimpleVariants[6]), 10 * 7.5f + 48)
      << "a long title widens its section";
}

TEST(SimpleLayout, ASectionOfManyKnobsStaysInsideTheWindow) {
  for (const int knobs : {12, 25}) {
    const editor::SimplePlan plan = editor::PlanSimpleSections({{"OSC 1", 1, 0}, {"MORE", knobs, 0}}, kHome);
    for (const ui::Rect& box : plan.boxes) EXPECT_TRUE(kHome.Inset(16, 98, 16, 12).Contains(box)) << knobs;
  }
}

// Adds an overlay of its own to the root of a real editor, so a test can show and read it without
// the header buttons. The scene owns the overlay; the fixture keeps only a reference.
class SimpleViewTest : public test::LibraryFixture {
 protected:
  SimpleViewTest()
      : plugin_(CreatePluginInstance(MakePlug, host_)),
        synth(dynamic_cast<Ostralune&>(*plugin_)),
        editor(*plugin_),
        user(editor.GetScene()),
        overlay(editor.GetScene().Root().Add<KVSimpleOverlay>(editor.Context(), kHome, synth)) {}

  // Knobs() also lists knobs that no section uses at the moment; those are not visible and must
  // not count.
  std::vector<editor::Knob*> ShownKnobs() const {
    std::vector<editor::Knob*> shown;
    for (editor::Knob* knob : overlay.Knobs())
      if (knob->IsVisible()) shown.push_back(knob);
    return shown;
  }
  // Null when no visible knob stands for the parameter, which the tests use to state that
  // something is absent.
  editor::Knob* KnobOf(int param) const {
    for (editor::Knob* knob : ShownKnobs())
      if (knob->Param() == param) return knob;
    return nullptr;
  }

  // The order of these members matters: they are built from the top down, as the plugin needs the
  // host, the editor the plugin and the driver the editor's scene, and they are destroyed in
  // reverse.
  Host host_;
  std::unique_ptr<Plugin> plugin_;
  Ostralune& synth;
  Editor editor;
  test::UiDriver user;
  KVSimpleOverlay& overlay;
};

TEST_F(SimpleViewTest, ItShowsWhatTheSoundUsesAndItsKnobsMoveTheirParameters) {
  overlay.Show(true);
  user.Frame();
  ASSERT_FALSE(overlay.Sections().empty());
  editor::Knob* attack = KnobOf(kAttack);
  ASSERT_TRUE(attack);
  EXPECT_EQ(attack->Label(), "Attack");
  const double before = synth.Params().GetNormalized(kAttack);
  // Up is a smaller y. At the default 200 px for the whole travel, 60 px are about 0.3, so 0.1
  // leaves a wide margin.
  user.Drag(attack->Bounds().Centre(), attack->Bounds().Centre() + ui::Point{0, -60});
  EXPECT_GT(synth.Params().GetNormalized(kAttack), before + 0.1);

  // A route from a macro brings the macros in at the next look, 300 ms on.
  ASSERT_FALSE(KnobOf(kEnergy));
  // The slot is put straight into the engine's routes and nothing tells the view, so only its own
  // periodic look can find it.
  synth.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Macro1, ModDestId::Filter1Cutoff, 0.5f);
  user.Wait(320);
  editor::Knob* energy = KnobOf(kEnergy);
  ASSERT_TRUE(energy);
  EXPECT_EQ(overlay.Sections().back().name, "MACROS");
  user.Drag(energy->Bounds().Centre(), energy->Bounds().Centre() + ui::Point{0, -40});
  EXPECT_GT(synth.Params().GetNormalized(kEnergy), 0.1);

  size_t shownPanels = 0;
  for (editor::Panel* panel : overlay.Panels()) shownPanels += panel->IsVisible();
  EXPECT_EQ(shownPanels, overlay.Sections().size());
  overlay.Show(false);
  EXPECT_TRUE(ShownKnobs().empty());
}

// A filter's type knob spans the types that its model offers, as the filter panel's list does: a ladder's three, the
// smooth filter's four, the state-variable filter's six, and the six of a comb, which reads none. A type kept from
// another model shows as the one that the model plays it as, and stays stored, as the list keeps it, until a drag
// reaches another type; a drag stores a type that the list offers, and from there on what the list would store.
TEST_F(SimpleViewTest, AFilterTypeKnobSpansItsModelsTypesAndStoresWhatTheListWould) {
  // The last two fields are what the model plays the stored type as. In the first row a ladder has
  // 4 stored, shows LP at place 0 and stands at 0 / 2 = 0; in the fourth the smooth filter has 4
  // stored and shows BP at 2 / 3.
  constexpr struct {
    double model, type;
    int types;
    const char* shown;
    int shownAt;
  } kCases[] = {{1, 4, 3, "LP", 0}, {1, 2, 3, "BP", 2},   {6, 5, 4, "Notch", 3},
                {6, 4, 4, "BP", 2}, {0, 4, 6, "Peak", 4}, {2, 3, 6, "Notch", 3}};
  for (const auto& c : kCases) {
    const std::string where = "model " + std::to_string(c.model) + ", type " + std::to_string(c.type);
    synth.Params().Set(kFilterModel, c.model);
    synth.Params().Set(kFilterType, c.type);
    overlay.Show(true);
    user.Frame();
    editor::Knob* type = KnobOf(kFilterType);
    ASSERT_TRUE(type) << where;
    EXPECT_EQ(type->ValueText(), c.shown) << where;
    EXPECT_DOUBLE_EQ(type->DisplayValue(), static_cast<double>(c.shownAt) / (c.types - 1)) << where;
    // The default drag spans the travel in 200 px: one type is 200 / (types - 1) px.
    const float step = 200.0f / static_cast<float>(c.types - 1);
    const ui::Point centre = type->Bounds().Centre();
    user.Press(centre);
    // Moves 0.4 of a step to each side: for a ladder's 100 px step that is 40 px, less than half a
    // step. The stored type must survive even where it differs from the one shown, such as 4 shown
    // as LP.
    user.MoveTo(centre + ui::Point{0, -step * 0.4f});
    user.MoveTo(centre + ui::Point{0, step * 0.4f});
    user.Release();
    EXPECT_EQ(synth.Params().Get(kFilterType), c.type) << where << ": a press within the type shown keeps it";
    // Goes one type up, or down where the last type is shown and there is none above: BP at place
    // 2 of a ladder's three goes to 1.
    const int next = c.shownAt + 1 < c.types ? c.shownAt + 1 : c.shownAt - 1;
    user.Drag(centre, centre + ui::Point{0, next > c.shownAt ? -step : step});
    EXPECT_EQ(synth.Params().Get(kFilterType), next) << where << ": one type's length is one type on";
    // Returning writes the place shown, not the number stored at first: the ladder that began with
    // 4 now holds 0.
    user.Drag(centre, centre + ui::Point{0, next > c.shownAt ? step : -step});
    EXPECT_EQ(synth.Params().Get(kFilterType), c.shownAt) << where << ": and back stores the type shown, as its row";
    // Twice the whole travel, so the end is reached from any start and the excess is clamped.
    user.Drag(centre, centre + ui::Point{0, -400});
    EXPECT_EQ(synth.Params().Get(kFilterType), c.types - 1) << where;
    EXPECT_DOUBLE_EQ(type->DisplayValue(), 1) << where << ": the last type offered is the end of the travel";
    user.Drag(centre, centre + ui::Point{0, 400});
    EXPECT_EQ(synth.Params().Get(kFilterType), 0) << where;
    overlay.Show(false);
  }
}

// A model that offers another number of types moves the knob along its travel, though the type shown stays: the knob
// is drawn again where it now stands.
TEST_F(SimpleViewTest, AFilterTypeKnobMovesWithAModelThatOffersOtherTypes) {
  synth.Params().Set(kFilterModel, 6);  // Smooth: four types
  synth.Params().Set(kFilterType, 2);
  overlay.Show(true);
  user.Frame();
  editor::Knob* type = KnobOf(kFilterType);
  ASSERT_TRUE(type);
  // Type 2 is the third of four, two of three intervals along; with the ladder's three types it is
  // the last, at 2 / 2.
  EXPECT_DOUBLE_EQ(type->DisplayValue(), 2.0 / 3);
  // Draws the knob at its old place first; otherwise the last check would have no earlier drawing
  // to find left over.
  user.Screenshot();
  // The edit changes the value and the second call tells the editor of it, as for a change from
  // the host; the 400 ms that follow pass the view's next look.
  synth.EditParam(kFilterModel, 1, ParamSource::Host);  // Ladder: three, the band-pass last
  synth.OnParamChangeUI(kFilterModel, ParamSource::Host);
  user.Wait(400);
  ASSERT_EQ(KnobOf(kFilterType), type) << "the same knob, the view not laid out again";
  EXPECT_EQ(type->ValueText(), "BP");
  EXPECT_DOUBLE_EQ(type->DisplayValue(), 1);
  EXPECT_EQ(user.PixelsOffDrawnWhole(type->DrawArea()), 0);
}

// A filter's slope knob names the slope as the filter's slope list does: a phaser's are its notches, and a model
// changed under the shown knob renames it.
TEST_F(SimpleViewTest, AFilterSlopeKnobNamesTheSlopeAsItsModelsListDoes) {
  constexpr int kPhaser = 24, kLadder = 1;
  synth.Params().Set(kFilterModel, kPhaser);
  synth.Params().Set(kFilterSlope, 1);
  overlay.Show(true);
  user.Frame();
  editor::Knob* slope = KnobOf(kFilterSlope);
  ASSERT_TRUE(slope);
  EXPECT_EQ(slope->ValueText(), "4 Notch");
  synth.EditParam(kFilterModel, kLadder, ParamSource::Host);
  synth.OnParamChangeUI(kFilterModel, ParamSource::Host);
  user.Wait(400);
  ASSERT_EQ(KnobOf(kFilterSlope), slope);
  // The stored slope is still 1; only its name depends on the model. For the ladder it is the
  // parameter's ordinary text.
  EXPECT_EQ(slope->ValueText(), editor.Context().Params().DisplayText(kFilterSlope, 1));
  EXPECT_EQ(user.PixelsOffDrawnWhole(slope->DrawArea()), 0);
}

// A filter's knobs grey where its model reads them not, as the filter panel hides its type list and greys its
// resonance: also a knob laid out after the model was chosen, and one whose model changes under it.
TEST_F(SimpleViewTest, AFilterKnobGreysWhereItsModelReadsItNot) {
  constexpr int kSvf = 0, kComb = 2, kFormant = 3, kLadder = 1;
  const auto setModel = [this](int model) {
    synth.EditParam(kFilterModel, model, ParamSource::Host);
    synth.OnParamChangeUI(kFilterModel, ParamSource::Host);
    user.Wait(400);
  };
  synth.Params().Set(kFilterRes, 0.6);  // a changed resonance has its knob
  // Chosen before the view is shown, so the knobs must be grey from their first layout and not
  // only through a change.
  setModel(kComb);
  overlay.Show(true);
  user.Frame();
  editor::Knob* type = KnobOf(kFilterType);
  ASSERT_TRUE(type);
  EXPECT_TRUE(type->IsInactive()) << "a comb reads no type";
  ASSERT_TRUE(KnobOf(kFilterRes));
  EXPECT_TRUE(KnobOf(kFilterRes)->IsInactive()) << "nor its resonance";
  // From the comb the type knob stays grey for the formant filter, wakes for the ladder, greys for
  // the comb and wakes again, so both directions of the change are drawn.
  const struct {
    int model;
    bool typeGreyed;
  } kCases[] = {{kFormant, true}, {kLadder, false}, {kComb, true}, {kSvf, false}};
  for (const auto& c : kCases) {
    setModel(c.model);
    type = KnobOf(kFilterType);
    ASSERT_TRUE(type) << c.model;
    EXPECT_EQ(type->IsInactive(), c.typeGreyed) << c.model;
    EXPECT_EQ(user.PixelsOffDrawnWhole(type->DrawArea()), 0) << c.model;
  }
}

// Each section brings the displays of what it shows, which the window's registry makes.
TEST_F(SimpleViewTest, SectionsBringTheDisplaysOfTheirUnits) {
  // A second overlay, with a factory for displays; the fixture's own has none and stays hidden.
  // The controls made here are blank, since only the choice of displays is read.
  auto& withDisplays = editor.GetScene().Root().Add<KVSimpleOverlay>(
      editor.Context(), kHome, synth, [](int, int) { return std::make_unique<ui::Control>(); });
  synth.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo3, ModDestId::Filter1Cutoff, 0.5f);
  synth.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Env2, ModDestId::Filter1Cutoff, 0.5f);
  withDisplays.Show(true);
  user.Frame();
  std::map<std::string, std::vector<std::pair<int, int>>> displays;
  for (const editor::SimpleSection& section : withDisplays.Sections())
    displays[section.name] = withDisplays.SectionDisplays(section);
  // In the pairs the second number counts from zero within its kind: AMP has the first envelope at
  // 2, 0, ENV 2 the second at 2, 1, and LFO3 gives 3, 2.
  EXPECT_EQ(displays["OSC 1"], (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(displays["AMP"], (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_EQ(displays["ENV 2"], (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(displays["MOTION"], (std::vector<std::pair<int, int>>{{3, 2}}));
}

// A used XY pad has a section that holds the pad itself, which moves both its axes.
TEST_F(SimpleViewTest, AUsedXyPadIsShownAndMovesItsTwoParameters) {
  synth.Engine().Inputs().routes.AddMatrixSlot(ModSourceId::XyPad2Y, ModDestId::Filter1Cutoff, 0.5f);
  overlay.Show(true);
  user.Frame();
  // Pads() counts from zero, so the second pad is at 1. Only its Y has a route, yet the whole pad
  // appears.
  ui::Control* pad = overlay.Pads()[1];
  ASSERT_TRUE(pad);
  ASSERT_TRUE(pad->IsVisible());
  EXPECT_FALSE(overlay.Pads()[0]->IsVisible());
  EXPECT_FALSE(KnobOf(kXyPad2X)) << "the pad stands for its knobs";
  const ui::Rect r = pad->Bounds();
  EXPECT_NEAR(r.Width(), r.Height(), 0.01);
  // Near the top right corner: 0.9 of the width, and 0.1 of the height from the top, which is 0.9
  // of the way up as Y grows upwards.
  user.Drag(r.Centre(), {r.left + r.Width() * 0.9f, r.top + r.Height() * 0.1f});
  EXPECT_GT(synth.Params().GetNormalized(kXyPad2X), 0.8);
  EXPECT_GT(synth.Params().GetNormalized(kXyPad2Y), 0.8);
  for (editor::Panel* panel : overlay.Panels())
    if (panel->IsVisible() && panel != nullptr && panel->Bounds().Contains(r.Centre())) return;
  ADD_FAILURE() << "the pad lies in no section";
}

// Turned down to nothing, OSC 1 leaves the view, but not under the hand that turns it.
TEST_F(SimpleViewTest, ADragThatEmptiesItsSectionStaysWithItsKnobUntilTheRelease) {
  overlay.Show(true);
  user.Frame();
  editor::Knob* level = KnobOf(kOsc1Level);
  ASSERT_TRUE(level);
  // Kept because a new layout during the drag could hand this knob another parameter, and the hand
  // would then move that one instead.
  const double attack = synth.Params().GetNormalized(kAttack);
  const ui::Point grip = level->Bounds().Centre();
  user.Press(grip);
  // The whole travel is 200 px, so both points lie beyond its lower end and the level stops at
  // exactly 0.
  user.MoveTo(grip + ui::Point{0, 300});
  user.MoveTo(grip + ui::Point{0, 600});
  ASSERT_EQ(synth.Params().GetNormalized(kOsc1Level), 0);
  // With the button still held, 700 ms pass more than two of the view's looks, which must leave
  // the layout alone.
  user.Wait(700);
  // Turning back 40 px has to raise the level at once. Measured from the press the pointer is
  // still 560 px down, so the drag must count from the last position, not from the grip.
  user.MoveTo(grip + ui::Point{0, 560});
  EXPECT_EQ(level->Param(), kOsc1Level);
  EXPECT_GT(synth.Params().GetNormalized(kOsc1Level), 0);
  EXPECT_EQ(synth.Params().GetNormalized(kAttack), attack) << "never touched";
  // Back to 0 before letting go, since a level above 0 would keep OSC 1 in the view.
  user.MoveTo(grip + ui::Point{0, 600});
  user.Release();
  user.Wait(320);
  EXPECT_FALSE(KnobOf(kOsc1Level)) << "laid out again once the drag is over";
}

TEST_F(SimpleViewTest, TheStripStepsThroughPresetsAndOpensTheBrowser) {
  std::vector<std::string> calls;
  // Only the calls are recorded, so no preset is loaded and the shown name stays Init.
  overlay.Strip().step = [&](int direction) { calls.push_back(direction < 0 ? "previous" : "next"); };
  overlay.Strip().openBrowser = [&] { calls.push_back("browser"); };
  overlay.Show(true);
  user.Frame();
  const ui::Rect strip = overlay.Strip().Bounds();
  user.Click({strip.left + 20, strip.CentreY()});
  user.Click({strip.right - 20, strip.CentreY()});
  user.Click(strip.Centre());
  EXPECT_EQ(calls, (std::vector<std::string>{"previous", "next", "browser"}));
  EXPECT_EQ(overlay.Strip().ShownName(), "Init");
}

TEST_F(SimpleViewTest, SwitchingRearrangesTheKeyboardStripAndPutsItBack) {
  ui::Control& root = editor.GetScene().Root();
  auto& panel = root.Add<ui::Group>(ui::Rect(0, 840, 1590, 906));
  auto& pitch = root.Add<ui::Group>(ui::Rect(10, 850, 40, 900));
  auto& mod = root.Add<ui::Group>(ui::Rect(50, 850, 80, 900));
  auto& keys = root.Add<ui::Group>(ui::Rect(90, 850, 1580, 900));
  auto& down = root.Add<ui::Group>();
  auto& up = root.Add<ui::Group>();
  bool pagesShown = true;
  // First key and one past the last: 12 to 109 are 97 keys.
  std::pair<int, int> range{12, 109};
  const editor::SimpleViewFrame frame{.overlay = &overlay,
                                      .showPages = [&](bool shown) { pagesShown = shown; },
                                      .keyboardPanel = &panel,
                                      .pitchWheel = &pitch,
                                      .modWheel = &mod,
                                      .keys = &keys,
                                      .octaveDown = &down,
                                      .octaveUp = &up,
                                      .setKeyRange =
                                          [&](int first, int end) {
                                            range = {first, end};
                                          },
                                      .firstKey = [&] { return range.first; },
                                      .editorWidth = 1590,
                                      .editorHeight = 906};
  // Shared by the three calls: it carries the full view's places and range, and the octave chosen
  // in the simple view, from one switch to the next.
  editor::SimpleViewMemory memory;
  Preferences& preferences = synth.UserPreferences().Stored();

  editor::SetSimpleView(frame, memory, true, &preferences);
  EXPECT_TRUE(preferences.Get(preference::kSimpleView));
  EXPECT_FALSE(pagesShown);
  EXPECT_TRUE(overlay.IsShown());
  EXPECT_EQ(keys.Bounds(), ui::Rect(158, 742, 1584, 902));
  EXPECT_EQ(range, (std::pair{48, 85})) << "37 keys";
  EXPECT_FALSE(up.IsHidden());
  EXPECT_EQ(overlay.Bounds().bottom, 734) << "above the keyboard strip";
  // Only the first key is changed, as firstKey reports no more. The 97 expected at the end is thus
  // 60 + 37, not a remembered end.
  range.first = 60;  // the user moved an octave up

  editor::SetSimpleView(frame, memory, false, &preferences);
  EXPECT_FALSE(preferences.Get(preference::kSimpleView));
  EXPECT_TRUE(pagesShown);
  EXPECT_FALSE(overlay.IsShown());
  EXPECT_EQ(keys.Bounds(), ui::Rect(90, 850, 1580, 900));
  EXPECT_EQ(range, (std::pair{12, 109}));
  EXPECT_TRUE(up.IsHidden());
  EXPECT_EQ(overlay.Bounds().bottom, 734) << "hidden where it shows, to be drawn ahead there";
  // Without preferences nothing can be stored, but the view is switched all the same.
  editor::SetSimpleView(frame, memory, true, nullptr);
  EXPECT_EQ(range, (std::pair{60, 97})) << "the simple view keeps its own octave";
}

}  // namespace

namespace {

// Holds no expectations: it sets up a varied sound and takes a picture in Dark and in Emerald for
// looking at.
TEST_F(SimpleViewTest, LooksLikeAFinishedInstrumentInEveryTheme) {
  const auto set = [this](ParamId id, double plain) { synth.EditParam(id, plain, ParamSource::Ui); };
  set(static_cast<ParamId>(1338), 1);  // a second oscillator
  set(kUnison, 3);
  set(static_cast<ParamId>(1345), 1);  // the reverb
  set(kFibReverb, 0.4);
  auto& routes = synth.Engine().Inputs().routes;
  routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::Filter1Cutoff, 0.4f);
  routes.AddMatrixSlot(ModSourceId::Macro1, ModDestId::ReverbMix, 0.5f);
  routes.AddMatrixSlot(ModSourceId::Macro2, ModDestId::Osc1WtPosition, 0.5f);
  routes.AddMatrixSlot(ModSourceId::Env2, ModDestId::Filter1Resonance, 0.3f);
  overlay.Show(true);
  user.Frame();
  for (const editor::Theme theme : {editor::Theme::Dark, editor::Theme::Emerald}) {
    editor.Context().SetPalette(editor::Palette(editor::LookSettings{.theme = static_cast<int>(theme)}));
    user.Wait(40);
    user.Screenshot(std::string("simple-view-") + std::string(editor::ThemeName(static_cast<int>(theme))));
  }
}

}  // namespace

namespace test {
namespace {

// Works through the window's own header, menu and keyboard strip. The helpers find their controls
// at each call, as a rebuilt or reopened editor has new ones; a reference taken before must not be
// used after.
class SimpleViewInEditor : public ShellRig {
 protected:
  void Choose(int buttonTag) { user->Click(*editor->GetScene().Find<editor::KVModeBtn>(buttonTag)); }
  KVSimpleOverlay& Overlay() { return *editor->GetScene().Find<KVSimpleOverlay>(KVSimpleOverlay::kTag); }
  MiniKeys& Keys() { return *Controls().keyboard.keys; }
  std::vector<ui::Rect> StripPlaces() {
    const KeyboardStrip& strip = Controls().keyboard;
    return {strip.panel->Bounds(), strip.pitch->Bounds(), strip.modulation->Bounds(), strip.keys->Bounds()};
  }
  // The same menu item hides and shows, so calls must be paired to come back to the start.
  void ToggleKeyboard() {
    user->Click(*Controls().header.menu);
    user->ChooseMenuItem({"Hide Keyboard"});
  }
  void Reopen() {
    // The driver refers to the old editor's scene, so it goes first. The plugin stays the same,
    // and what the new editor shows comes from it and the stored preferences.
    user.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<UiDriver>(editor->GetScene());
    user->Frame();
  }
  /// The white keys drawn along a line near the foot of the keyboard.
  int WhiteKeysDrawn(const ui::Image& shot) {
    const ui::Rect keys = Keys().Bounds();
    // For keys that end at 902 this is y 878, below the black keys, which would otherwise break up
    // the white ones.
    const int y = static_cast<int>(keys.bottom) - 24;
    int runs = 0;
    bool inKey = false;
    for (int x = static_cast<int>(keys.left); x < static_cast<int>(keys.right); ++x) {
      const ui::Color pixel = shot.At(x, y);
      const bool white = pixel.r > 170 && pixel.g > 170 && pixel.b > 170;
      // Counts where a run of white begins; the darker line between two keys ends a run, so a key
      // many pixels wide counts once.
      runs += white && !inKey;
      inKey = white;
    }
    return runs;
  }
  /// Octave buttons, both wheels and three octaves of keys at the foot, the overlay above them; and so it is drawn.
  void ExpectNarrowStrip(const std::string& way) {
    // Places are read before the frame below, so after a rebuild the layout has to be complete
    // without one.
    const KeyboardStrip& strip = Controls().keyboard;
    EXPECT_EQ(editor->GetScene().Bounds().Height(), 906) << way;
    EXPECT_FALSE(strip.panel->IsHidden()) << way;
    EXPECT_EQ(strip.panel->Bounds(), ui::Rect(2, 738, 1588, 904)) << way;
    EXPECT_EQ(strip.pitch->Bounds(), ui::Rect(74, 742, 108, 902)) << way;
    EXPECT_EQ(Keys().Bounds(), ui::Rect(158, 742, 1584, 902)) << way;
    EXPECT_EQ(Keys().Range().end - Keys().Range().first, 37) << way;
    EXPECT_FALSE(strip.octaveUp->IsHidden()) << way;
    EXPECT_FALSE(strip.octaveDown->IsHidden()) << way;
    EXPECT_EQ(Overlay().Bounds(), ui::Rect(4, 64, 1588, 734)) << way;
    user->Frame();
    // 37 keys from C to C are three octaves of 7 white keys and the top C: 22. An octave shift
    // changes nothing, as it moves by 12.
    EXPECT_EQ(WhiteKeysDrawn(user->Screenshot("simple-view-" + way)), 22) << way;
  }
};

TEST_F(SimpleViewInEditor, TheHeaderSwitchesTheWindowBetweenThePagesAndTheSimpleView) {
  const std::vector<ui::Rect> fullPlaces = StripPlaces();
  Choose(editor::KVModeBtn::kSimpleTag);
  EXPECT_TRUE(Overlay().IsShown());
  EXPECT_TRUE(Controls().pages.Tabs().IsHidden());
  for (int page = 0; page < Pages::kCount; ++page) EXPECT_TRUE(Controls().pages.Page(page).IsHidden()) << page;
  EXPECT_EQ(Keys().Bounds(), ui::Rect(158, 742, 1584, 902));
  EXPECT_EQ(Keys().Range(), (KeyRange{48, 85}));
  EXPECT_FALSE(Controls().keyboard.octaveUp->IsHidden());
  EXPECT_EQ(Overlay().Bounds(), ui::Rect(4, 64, 1588, 734));
  EXPECT_FALSE(Overlay().Knobs().front()->IsHidden()) << "the sections are laid out";

  // The octave that the user chose outlives a new look, which builds the layout anew.
  user->Click(*Controls().keyboard.octaveUp);
  ASSERT_EQ(Keys().Range().first, 60);
  editor->Rebuild();
  // Laid out before the next frame, so that a click that comes first finds the strip and the knobs.
  EXPECT_FALSE(Overlay().Strip().IsHidden());
  EXPECT_FALSE(Overlay().Strip().Bounds().IsEmpty());
  // A covered strip would have the same bounds, so a hit test asks what a click there would reach.
  EXPECT_EQ(editor->GetScene().ControlAt(Overlay().Strip().Bounds().Centre()), &Overlay().Strip());
  EXPECT_FALSE(Overlay().Knobs().front()->IsHidden());
  user->Frame();
  EXPECT_TRUE(Overlay().IsShown());
  EXPECT_EQ(Keys().Range().first, 60);
  EXPECT_TRUE(Controls().pages.Page(Controls().pages.Shown()).IsHidden());

  Choose(editor::KVModeBtn::kFullTag);
  EXPECT_FALSE(Overlay().IsShown());
  EXPECT_FALSE(Controls().pages.Page(Controls().pages.Shown()).IsHidden());
  EXPECT_EQ(StripPlaces(), fullPlaces);
  EXPECT_EQ(Keys().Range(), (KeyRange{12, 109}));
  EXPECT_TRUE(Controls().keyboard.octaveUp->IsHidden());

  // The choice is kept: the next editor opens as the last one was left.
  Choose(editor::KVModeBtn::kSimpleTag);
  user.reset();
  editor = std::make_unique<Editor>(Synth());
  user = std::make_unique<UiDriver>(editor->GetScene());
  user->Frame();
  EXPECT_TRUE(Overlay().IsShown());
  EXPECT_TRUE(Controls().pages.Page(Controls().pages.Shown()).IsHidden());
  Choose(editor::KVModeBtn::kFullTag);
}

// Its wave displays show and choose; a sound dropped on one is not taken as the oscillator's, as on the VOICE page.
TEST_F(SimpleViewInEditor, ItsWaveDisplaysImportNoDroppedFile) {
  const TempFolder folder;
  DecodedAudio tone;
  for (int i = 0; i < 4410; ++i) tone.left.push_back(0.5f * std::sin(i * 0.0627f));
  ASSERT_TRUE(WriteWavFile(folder / "Tone.wav", tone, WavDepth::Int16));
  Choose(editor::KVModeBtn::kSimpleTag);
  user->Frame();
  const std::vector<editor::OscWaveDisplay*> simple = Overlay().All<editor::OscWaveDisplay>();
  ASSERT_FALSE(simple.empty());
  // Read before a file is dropped; equal values at the end show that no oscillator took the sound,
  // even without a chooser opening.
  const double waves[] = {host.Get(kWaveform), host.Get(kOsc2Wave), host.Get(kOsc3Wave)};
  for (editor::OscWaveDisplay* display : simple) {
    if (display->IsHidden()) continue;
    EXPECT_FALSE(display->ImportsFiles());
    user->Drop({folder / "Tone.wav"}, display->Body().Centre());
    EXPECT_FALSE(display->ChoosingImport());
    user->Frame();
  }
  EXPECT_EQ(host.Get(kWaveform), waves[0]);
  EXPECT_EQ(host.Get(kOsc2Wave), waves[1]);
  EXPECT_EQ(host.Get(kOsc3Wave), waves[2]);
  Choose(editor::KVModeBtn::kFullTag);
  for (editor::OscWaveDisplay* display : editor->GetScene().Root().All<editor::OscWaveDisplay>()) {
    // Whatever is not among the overlay's displays must import, so the refusal belongs to the
    // simple view alone.
    const bool voicePage = std::ranges::find(simple, display) == simple.end();
    EXPECT_EQ(display->ImportsFiles(), voicePage);
  }
}

TEST_F(SimpleViewInEditor, AKnobExplainsTheParameterItShowsNow) {
  // A parameter without a help entry of its own, so that the tooltip is the knob's.
  ASSERT_FALSE(editor::ParamHelpLookup(kCompMidUpThr));
  Synth().Engine().Inputs().routes.AddMatrixSlot(ModSourceId::Lfo1, ModDestId::CompMidUpThreshold, 0.5f);
  Choose(editor::KVModeBtn::kSimpleTag);
  // The two ends of the range come from separate calls, so Knobs() has to return a reference to
  // one container and not a copy.
  const auto shown = std::find_if(Overlay().Knobs().begin(), Overlay().Knobs().end(), [](const editor::Knob* knob) {
    return knob->IsVisible() && knob->Param() == kCompMidUpThr;
  });
  ASSERT_NE(shown, Overlay().Knobs().end());
  user->MoveTo((*shown)->Bounds().Centre());
  user->Wait(500);
  ASSERT_TRUE(Controls().overlays.tooltips->IsBoxShown());
  EXPECT_EQ(Controls().overlays.tooltips->Title(), GetParamInfo(kCompMidUpThr).name);
  EXPECT_EQ(Controls().overlays.tooltips->Text(), ParamTooltip(kCompMidUpThr));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST_F(SimpleViewInEditor, EveryWayIntoTheSimpleViewShowsItsOwnKeyboardStrip) {
  Choose(editor::KVModeBtn::kSimpleTag);
  ExpectNarrowStrip("chosen");
  editor->Rebuild();
  ExpectNarrowStrip("rebuilt");
  Reopen();
  ExpectNarrowStrip("opened");
  // The editor that follows a new theme builds its layout anew.
  ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, 3));
  // The theme is only stored, so the editor needs time to notice it and rebuild before the strip
  // is checked.
  user->Wait(1000);
  ExpectNarrowStrip("new-theme");
}

// The simple view plays from its keyboard even where the full view shows the pads; the pads come back with the pages.
TEST_F(SimpleViewInEditor, TheSimpleViewShowsItsKeyboardInPlaceOfThePads) {
  // Puts the full view into pads first, the state that the return to the pages must bring back.
  editor::ShowPadsOrKeys(editor->GetScene().Root(), true);
  const KeyboardStrip& strip = Controls().keyboard;
  ASSERT_TRUE(Keys().IsHidden());
  Choose(editor::KVModeBtn::kSimpleTag);
  EXPECT_FALSE(Keys().IsHidden());
  EXPECT_TRUE(strip.pads->IsHidden());
  Choose(editor::KVModeBtn::kFullTag);
  EXPECT_TRUE(Keys().IsHidden());
  EXPECT_FALSE(strip.pads->IsHidden());
}

TEST_F(SimpleViewInEditor, HidingTheKeyboardGivesTheSimpleViewTheWholeHeightAndShowingItBringsTheStripBack) {
  Choose(editor::KVModeBtn::kSimpleTag);
  user->Click(*Controls().keyboard.octaveUp);
  ASSERT_EQ(Keys().Range().first, 60);
  // Without the strip the window is 840 px high instead of 906, and the overlay reaches down to
  // 838 instead of 734.
  const auto expectWithoutStrip = [this](const char* way) {
    EXPECT_EQ(editor->GetScene().Bounds().Height(), 840) << way;
    EXPECT_TRUE(Controls().keyboard.panel->IsHidden()) << way;
    EXPECT_TRUE(Controls().keyboard.octaveUp->IsHidden()) << way;
    EXPECT_TRUE(Controls().keyboard.octaveDown->IsHidden()) << way;
    EXPECT_EQ(Overlay().Bounds(), ui::Rect(4, 64, 1588, 838)) << way;
    user->Frame();
    EXPECT_TRUE(Overlay().Knobs().front()->IsVisible()) << way;
    EXPECT_LE(Overlay().Panels().front()->Bounds().bottom, 838) << way;
  };
  ToggleKeyboard();
  expectWithoutStrip("hidden");
  user->Screenshot("simple-view-keyboard-hidden");
  ToggleKeyboard();
  ExpectNarrowStrip("keyboard-shown-again");
  EXPECT_EQ(Keys().Range().first, 60) << "the octave that the user chose";

  // An editor that opens so; and the ways out of the simple view and into it while the strip is hidden.
  ToggleKeyboard();
  Reopen();
  expectWithoutStrip("opened hidden");
  ToggleKeyboard();
  ExpectNarrowStrip("shown after opening hidden");
  // Leaves the simple view while the strip is hidden, then shows it in the full view: places and
  // range must be the full view's, not the narrow strip's.
  ToggleKeyboard();
  Choose(editor::KVModeBtn::kFullTag);
  ToggleKeyboard();
  EXPECT_EQ(StripPlaces(),
            (std::vector<ui::Rect>{{2, 840, 1588, 904}, {4, 842, 30, 902}, {34, 842, 60, 902}, {70, 842, 1588, 902}}));
  EXPECT_EQ(Keys().Range(), (KeyRange{12, 109}));
  EXPECT_TRUE(Controls().keyboard.octaveUp->IsHidden());
  // The other way round: hidden in the full view, so the narrow strip must take shape when it is
  // shown after the switch.
  ToggleKeyboard();
  Choose(editor::KVModeBtn::kSimpleTag);
  expectWithoutStrip("chosen while hidden");
  ToggleKeyboard();
  ExpectNarrowStrip("shown after choosing while hidden");
}

}  // namespace
}  // namespace test
