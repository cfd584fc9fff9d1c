#include "editor/skins/skin_editor.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <typeinfo>

#include "editor/editor.h"
#include "editor/editor_context.h"
#include "editor/skins/skin_store.h"
#include "files/library/preferences.h"
#include "model/params/param_ids.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/temp_folder.h"
#include "support/ui/fake_params.h"
#include "support/ui/ui_driver.h"
#include "ui/canvas.h"

namespace editor {
namespace {

using enum SkinRole;

// The least an EditorContext can be built from: no parameter exists, and values convert to
// themselves.
struct NoFacts : ParamFacts {
  bool Exists(int) const override { return false; }
  Range GetRange(int) const override { return {}; }
  std::string Name(int) const override { return {}; }
  std::string DisplayText(int, double) const override { return {}; }
  std::string Unit(int) const override { return {}; }
  double ToPlain(int, double value) const override { return value; }
  double ToNormalized(int, double value) const override { return value; }
};

/// Stand-ins for the editor's controls, recognised by the words of their class names.
struct Filled : ui::Control {
  Filled(const ui::Rect& bounds, ui::Color color, int param = ui::kNoParam) : Control(bounds, param), color(color) {}
  void Draw(ui::Canvas& canvas) const override { canvas.FillRoundRect(Bounds(), 6, color); }
  ui::Color color;
};
// The empty body matters, because the part is recognised by the type's name: "Knob" in it yields
// the knob roles, while a bare Filled is taken for a panel area. Renaming this type can change the
// pick.
struct TestKnob : Filled {
  using Filled::Filled;
};
// The name makes this a wave display, and the parameter given to it chooses the oscillator:
// kOsc3Wave leads to the role Osc3.
struct TestWaveDisplay : Filled {
  using Filled::Filled;
};

// Declaration order carries meaning here. The context needs the scene and facts, and controls
// added later lie above earlier ones, so the backdrop comes first and the overlay last, where it
// receives the input.
struct SkinEditorTest : testing::Test {
  test::TempFolder data;
  Preferences preferences{data.Path()};
  test::FakeParams params;
  ui::Scene scene{1100, 600, params};
  test::UiDriver user{scene};
  NoFacts facts;
  EditorContext context{scene, facts};
  Filled& backdrop = scene.Root().Add<Filled>(ui::Rect(0, 0, 1100, 600), ui::Rgb(34, 36, 44));
  TestKnob& knob = scene.Root().Add<TestKnob>(ui::Rect(60, 60, 120, 120), ui::Rgb(200, 120, 60), kAttack);
  TestWaveDisplay& wave =
      scene.Root().Add<TestWaveDisplay>(ui::Rect(160, 60, 460, 200), ui::Rgb(60, 60, 90), kOsc3Wave);
  Filled& panel = scene.Root().Add<Filled>(ui::Rect(40, 240, 500, 400), ui::Rgb(45, 48, 58));
  int done = 0;
  // Records the page numbers in the order in which the overlay asks for them.
  std::vector<int> pages;
  KVSkinEditor& overlay = scene.Root().Add<KVSkinEditor>(
      context, preferences, [this] { ++done; }, [this](int page) { pages.push_back(page); });

  ui::Point Centre(const ui::Control& control) const { return control.Bounds().Centre(); }
};

TEST_F(SkinEditorTest, ItShowsThePartUnderTheMouseWithItsRoles) {
  EXPECT_EQ(SkinKeyMap(&knob), (SkinPick{"Knob", {KnobRing, KnobBody, Text}}));
  EXPECT_EQ(SkinKeyMap(&wave), (SkinPick{"Oscillator wave", {Osc3}}));
  EXPECT_EQ(SkinKeyMap(&panel), (SkinPick{"Panel area", {Panel, Frame, Accent, Text}}));
  // Only the backdrop lies at this point. It fills the whole 1100 by 600 scene and is passed over,
  // so the result is null and the overlay treats the spot as background.
  EXPECT_EQ(overlay.FindControlUnder({5, 5}), nullptr) << "the backdrop is too large";
  EXPECT_EQ(overlay.FindControlUnder(Centre(knob)), &knob);

  user.MoveTo(Centre(knob));
  const ui::Image image = user.Screenshot("skin_editor");
  // The point (600, 100) is right of the wave, which ends at 460, and above the overlay's own
  // panel, so only the backdrop shows there. Its undimmed channels add up to 34 + 36 + 44 = 114,
  // and the dimmed sum must be lower.
  const ui::Color dimmed = image.At(600, 100), plain = ui::Rgb(34, 36, 44);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, plain.r + plain.g + plain.b) << "the interface is dimmed";
  user.MoveTo({1090, 540});
  user.Screenshot("skin_editor_corner");
}

TEST_F(SkinEditorTest, AClickOnAPartOfOneRoleAsksForItsColour) {
  // The wave has a single role, so there is nothing to choose from and the colour chooser opens at
  // once. Parts with several roles open a menu first.
  user.Click(Centre(wave));
  ASSERT_TRUE(user.OpenChooser());
  EXPECT_EQ(user.OpenChooser()->title, RoleInfo(Osc3).label);
  user.ChooseColor(ui::Rgb(255, 0, 0));
  // Only the changed role is stored, and a skin without a name becomes "My Skin".
  EXPECT_EQ(preferences.Get(preference::kSkin), "osc3=FF0000");
  EXPECT_EQ(preferences.Get(preference::kSkinName), "My Skin");

  user.RightClick(Centre(wave));
  ASSERT_NE(user.OpenMenu(), nullptr) << "a right click offers the menu instead";
  EXPECT_EQ(user.OpenMenu()->items.front().text, RoleInfo(Osc3).label);
}

TEST_F(SkinEditorTest, ResettingAPartsColoursLeavesTheOthers) {
  // Three of these four keys are roles of the knob. Resetting it removes knobRing, knobBody and
  // text, while panel stays and the skin keeps its name.
  SetPreferenceSkin(preferences, "panel=101010;knobRing=202020;knobBody=303030;text=404040", "Mine");
  user.Click(Centre(knob));
  ASSERT_NE(user.OpenMenu(), nullptr);
  user.ChooseMenuItem({"Reset these colors"});
  EXPECT_EQ(preferences.Get(preference::kSkin), "panel=101010");
  EXPECT_EQ(preferences.Get(preference::kSkinName), "Mine");

  user.Click({20, 20});
  ASSERT_NE(user.OpenMenu(), nullptr) << "the background has two roles";
  EXPECT_EQ(user.OpenMenu()->items[0].text, RoleInfo(Background).label);
  EXPECT_EQ(user.OpenMenu()->items[1].text, RoleInfo(Panel).label);
  // This submenu also reaches roles that the clicked part doesn't have.
  user.ChooseMenuItem({"All colors", std::string(RoleInfo(ArpSong).label)});
  EXPECT_EQ(user.OpenChooser()->title, RoleInfo(ArpSong).label);
  user.CancelChooser();
  EXPECT_EQ(preferences.Get(preference::kSkin), "panel=101010") << "a cancelled chooser stores nothing";
}

TEST_F(SkinEditorTest, TheEyedropperTakesTheColourUnderTheReleaseAndEscapeEndsItFirst) {
  user.RightClick(Centre(knob));
  user.ChooseMenuItem({"Eyedropper (pick from screen)", std::string(RoleInfo(KnobBody).label)});
  EXPECT_EQ(overlay.EyedropperRole(), KnobBody);
  // The screen is green while the mouse moves and red by the time of the click. Storing FF0000
  // therefore shows that the colour is read at the click, not kept from the preview.
  user.desktop.screenColor = ui::Rgb(0, 255, 0);
  user.MoveTo({300, 300});
  user.Screenshot("skin_editor_eyedropper");
  user.desktop.screenColor = ui::Rgb(255, 0, 0);
  // This point is on the panel, whose four roles would normally open a menu; while the eyedropper
  // is active, the click picks a colour instead.
  user.Click({310, 300});
  EXPECT_EQ(preferences.Get(preference::kSkin), "knobBody=FF0000");
  EXPECT_FALSE(overlay.EyedropperRole());

  overlay.StartEyedropper(Text);
  // Without a value the simulated screen has no colour to give, so the read fails.
  user.desktop.screenColor.reset();
  user.Click({310, 300});
  EXPECT_EQ(preferences.Get(preference::kSkin), "knobBody=FF0000") << "a failed read stores nothing";

  overlay.StartEyedropper(Text);
  // The first Escape is used up by the eyedropper, so done stays 0; only the second closes the
  // overlay.
  EXPECT_TRUE(user.PressKey(ui::Key::Escape));
  EXPECT_FALSE(overlay.EyedropperRole());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(user.PressKey(ui::Key::Escape));
  EXPECT_EQ(done, 1);
}

TEST_F(SkinEditorTest, ThePanelSwitchesPagesResetsAndCloses) {
  const ui::Rect& bounds = overlay.Bounds();
  // Page buttons report their own index, here 2 and then 0. Further along the row, button 6 resets
  // the whole skin and button 7 closes.
  user.Click(KVSkinEditor::ButtonRect(bounds, 2).Centre());
  user.Click(KVSkinEditor::ButtonRect(bounds, 0).Centre());
  EXPECT_EQ(pages, (std::vector<int>{2, 0}));
  SetPreferenceSkin(preferences, "text=404040", "Mine");
  user.Click(KVSkinEditor::ButtonRect(bounds, 6).Centre());
  EXPECT_EQ(preferences.Get(preference::kSkin), "");
  user.Click(KVSkinEditor::ButtonRect(bounds, 7).Centre());
  EXPECT_EQ(done, 1);
  const ui::Rect panel = KVSkinEditor::PanelRect(bounds);
  // The panel is 1040 wide, which leaves (1100 - 1040) / 2 = 30 on each side, and its lower edge
  // is 600 - 8 = 592.
  EXPECT_EQ(panel, ui::Rect(30, 548, 1070, 592)) << "centred, 8 pixels above the bottom";
}

TEST_F(SkinEditorTest, TheEditorIsShownOnceAndDoneTakesItAway) {
  // The fixture's overlay would otherwise be counted below. The overlay reference must not be used
  // after this.
  overlay.Remove();
  int closed = 0;
  // The second call asks for what is already shown and must not add another overlay.
  for (int i = 0; i < 2; ++i) ShowSkinEditor(context, preferences, true, nullptr, [&] { ++closed; });
  user.Frame();
  ASSERT_EQ(scene.Root().All<KVSkinEditor>().size(), 1u);
  EXPECT_EQ(scene.Root().Children().back()->Tag(), KVSkinEditor::kTag) << "above all else";
  user.Click(KVSkinEditor::ButtonRect(scene.Bounds(), 7).Centre());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(scene.Root().All<KVSkinEditor>().empty());
  // Passing false takes the overlay away again, and null callbacks are accepted for both calls.
  ShowSkinEditor(context, preferences, true, nullptr, nullptr);
  ShowSkinEditor(context, preferences, false, nullptr, nullptr);
  EXPECT_TRUE(scene.Root().All<KVSkinEditor>().empty());
}

/// The class's own name without its namespaces.
std::string ClassName(const ui::Control& control) {
  int status = 0;
  // The returned buffer is allocated with malloc and belongs to the caller, hence the free below.
  // On failure it is null, which free accepts, and the raw type name is used.
  char* readable = abi::__cxa_demangle(typeid(control).name(), nullptr, nullptr, &status);
  std::string name = readable ? readable : typeid(control).name();
  std::free(readable);
  // Cuts after the last colon: in "editor::Knob" that is index 7, so the name starts at 8. A name
  // without a colon is kept whole.
  return name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
}

TEST(SkinPicks, TheEditorsOwnControlsAreNamedByTheirKind) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  // The window refers to the plugin, so it is declared later and destroyed first.
  Editor window(*plugin);
  const struct {
    std::string_view kind, pick;
  } cases[] = {
      {"Knob", "Knob"},
      {"OscWaveDisplay", "Oscillator wave"},
      {"EnvelopeEditor", "Envelope / LFO display"},
      {"LfoDisplay", "Envelope / LFO display"},
      {"MiniKeys", "Keyboard"},
      {"XyPadControl", "XY pad"},
      {"MiniVFader", "Fader"},
      {"ArpPatternEditor", "Arp pattern"},
      {"TabStrip", "Tabs"},
      {"ActionButton", "Button"},
      {"ChainMap", "Routing map"},
      {"RouteList", "Routing map"},
      {"RoutingOverview", "Routing map"},
      {"Slider", "Slider"},
      {"Vectoroscope", "Display"},
      {"RackView", "Panel"},
      {"GroupBox", "Panel"},
      {"MasterMeter", "Meter"},
      {"SampleView", "Display"},
      {"EqDisplay", "Display"},
      {"PowerPill", "Button"},
      {"Dropdown", "Menu box"},
      {"NumStepper", "Menu box"},
  };
  // Holds the kinds met so far. Because insert succeeds only once per kind, just the first control
  // of each class is checked.
  std::set<std::string_view> found;
  for (const ui::Control* control : window.GetScene().Root().All()) {
    const std::string name = ClassName(*control);
    for (const auto& c : cases)
      if (name == c.kind && found.insert(c.kind).second) {
        EXPECT_EQ(SkinKeyMap(control).name, c.pick) << name;
      }
  }
  // Without this check, a renamed or removed class would simply never match, and its row would
  // pass untested.
  for (const auto& c : cases) EXPECT_TRUE(found.contains(c.kind)) << c.kind << " is a control of the editor";
}

}  // namespace
}  // namespace editor
