/*
 * Checks the editor as a whole: how its size is limited and scaled, how gestures, undo keys and
 * help reach the plug-in, when a change of theme rebuilds it, and how knobs show and rename what
 * they stand for. The size tests call free functions and need no plug-in. The others create a
 * plug-in on a host, put an editor over it and send input through the scene or the driver, then
 * look at the plug-in's state. Preferences are followed after a delay, so the theme tests let time
 * pass before they look.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include "editor/help/param_help.h"
#include "editor/shell/about_overlay.h"
#include "editor/widgets/knob.h"
#include "files/library/preference_keys.h"
#include "model/params/param_info.h"
#include "model/params/param_text.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

TEST(EditorSize, AProposedSizeGetsTheEditorsShapeWithinItsLimits) {
  // The editor's shape is 1590 by 906, and its scale runs from 0.7 to 1.6. A width of 1400 gives
  // 1400 * 906 / 1590 = 797.7, so 798. A height of 800 gives a width of 1404. Too small a proposal
  // ends at 1113 by 634 and too large a one at 2544 by 1450, while 0 by 0 gives the plain size. A
  // screen scale of 2 doubles the limits before rounding: 1268.4 becomes 1268.
  const struct {
    ui::PixelSize proposed;
    float screenScale;
    ui::PixelSize expected;
  } cases[] = {{{3180, 100}, 1, {1113, 634}},  {{0, 0}, 1, {1590, 906}},      {{9000, 9000}, 1, {2544, 1450}},
               {{1400, 2000}, 1, {1400, 798}}, {{3000, 800}, 1, {1404, 800}}, {{3180, 1812}, 2, {3180, 1812}},
               {{100, 100}, 2, {2226, 1268}}};
  for (const auto& c : cases)
    EXPECT_EQ(ConstrainEditorResize(c.proposed, c.screenScale), c.expected) << c.proposed.width;
}

TEST(EditorSize, RoundingNeverAddsUp) {
  // Goes through each width the limits allow, with a height so large that the width decides. A
  // size once fitted must come out unchanged when fitted again, or a host that hands the answer
  // back would make the window creep.
  for (int width = 1113; width <= 2544; ++width) {
    const ui::PixelSize size = ConstrainEditorResize({width, 5000});
    ASSERT_EQ(ConstrainEditorResize(size), size) << width;
    // An empty result means that the scale in use already suits the size. Rounding the height to
    // whole pixels must not look like a new scale.
    ASSERT_FALSE(DrawScaleForParent(size, static_cast<float>(width) / 1590)) << width;
  }
  // The smaller side decides: 4000 / 1590 is about 2.52 and 2265 / 906 is 2.5, and half of that on
  // a screen scale of 2 gives 1.25. The tiny size below stops at 0.7.
  EXPECT_EQ(DrawScaleForParent({4000, 2265}, 1, 2), 1.25f);
  EXPECT_EQ(DrawScaleForParent({10, 10}, 1), 0.7f);
}

TEST(EditorSize, ThePreferenceCountsFrom70To160) {
  // Values outside the range give no scale at all and are not pulled to the nearest limit. Zero
  // falls in with them.
  for (const int percent : {0, 69, 161}) EXPECT_FALSE(DrawScaleForPreference(percent)) << percent;
  EXPECT_EQ(DrawScaleForPreference(70), 0.7f);
  EXPECT_EQ(DrawScaleForPreference(160), 1.6f);
}

TEST(Editor, ADragReachesTheHostAsOneGestureThatClosingEnds) {
  // Collects the calls in one string, so that their order and number are checked together.
  struct RecordingHost : Host {
    void BeginEdit(ParamId) override { calls += "begin "; }
    void PerformEdit(ParamId, double) override { calls += "edit "; }
    void EndEdit(ParamId) override { calls += "end"; }
    std::string calls;
  } host;
  struct Fader : ui::Control {
    using Control::Control;
    // Maps x to the value over a width of 100, so the move to x = 75 below gives 0.75.
    void OnMouseDrag(const ui::MouseEvent& event) override { SetValueFromUser(event.pos.x / 100); }
  };
  const auto plugin = CreatePluginInstance(MakePlug, host);
  {
    // The inner block closes the editor while the button is still down, and no release is ever
    // sent. The "end" in the string must therefore come from the closing, while plug-in and host
    // are still alive to take it.
    Editor editor(*plugin);
    editor.GetScene().Root().Add<Fader>(ui::Rect(0, 0, 100, 20), kAttack);
    editor.GetScene().Input().MouseDown({10, 10}, ui::Button::Left, {});
    editor.GetScene().Input().MouseMove({75, 10}, {});
    EXPECT_NEAR(plugin->Params().GetNormalized(kAttack), 0.75, 1e-3);
  }
  EXPECT_EQ(host.calls, "begin edit end");
}

TEST(Editor, AViewOpenedBeforeTheLastClosesKeepsFollowingTheSound) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  auto& synth = static_cast<Ostralune&>(*plugin);
  auto first = std::make_unique<Editor>(*plugin);
  auto second = std::make_unique<Editor>(*plugin);
  // Closing the first view must not switch off what the second still needs: the plug-in has an
  // editor, and the output capture runs, until the last one is gone. The second is opened before
  // the first closes, so the two overlap.
  first.reset();
  EXPECT_TRUE(plugin->HasEditor());
  EXPECT_TRUE(synth.Engine().Monitors().outputCaptureOn);
  second.reset();
  EXPECT_FALSE(plugin->HasEditor());
  EXPECT_FALSE(synth.Engine().Monitors().outputCaptureOn);
}

TEST(Editor, TheKeysUndoAndRedo) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  Editor editor(*plugin);
  test::UiDriver user(editor.GetScene());
  // One step to undo, from a unison of 1 to 5. The presses then go back to 1, forward to 5, back
  // to 1, and forward again with Ctrl+Shift+Z.
  plugin->EditParam(kUnison, 5, ParamSource::Ui);
  const struct {
    char key;
    bool shift;
    int unison;
  } presses[] = {{'z', false, 1}, {'y', false, 5}, {'z', false, 1}, {'z', true, 5}};
  for (const auto& press : presses) {
    ui::Modifiers mods;
    mods.ctrl = true;
    mods.shift = press.shift;
    EXPECT_TRUE(user.PressKey(ui::Key(press.key), mods));
    EXPECT_EQ(plugin->Params().GetInt(kUnison), press.unison);
  }
  // Without Ctrl the key is reported as not taken, although there is a step that could be undone.
  EXPECT_FALSE(user.PressKey(ui::Key('z')));
}

TEST(Editor, TooltipsExplainTheInstrumentsParameters) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  Editor editor(*plugin);
  const auto help = editor.Context().Params().HelpFor(kEnv4Attack);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title, "Envelope Attack") << "the fourth envelope shares the first one's help";
  EXPECT_EQ(help->category, static_cast<int>(editor::HelpCategory::Envelope));
  EXPECT_FALSE(help->text.empty());
  // A parameter without help gives an empty result, not an entry with blank text.
  EXPECT_FALSE(editor.Context().Params().HelpFor(kReserved7));
}

using EditorLook = test::LibraryFixture;

TEST_F(EditorLook, TheThemeInThePreferencesColoursTheEditorAndAChangeRebuildsItOnceTheUserLetsGo) {
  // Written before the plug-in is created, so the editor starts in the stored theme: 2 is Solar,
  // and the 5 set later is Crimson.
  library.Write("preferences.cfg", "theme=2\n");
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  Editor editor(*plugin);
  test::UiDriver user(editor.GetScene());
  EXPECT_EQ(editor.Context().GetPalette().GetTheme(), editor::Theme::Solar);
  // Turns false once the control it refers to is gone, which is how the test sees that the layout
  // was built anew and not just recoloured.
  const ui::ControlRef before = editor.GetScene().Root().Children().front().get();

  Preferences& preferences = dynamic_cast<Ostralune&>(*plugin).UserPreferences().Stored();
  ASSERT_TRUE(preferences.Set(preference::kTheme, 5));
  ASSERT_TRUE(preferences.Set(preference::kSkin, "accent=112233"));
  // The button is held for longer than a change needs to be noticed. A rebuild now would destroy
  // the control being pressed, so it waits for the release.
  user.Press({400, 400});
  user.Wait(1300);
  EXPECT_EQ(editor.Context().GetPalette().GetTheme(), editor::Theme::Solar) << "not in the middle of a press";
  user.Release();
  user.Wait(700);
  EXPECT_EQ(editor.Context().GetPalette().GetTheme(), editor::Theme::Crimson);
  EXPECT_TRUE(editor.Context().GetPalette().Override(editor::SkinRole::Accent).active);
  EXPECT_FALSE(before) << "the layout is built again";
  EXPECT_FALSE(editor.GetScene().Root().Children().empty());
}

TEST_F(EditorLook, AnOpenOverlayOtherThanThePreferencesHoldsTheRebuildBackAndTheRebuildCancelsLearning) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  auto& synth = dynamic_cast<Ostralune&>(*plugin);
  Editor editor(*plugin);
  test::UiDriver user(editor.GetScene());
  ASSERT_TRUE(editor.OnHostRequestingAboutBox());
  // An armed learn shows on which side of the rebuild the test stands: still armed while the about
  // box holds it back, dropped once it has happened.
  synth.GetPerformance().Learn().Arm(kFilterCutoff);

  ASSERT_TRUE(synth.UserPreferences().Stored().Set(preference::kTheme, 5));
  user.Wait(1300);
  EXPECT_NE(editor.Context().GetPalette().GetTheme(), editor::Theme::Crimson) << "the about box would be lost";
  ASSERT_TRUE(editor.Controls().overlays.about->IsShown());
  EXPECT_EQ(synth.GetPerformance().Learn().ArmedTarget(), kFilterCutoff);

  // The second request closes the box that the first one opened, and the rebuild that was held
  // back may go ahead.
  editor.OnHostRequestingAboutBox();
  user.Wait(700);
  EXPECT_EQ(editor.Context().GetPalette().GetTheme(), editor::Theme::Crimson);
  EXPECT_EQ(synth.GetPerformance().Learn().ArmedTarget(), kNoLearnTarget) << "a rebuild drops an armed learn";
}

TEST(Editor, WidgetsShowTheParametersTextsAndNameTheMacrosOfTheSound) {
  Host host;
  const auto plugin = CreatePluginInstance(MakePlug, host);
  auto& synth = dynamic_cast<Ostralune&>(*plugin);
  Editor editor(*plugin);
  test::UiDriver user(editor.GetScene());
  // The knobs below stand alone: the editor's own pages, whose macro knobs take Tab too, are put out of the way.
  for (const auto& child : editor.GetScene().Root().Children()) child->SetHidden(true);
  plugin->EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(0.4), ParamSource::Ui);
  auto& attack =
      editor.GetScene().Root().Add<editor::Knob>(editor.Context(), ui::Rect(10, 10, 70, 80), kAttack, "Attack");
  user.Frame();
  std::string expected = ParamDisplayText(kAttack, plugin->Params().Get(kAttack), plugin->TextContext());
  // The unit follows after a space, and only where the parameter has one, so that a parameter
  // without a unit gets no trailing space.
  if (const std::string& unit = GetParamInfo(kAttack).label; !unit.empty()) expected += " " + unit;
  EXPECT_EQ(attack.ValueText(), expected);

  auto& macro =
      editor.GetScene().Root().Add<editor::Knob>(editor.Context(), ui::Rect(100, 10, 160, 80), kEnergy, "Macro 1");
  macro.SetModSource(12);
  macro.SetNameSlot(0);
  // The whole renaming, seven deletions and five letters, must add a single step to the history.
  const int steps = synth.History().Count();
  // Near the top of the knob, halfway across its 60 wide box, which is where its name is edited.
  user.Click({130, 15});
  ASSERT_TRUE(macro.IsEditingLabel());
  // "Macro 1" has seven characters, and all of them go before the new name is typed.
  for (int i = 0; i < 7; ++i) user.PressKey(ui::Key::Backspace);
  user.Type("Bloom");
  user.PressKey(ui::Key::Enter);
  EXPECT_EQ(synth.Sound().Matrix().Drawn().macroNames[0], "Bloom");
  EXPECT_EQ(synth.History().Count(), steps + 1);
  synth.History().Undo();
  // The label is taken from the sound when a frame is drawn, so the undone name shows only after
  // this one.
  user.Frame();
  EXPECT_EQ(macro.Label(), "Macro 1") << "the name follows the sound";

  // Tab and Shift+Tab go round the names of the macros in sight, the hidden third one left out; the VOICE page's own
  // macros are put out of sight.
  editor.Controls().pages.VoicePage().SetHidden(true);
  std::vector<editor::Knob*> macros = {&macro};
  for (int slot = 1; slot < 4; ++slot) {
    // Places the knobs 70 apart, at 170, 240 and 310, beside the first one at 100. Each is 60
    // wide, so they don't overlap.
    const float left = 100 + 70 * static_cast<float>(slot);
    auto& knob = editor.GetScene().Root().Add<editor::Knob>(editor.Context(), ui::Rect(left, 10, left + 60, 80),
                                                            kEnergy, "Macro " + std::to_string(slot + 1));
    knob.SetNameSlot(slot);
    macros.push_back(&knob);
  }
  // Index 2 is "Macro 3". Tab from the second knob has to pass over it and land on index 3, and
  // Shift+Tab from there goes back to index 1.
  macros[2]->SetHidden(true);
  user.Click({130, 15});
  // Typed without clearing first, so it is added to the name: "Macro 1" becomes "Macro 1A". The
  // Tab that follows commits it as it moves on, and the same goes for "Macro 2B".
  user.Type("A");
  user.PressKey(ui::Key::Tab);
  ASSERT_TRUE(macros[1]->IsEditingLabel());
  user.Type("B");
  user.PressKey(ui::Key::Tab);
  ASSERT_TRUE(macros[3]->IsEditingLabel());
  user.PressKey(ui::Key::Tab, {.shift = true});
  EXPECT_TRUE(macros[1]->IsEditingLabel());
  user.PressKey(ui::Key::Enter);
  EXPECT_EQ(synth.Sound().Matrix().Drawn().macroNames[0], "Macro 1A");
  EXPECT_EQ(synth.Sound().Matrix().Drawn().macroNames[1], "Macro 2B");
  for (const editor::Knob* knob : macros) EXPECT_FALSE(knob->IsEditingLabel());
}

}  // namespace
