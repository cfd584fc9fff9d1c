/*
 * Plays a user at the whole plug-in editor: clicks, keys, menus and host calls go in, and undo
 * history, parameters, stored preferences, held keys and the controls themselves are read back.
 * The fixture's shorthands reach state that belongs to the synth, so it outlives an editor; tests
 * of what is remembered build a new editor on the same synth and look again. Such tests drop the
 * simulated user first, because it is bound to the scene of the editor being replaced. What
 * depends on drawing or on a rebuild is checked after a frame or a wait. The update pill is tried
 * apart, in a bare scene with stand-alone parameters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/browser/preset_browser.h"
#include "editor/header/header_controls.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/keys/mini_keys.h"
#include "editor/shell/about_overlay.h"
#include "editor/shell/preferences_overlay.h"
#include "editor/skins/skin_editor.h"
#include "editor/skins/skin_store.h"
#include "editor/theme/palette.h"
#include "editor/theme/skin_roles.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/tab_strip.h"
#include "files/library/bug_report.h"
#include "files/library/preferences.h"
#include "files/library/session_lock.h"
#include "files/library/update_check.h"
#include "files/library/user_data_folder.h"
#include "model/params/param_info.h"
#include "model/tuning.h"
#include "platform/files.h"
#include "shell_rig.h"
#include "support/temp_folder.h"
#include "support/ui/fake_params.h"

namespace test {
namespace {

// Shorthands over the rig's editor, simulated user and host. Nothing here caches a control: a
// rebuild replaces the controls, so each call looks up what it needs again.
class Shell : public ShellRig {
 protected:
  // A reference to the live preferences: a test can read what the editor has just stored, or write
  // a value that the next editor opens with.
  Preferences& Stored() { return Synth().UserPreferences().Stored(); }
  UndoHistory& History() { return Synth().History(); }
  // Clicks the menu open at each call, then follows the texts one level at a time: {"Theme",
  // "Solar"} opens Theme and picks Solar in it. The menu button must be within reach of a click,
  // with nothing lying over it.
  void ChooseFromMainMenu(const std::vector<std::string>& path) {
    user->Click(*Controls().header.menu);
    user->ChooseMenuItem(path);
  }
  /// The marker at the left end of the caption on a section box's top edge, in the accent colour.
  void ExpectSectionCaption(const ui::Image& shot, float boxLeft, float boxTop, editor::Col accent) {
    // Read at the call, so the colour expected is that of the theme shown at that moment.
    const ui::Color expected = editor->Context().GetPalette()[accent];
    // One pixel decides: 16 to the right of the box's left edge, on its top edge. The coordinates
    // serve directly as pixel positions, cut to whole numbers, so the picture has to be one drawn
    // at a scale of 1.
    const ui::Color marker = shot.At(static_cast<int>(boxLeft + 16), static_cast<int>(boxTop));
    // Each channel may be off by up to 8 levels, so a marker blended slightly with its ground
    // still passes, while another accent that differs by more in one channel fails.
    for (const auto& [drawn, wanted] :
         {std::pair{marker.r, expected.r}, {marker.g, expected.g}, {marker.b, expected.b}})
      EXPECT_NEAR(drawn, wanted, 8) << boxLeft << "," << boxTop;
  }
  // Step n lies at n/32 of the attack's range: step 1 at 0.03125, step 20 at 0.625. Up to 32 steps
  // stay within the range, each with a value of its own, so the attack alone tells which step the
  // history stands at.
  static double StepValue(int step) { return GetParamInfo(kAttack).FromNormalized(step / 32.0); }
  double Attack() { return Synth().Params().Get(kAttack); }
  /// Steps whose labels are their numbers, after the base, each with an attack of its own.
  void RecordSteps(int count) {
    // Counts from 1 because entry 0 is the state that the history opens with. After RecordSteps(2)
    // the cursor is at 2, and the cursor's number, the label and the argument of StepValue agree.
    for (int step = 1; step <= count; ++step) {
      // Set before the push, so that the step labelled n holds the attack of step n; the other way
      // round, each step would bring back the value before it.
      Synth().Params().Set(kAttack, StepValue(step));
      History().PushUndoStep(std::to_string(step));
    }
  }
};

TEST_F(Shell, OpensWithItsFrame) {
  EXPECT_EQ(editor->GetScene().Bounds(), ui::Rect(0, 0, 1590, 906));
  // The single entry is the base state, which cannot be undone. Count() is therefore one more than
  // the steps recorded.
  EXPECT_EQ(History().Count(), 1);
  user->Screenshot("editor");
}

TEST_F(Shell, AClickOnUndoOrRedoTakesOneStep) {
  RecordSteps(2);
  HeaderIconButton& undo = *Controls().header.undo;
  HeaderIconButton& redo = *Controls().header.redo;
  // The cursor stands at the newest step, so there is nothing ahead to redo.
  EXPECT_FALSE(redo.IsEnabled());
  user->Click(undo);
  EXPECT_EQ(History().Cursor(), 1);
  EXPECT_EQ(Attack(), StepValue(1));
  user->Click(undo);
  EXPECT_EQ(History().Cursor(), 0);
  EXPECT_FALSE(undo.IsEnabled());
  // At the base the button is disabled, and a click on it must leave the cursor at 0 rather than
  // move it below.
  user->Click(undo);
  EXPECT_EQ(History().Cursor(), 0);
  user->Click(redo);
  EXPECT_EQ(Attack(), StepValue(1));
}

TEST_F(Shell, CtrlZUndoesAndCtrlYOrCtrlShiftZRedoes) {
  RecordSteps(2);
  // Each pass goes from cursor 2 to 1 and back to 2, so the second shortcut starts from the same
  // state as the first.
  for (const ui::Modifiers redo : {ui::Modifiers{.ctrl = true}, ui::Modifiers{.shift = true, .ctrl = true}}) {
    // Follows from the modifiers: with Shift the redo key is Z, without it Y.
    const char redoKey = redo.shift ? 'z' : 'y';
    // True means that the editor took the key; a key it leaves alone would go on to the host.
    EXPECT_TRUE(user->PressKey(ui::Key('z'), ui::kCtrl));
    EXPECT_EQ(History().Cursor(), 1);
    EXPECT_EQ(Attack(), StepValue(1));
    EXPECT_TRUE(user->PressKey(ui::Key(redoKey), redo));
    EXPECT_EQ(History().Cursor(), 2) << redoKey;
  }
}

TEST_F(Shell, HoldingUndoListsTheStepsToJumpTo) {
  RecordSteps(20);
  HeaderIconButton& undo = *Controls().header.undo;
  user->Press(undo.Bounds().Centre());
  // Stays below the 400 ms of the second press, so the release still counts as a plain click: one
  // step back, from 20 to 19, and no menu.
  user->Wait(399 - UiDriver::kFrameMs);
  user->Release();
  EXPECT_EQ(History().Cursor(), 19);
  EXPECT_FALSE(user->OpenMenu());

  user->Press(undo.Bounds().Centre());
  user->Wait(400);
  user->Release();
  ASSERT_TRUE(user->OpenMenu());
  const auto& entries = user->OpenMenu()->items;
  // The list stops at 16 entries although 19 steps could be undone from here.
  ASSERT_EQ(entries.size(), 16u);
  // Each entry is named after the last step that it takes back. From cursor 19 the first undoes
  // step 19, and the sixteenth undoes 19 down to 4, which would leave the cursor at 3.
  EXPECT_EQ(entries.front().text, "Undo 1  \u2014  19");
  EXPECT_EQ(entries.back().text, "Undo 16  \u2014  4");
  user->Screenshot("history-menu");
  // Takes back steps 19, 18 and 17, so the cursor lands on 19 - 3 = 16, with that step's attack.
  user->ChooseMenuItem({"Undo 3  \u2014  17"});
  EXPECT_EQ(History().Cursor(), 16);
  EXPECT_EQ(Attack(), StepValue(16));
}

TEST_F(Shell, AHistoryEntryIsCutWhereALetterBegins) {
  // The single byte decides where the cut falls. "Undo 1", the spaces and the three-byte dash take
  // 13 bytes and the x makes 14; each letter after it takes two. Forty letters end at byte 94, and
  // a forty-first would end at byte 96, so it is left out whole.
  std::string label = "x";
  for (int i = 0; i < 60; ++i) label += "\u00e9";
  History().PushUndoStep(label);
  user->Press(Controls().header.undo->Bounds().Centre());
  user->Wait(400);
  user->Release();
  ASSERT_TRUE(user->OpenMenu());
  const std::string& text = user->OpenMenu()->items.front().text;
  // The 96-byte line holds 94 bytes: the last letter that fits whole.
  EXPECT_EQ(text.size(), 94u);
  // The size alone would not show a letter cut in half; the text has to end in both bytes of one.
  EXPECT_TRUE(text.ends_with("\u00e9")) << text;
}

TEST_F(Shell, ALongPressReleasedOutsideDoesNothing) {
  RecordSteps(1);
  const int cursor = History().Cursor();
  user->Press(Controls().header.undo->Bounds().Centre());
  user->Wait(500);
  // Held for longer than the menu needs, but let go away from the button: this must count neither
  // as a click, which would undo, nor as a long press, which would list the steps.
  user->MoveTo({500, 400});
  user->Release();
  EXPECT_FALSE(user->OpenMenu());
  EXPECT_EQ(History().Cursor(), cursor);
}

TEST_F(Shell, TheMainMenuSwitchesTheKeyboardAndTooltipsAndKeepsTheChoice) {
  user->Click(*Controls().header.menu);
  user->Screenshot("main-menu");
  // Tooltips start switched on, so the first choice switches them off, both in the running editor
  // and in the stored preference.
  user->ChooseMenuItem({"Tooltips"});
  EXPECT_FALSE(Synth().EditorState().tooltipsOn);
  EXPECT_FALSE(Stored().Get(preference::kTooltipsOn));
  ChooseFromMainMenu({"Computer Keyboard"});
  EXPECT_TRUE(Synth().EditorState().piano.Enabled());
  EXPECT_TRUE(Stored().Get(preference::kQwertyOn));
  ChooseFromMainMenu({"Invert Mod Wheel / Pitch Bend"});
  EXPECT_TRUE(Synth().GetPerformance().GetControllers().InvertsWheels());
  ChooseFromMainMenu({"Playable On-Screen Keyboard"});
  EXPECT_FALSE(Synth().EditorState().playableKeyboard);
  user->Click(*Controls().header.menu);
  // Refers into the menu that is open, so that menu must stay open for as long as the entries are
  // looked at.
  const auto& entries = user->OpenMenu()->items;
  const auto checked = [&](const std::string& text) {
    // The text has to be one of the entries: the result of the search is used without a comparison
    // with the end.
    return std::ranges::find(entries, text, &ui::MenuItem::text)->checked;
  };
  EXPECT_TRUE(checked("Computer Keyboard"));
  EXPECT_FALSE(checked("Tooltips"));
  EXPECT_FALSE(checked("Playable On-Screen Keyboard"));
}

TEST_F(Shell, HidingTheKeyboardShortensTheEditorAndTheNextOpeningToo) {
  ChooseFromMainMenu({"Hide Keyboard"});
  // 66 units less than the 906 of the full editor.
  EXPECT_EQ(editor->GetScene().Bounds().Height(), 840);
  EXPECT_TRUE(Controls().keyboard.panel->IsHidden());
  EXPECT_TRUE(Stored().Get(preference::kHideKeyboard));
  user->Screenshot("keyboard-hidden");
  // The simulated user goes first, as it is bound to the old editor's scene.
  user.reset();
  // The new editor is built before the assignment destroys the old one. It can open at 840 only if
  // the choice was stored when it was made, not when the old editor closed.
  editor = std::make_unique<Editor>(Synth());
  user = std::make_unique<UiDriver>(editor->GetScene());
  EXPECT_EQ(editor->GetScene().Bounds().Height(), 840);
  // The entry keeps its text and works as a switch, so choosing it again shows the keyboard.
  ChooseFromMainMenu({"Hide Keyboard"});
  EXPECT_EQ(editor->GetScene().Bounds().Height(), 906);
  // Even a request for no size at all is answered with the full size, the keyboard's height
  // counted in again.
  EXPECT_EQ(editor->ConstrainResize({0, 0}), ui::PixelSize(1590, 906));
}

TEST_F(Shell, ThePresetBrowserKeepsItsButtonsInsideTheEditorWithTheKeyboardHiddenOrShown) {
  const auto closeByItsButton = [this](const char* when, const char* screenshot = nullptr) {
    // Looked up at each call, since the second use comes after the editor has been replaced, its
    // browser with it.
    editor::KVPresetBrowser& browser = *Controls().overlays.browser;
    user->Click(Controls().header.presets->IconRect().Centre());
    ASSERT_TRUE(browser.IsOpen()) << when;
    // Together with the next line this keeps the button's lower edge between 40 and 4 units above
    // the editor's: from 800 to 836 with the keyboard hidden, from 866 to 902 with it shown. A
    // layout that kept the full height would put the button out of reach below 840.
    EXPECT_LE(browser.Layout().closeButton.bottom, editor->GetScene().Bounds().bottom - 4) << when;
    EXPECT_GT(browser.Layout().closeButton.bottom, editor->GetScene().Bounds().bottom - 40) << when;
    if (screenshot) user->Screenshot(screenshot);
    user->Click(browser.Layout().closeButton.Centre());
    EXPECT_FALSE(browser.IsOpen()) << when;
  };
  ChooseFromMainMenu({"Hide Keyboard"});
  closeByItsButton("hidden", "preset-browser-keyboard-hidden");
  user.reset();
  editor = std::make_unique<Editor>(Synth());
  user = std::make_unique<UiDriver>(editor->GetScene());
  closeByItsButton("hidden when the editor opened");
  ChooseFromMainMenu({"Hide Keyboard"});
  closeByItsButton("shown again");
}

TEST_F(Shell, TheReferencePitchAndTheTuningComeFromTheMenu) {
  ChooseFromMainMenu({"Reference A = 432 Hz"});
  // The parameter is a choice, not a frequency: 1 stands for 432 Hz and 0 for 440 Hz.
  EXPECT_EQ(Synth().Params().GetInt(kRefFreq), 1);
  user->Click(*Controls().header.menu);
  EXPECT_TRUE(std::ranges::find(user->OpenMenu()->items, "Reference A = 432 Hz", &ui::MenuItem::text)->checked);
  user->ChooseMenuItem({"Reference A = 440 Hz"});
  EXPECT_EQ(Synth().Params().GetInt(kRefFreq), 0);

  const TempFolder folder;
  const std::string scale = folder / "FIVE.SCL";
  // A Scala file: a comment, a description, the number of notes, then the pitches. Those with a
  // point are cents, and 2/1 is the octave, so the five steps are 240 cents each. The file name's
  // capitals must not keep it from being taken.
  ASSERT_TRUE(platform::WriteFileSafely(scale, AsBytes("! five\nFive\n5\n240.\n480.\n720.\n960.\n2/1\n")));
  ChooseFromMainMenu({"Esoteric", "Import SCL / TUN\u2026"});
  ASSERT_TRUE(user->OpenChooser());
  user->ChoosePath(scale);
  EXPECT_EQ(Synth().Params().GetInt(kKeySet), kKeySetCustom);
  // The notice is looked for after a frame has run.
  user->Frame();
  ASSERT_NE(editor->Notices().Current(editor->GetScene().NowMs()), nullptr);

  // A file that is not taken keeps the reference pitch; one that is taken brings back A = 440 Hz.
  ChooseFromMainMenu({"Reference A = 432 Hz"});
  const std::string broken = folder / "broken.tun";
  ASSERT_TRUE(platform::WriteFileSafely(broken, AsBytes("not a tuning table\n")));
  // The order matters. The broken file comes first and finds 432 Hz still set, which must stay at
  // 1; the good one then puts it back to 0. The key set is custom throughout, since the earlier
  // import set it and the broken file must not clear it.
  for (const auto& [path, reference] : {std::pair{broken, 1}, {scale, 0}}) {
    ChooseFromMainMenu({"Esoteric", "Import SCL / TUN\u2026"});
    ASSERT_TRUE(user->OpenChooser());
    user->ChoosePath(path);
    EXPECT_EQ(Synth().Params().GetInt(kKeySet), kKeySetCustom) << path;
    EXPECT_EQ(Synth().Params().GetInt(kRefFreq), reference) << path;
  }
  ChooseFromMainMenu({"Reset to 12-TET (Standard)"});
  EXPECT_EQ(Synth().Params().GetInt(kKeySet), 0);
}

// The reference pitch that a tuning file puts back belongs to the file's undo step: one undo brings back the tuning and
// A = 432 Hz together, and a redo both again.
TEST_F(Shell, UndoingATuningImportBringsBackTheReferencePitchWithIt) {
  ChooseFromMainMenu({"Reference A = 432 Hz"});
  // The master tune follows the reference: 1200 * log2(432 / 440) is about -31.766 cents.
  ASSERT_NEAR(Synth().Params().Get(kMasterTune), -31.766, 1e-3);
  const TempFolder folder;
  const std::string scale = folder / "five.scl";
  ASSERT_TRUE(platform::WriteFileSafely(scale, AsBytes("! five\nFive\n5\n240.\n480.\n720.\n960.\n2/1\n")));
  const int steps = Synth().History().Count();
  // Lets the edits of the menu choice above reach the host before the list is emptied, so that
  // what is found later comes from the import.
  host.Idle();
  host.Context().edits.clear();
  ChooseFromMainMenu({"Esoteric", "Import SCL / TUN\u2026"});
  ASSERT_TRUE(user->OpenChooser());
  user->ChoosePath(scale);
  ASSERT_EQ(Synth().Params().GetInt(kRefFreq), 0);
  // The key set, the reference and the tune all change, yet the history grows by a single step.
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  // The host hears of the reference and of the tune that follows it, each as an edit of its own.
  host.Idle();
  // Both are normalized: 0 is the reference of 440 Hz, and 0.5 is the middle of the tune's range,
  // 0 cents.
  for (const auto& [param, normalized] : {std::pair{kRefFreq, 0.0}, {kMasterTune, 0.5}}) {
    const auto id = static_cast<v3_param_id>(param);
    const std::vector<HostEdit> edit = {
        {HostEdit::kBegin, id}, {HostEdit::kPerform, id, normalized}, {HostEdit::kEnd, id}};
    // Looks for begin, perform and end directly after one another for the same parameter; an edit
    // of the other one in between would break the run.
    EXPECT_FALSE(std::ranges::search(host.Context().edits, edit).empty()) << GetParamInfo(param).name;
  }

  // Checks the three values together, since an undo that brought back the tuning without the
  // reference or the tune would leave the sound in a state that the user never chose.
  const auto expect = [&](int keySet, int reference, double masterTune, const char* when) {
    EXPECT_EQ(Synth().Params().GetInt(kKeySet), keySet) << when;
    EXPECT_EQ(Synth().Params().GetInt(kRefFreq), reference) << when;
    EXPECT_NEAR(Synth().Params().Get(kMasterTune), masterTune, 1e-3) << when;
  };
  Synth().Undo();
  expect(0, 1, -31.766, "undone");
  Synth().Redo();
  expect(kKeySetCustom, 0, 0, "redone");
}

TEST_F(Shell, TheMainMenuListsItsEntriesInTheirOrder) {
  user->Click(*Controls().header.menu);
  ASSERT_TRUE(user->OpenMenu());
  // Separators become "-", so that one comparison covers the texts, their order and their
  // grouping.
  std::vector<std::string> shown;
  for (const ui::MenuItem& item : user->OpenMenu()->items)
    shown.push_back(item.kind == ui::MenuItem::Kind::Separator ? "-" : item.text);
  const std::vector<std::string> expected = {"Init Preset",
                                             "Save Preset",
                                             "Load Preset",
                                             "Preset Browser",
                                             "-",
                                             "Reset to 12-TET (Standard)",
                                             "Reference A = 440 Hz",
                                             "Reference A = 432 Hz",
                                             "-",
                                             "Computer Keyboard",
                                             "Playable On-Screen Keyboard",
                                             "Hide Keyboard",
                                             "Invert Mod Wheel / Pitch Bend",
                                             "-",
                                             "Tooltips",
                                             "Show Audio In Panel",
                                             "Theme",
                                             "-",
                                             "Esoteric",
                                             "-",
                                             "Preferences\u2026",
                                             "Send Bug Report\u2026",
                                             "About Ostralune\u2026",
                                             "Send Feedback\u2026"};
  EXPECT_EQ(shown, expected);
}

// While the wavetable editor covers the window, the header takes no click: neither the preset list nor a step back.
TEST_F(Shell, TheHeaderTakesNoClickWhileTheWavetableEditorIsOpen) {
  editor::KVWtEditor* wavetables = Controls().overlays.wavetables;
  ASSERT_NE(wavetables, nullptr);
  RecordSteps(1);
  const int cursor = History().Cursor();
  // Opened directly rather than by a click; the frame that follows lets the editor take account of
  // the cover before the header is tried.
  wavetables->Open(0);
  user->Frame();
  user->Click(*Controls().header.presets);
  EXPECT_FALSE(user->OpenMenu());
  user->Click(*Controls().header.undo);
  EXPECT_EQ(History().Cursor(), cursor);

  // With the cover gone the same click must open the list. This shows that the clicks above failed
  // because of the cover and not because they missed.
  wavetables->Close();
  user->Frame();
  user->Click(*Controls().header.presets);
  EXPECT_TRUE(user->OpenMenu());
}

TEST_F(Shell, ChoosingTheReferenceThatIsSetBringsBackItsTuning) {
  for (const auto& [entry, cents] : {std::pair{"Reference A = 440 Hz", 0.0}, {"Reference A = 432 Hz", -31.766}}) {
    ChooseFromMainMenu({entry});
    // Moves the tune away while the reference stays as chosen. Choosing the entry again does not
    // change the reference's value, so the tune has to be set by the choice itself, not by a
    // change of that parameter.
    host.Set(kMasterTune, 20);
    // The host's value reaches the synth as audio is processed, so a block is played before the
    // tune is read.
    Play();
    ASSERT_NEAR(Synth().Params().Get(kMasterTune), 20, 0.01) << entry;
    ChooseFromMainMenu({entry});
    Play();
    host.Idle();
    EXPECT_NEAR(Synth().Params().Get(kMasterTune), cents, 0.01) << entry;
  }
}

TEST_F(Shell, ChoosingAThemeBuildsTheEditorAgainOnTheSamePage) {
  // Kept to compare addresses. The rebuild destroys this control, so the pointer must not be
  // followed after it.
  const ui::Control* undoBefore = Controls().header.undo;
  ChooseFromMainMenu({"Theme", "Solar"});
  EXPECT_EQ(Stored().Get(preference::kTheme), 2);
  // The choice is stored at once but the controls are built again later; the wait gives that time
  // to happen.
  user->Wait(700);
  EXPECT_NE(Controls().header.undo, undoBefore);
  // Were the old header left beside the new one, there would be more than these three.
  EXPECT_EQ(editor->GetScene().Root().All<HeaderIconButton>().size(), 3u);
  EXPECT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Solar);
  user->Screenshot("theme-solar");
}

TEST_F(Shell, TheThemeMenuChangesTheSkinAndItsEditorComesBackAfterARebuild) {
  const editor::SkinPreset& first = editor::SkinPresets().front();
  ChooseFromMainMenu({"Theme", "Skins", std::string(first.name)});
  EXPECT_EQ(Stored().Get(preference::kSkinName), first.name);
  ChooseFromMainMenu({"Theme", "Midnight"});
  // Choosing a theme lets go of the built-in skin chosen just before, whose colours would
  // otherwise lie over it.
  EXPECT_TRUE(Stored().Get(preference::kSkin).empty());
  ChooseFromMainMenu({"Theme", "Skin Editor..."});
  // Searches at each call, as the skin editor comes and goes and a rebuild makes a new one.
  const auto skinEditor = [&] { return editor->GetScene().Find<editor::KVSkinEditor>(editor::KVSkinEditor::kTag); };
  ASSERT_TRUE(skinEditor());
  user->Wait(700);
  // The palette follows at once; the controls are built again once the skin editor closes.
  EXPECT_EQ(editor->Context().GetPalette().GetTheme(), editor::Theme::Midnight);
  const ui::Control* undo = Controls().header.undo;
  user->Screenshot("skin-editor");
  user->PressKey(ui::Key::Escape);
  EXPECT_FALSE(skinEditor());
  EXPECT_FALSE(Synth().EditorState().skinEditorShown);
  user->Wait(700);
  EXPECT_NE(Controls().header.undo, undo);

  // One that stays open comes back when the editor is built again.
  ChooseFromMainMenu({"Theme", "Skin Editor..."});
  editor->Rebuild();
  EXPECT_TRUE(skinEditor());
}

TEST_F(Shell, TheAboutPanelOpensFromTheMenuAndAnyClickClosesIt) {
  ChooseFromMainMenu({"About Ostralune\u2026"});
  AboutOverlay& about = *Controls().overlays.about;
  EXPECT_TRUE(about.IsShown());
  EXPECT_TRUE(editor->Overlays().IsOpen());
  // The box begins 16 units inside the panel and its marker 16 further, so the pixel read lies 32
  // from the panel's left edge.
  ExpectSectionCaption(user->Screenshot("about"), about.PanelRect().left + 16, about.PanelRect().top + 240,
                       editor::Col::Highlight1);
  user->Click(about.PanelRect().Centre());
  EXPECT_FALSE(about.IsShown());
  EXPECT_FALSE(editor->Overlays().IsOpen());
  // The host's request opens the same panel as the menu entry, and it closes as well by a click
  // outside it as by one in its middle.
  EXPECT_TRUE(editor->OnHostRequestingAboutBox());
  EXPECT_TRUE(about.IsShown());
  user->Click({5, 5});
  EXPECT_FALSE(about.IsShown());
}

TEST_F(Shell, ThePreferencesChangeTheThemeAndTheFolders) {
  ChooseFromMainMenu({"Preferences\u2026"});
  PreferencesOverlay& preferences = *Controls().overlays.preferences;
  ASSERT_TRUE(preferences.IsShown());
  ExpectSectionCaption(user->Screenshot("preferences"), preferences.PanelRect().left + 14,
                       preferences.PanelRect().top + 76, editor::Col::Highlight0);
  // Seven themes, starting from 0: the clicks store 1 to 6, and the seventh wraps round to 0.
  for (int click = 1; click <= 7; ++click) {
    user->Click(preferences.ThemeRect().Centre());
    EXPECT_EQ(Stored().Get(preference::kTheme), click % 7);
  }
  const TempFolder folder;
  user->Click(preferences.BrowseRect(10).Centre());
  ASSERT_TRUE(user->OpenChooser());
  user->ChoosePath(folder.Path());
  EXPECT_EQ(Stored().Get(preference::kTuning), folder.Path());
  user->Click(preferences.BrowseRect(0).Centre());
  user->CancelChooser();
  // Inside the panel but on nothing, it stays; outside, it closes.
  user->Click(preferences.PanelRect().At(0.5f, 0.98f));
  EXPECT_TRUE(preferences.IsShown());
  user->Click({5, 5});
  EXPECT_FALSE(preferences.IsShown());
}

// The theme button names the theme that shows: like the main menu's theme entries it takes along a built-in skin,
// whose colours would cover the theme, and keeps one of the user's.
TEST_F(Shell, ThePreferencesThemeButtonShowsTheThemeItNamesOverABuiltInSkin) {
  const editor::SkinPreset& preset = editor::SkinPresets().front();
  // Waits first, so that the colour is read after a change of theme or skin has taken effect.
  const auto shownPanel = [&] {
    user->Wait(700);
    return editor->Context().GetPalette()[editor::Col::Panel1];
  };
  // The theme after the skin's own, wrapping at the last. One click on the theme button moves from
  // the skin's theme to this one, so its panel colour, taken here without a skin, is what must
  // show after the click.
  const int next = (preset.theme + 1) % editor::kThemeCount;
  (void)Stored().Set(preference::kTheme, next);
  const ui::Color themePanel = shownPanel();
  editor::ApplySkinPreset(Stored(), preset);
  ASSERT_FALSE(shownPanel() == themePanel) << "the skin colours the panels";
  ChooseFromMainMenu({"Preferences\u2026"});
  PreferencesOverlay& preferences = *Controls().overlays.preferences;
  ASSERT_TRUE(preferences.IsShown());
  user->Click(preferences.ThemeRect().Centre());
  EXPECT_EQ(Stored().Get(preference::kTheme), next);
  EXPECT_EQ(Stored().Get(preference::kSkin), "");
  EXPECT_TRUE(shownPanel() == themePanel);

  // Makes the skin one of the user's: it is now stored as a role with a colour, and the next theme
  // must leave it in place.
  editor::SetSkinRoleColor(Stored(), editor::SkinRole::Panel, 0x123456);
  // The new theme rebuilt the editor, the preferences with it, shown as they were.
  PreferencesOverlay& rebuilt = *Controls().overlays.preferences;
  ASSERT_TRUE(rebuilt.IsShown());
  user->Click(rebuilt.ThemeRect().Centre());
  EXPECT_EQ(Stored().Get(preference::kSkin), "panel=123456") << "the user's own skin stays";
}

// Without a colour of the user's, the chooser starts at the panel colour of the theme that is shown.
TEST_F(Shell, OpeningMakesThePresetsFolder) {
  const std::string presets = Stored().Get(preference::kPresets);
  user.reset();
  // The editor is gone before its folder is removed, so the folder found at the end can only come
  // from the opening of the next one.
  editor.reset();
  std::filesystem::remove_all(platform::ToPath(presets));
  editor = std::make_unique<Editor>(Synth());
  user = std::make_unique<UiDriver>(editor->GetScene());
  EXPECT_TRUE(std::filesystem::is_directory(platform::ToPath(presets)));
}

TEST_F(Shell, TheBackgroundChooserStartsAtTheThemesPanelColour) {
  for (const auto& [theme, panel] : {std::pair{0, 0x121016u}, {1, 0x0E121Eu}}) {
    (void)Stored().Set(preference::kTheme, theme);
    user->Wait(700);
    ChooseFromMainMenu({"Theme", "Custom background color..."});
    const auto request = user->OpenChooser();
    ASSERT_TRUE(request) << theme;
    EXPECT_EQ(request->rgb, panel) << theme;
    user->CancelChooser();
  }
}

TEST_F(Shell, ThePreferencesStayOpenWhenTheirThemeRebuildsTheEditor) {
  ChooseFromMainMenu({"Preferences\u2026"});
  user->Click(Controls().overlays.preferences->ThemeRect().Centre());
  user->Wait(700);
  // Looked up anew: the rebuild has replaced the overlay that was clicked.
  EXPECT_TRUE(Controls().overlays.preferences->IsShown());
}

TEST_F(Shell, PanicEndsTheNotesAndDroneHoldsTheLast) {
  host.NoteOn(60);
  host.NoteOn(64);
  ASSERT_EQ(HeldKeys().count(), 2u);
  user->Click(*Controls().header.panic);
  EXPECT_TRUE(HeldKeys().none());
  host.NoteOn(67);
  Play();
  host.NoteOff(67);
  // The key has already been let go when drone is switched on, and the note is held all the same;
  // switching it off ends the note.
  user->Click(*Controls().header.drone);
  EXPECT_TRUE(HeldKeys().test(67));
  user->Click(*Controls().header.drone);
  EXPECT_TRUE(HeldKeys().none());
}

TEST_F(Shell, ARestoredSoundShowsItsNameInTheNextFrame) {
  Synth().Sound().EditDetails([](SoundDetails& details) { details.presetName = "Bells"; });
  const Bytes saved = host.Save();
  // Puts another name in place first, so that "Bells" afterwards can only come from the restored
  // state.
  Synth().Sound().Init();
  user->Frame();
  ASSERT_EQ(Controls().header.presets->ShownName(), "Init");
  ASSERT_TRUE(host.Restore(saved));
  user->Frame();
  EXPECT_EQ(Controls().header.presets->ShownName(), "Bells");
  user->Screenshot("restored-name");
  Synth().Sound().EditDetails([](SoundDetails& details) { details.presetName.clear(); });
  ASSERT_TRUE(host.Restore(host.Save()));
  user->Frame();
  EXPECT_EQ(Controls().header.presets->ShownName(), "Init") << "a sound without a name";
}

TEST_F(Shell, TheLampLightsForABinauralBeat) {
  // The two values enclose the point at which the lamp lights: 0.05 Hz is enough, 0.04 Hz is not.
  for (const auto& [hz, lit] : {std::pair{0.05, true}, {0.04, false}}) {
    Synth().EditParam(kBinaural, hz, ParamSource::Ui);
    user->Frame();
    EXPECT_EQ(Controls().header.binaural->IsLit(), lit) << hz;
  }
}

TEST(UpdatePill, TakesTheClicksOfTheMeterBeneathOnlyWhileThereIsAnUpdate) {
  FakeParams params;
  ui::Scene scene(1590, 906, params);
  UiDriver user(scene);
  const ui::Control& meter = scene.Root().Add<ui::Control>(ui::Rect(1024, 4, 1118, 60));
  std::optional<AvailableUpdate> update;
  // Asks for the update through the function each time, so changing the variable is enough to make
  // the pill appear. It overlaps the meter and is added after it, and the point (1050, 30) lies in
  // both.
  const UpdatePill& pill = scene.Root().Add<UpdatePill>(ui::Rect(1030, 19, 1126, 45), [&] { return update; });
  user.Frame();
  EXPECT_EQ(scene.ControlAt({1050, 30}), &meter);
  update = AvailableUpdate{"1.2.0", "https://downloads.invalid/ostralune"};
  user.Frame();
  EXPECT_EQ(scene.ControlAt({1050, 30}), &pill);
  user.Click({1050, 30});
  EXPECT_EQ(user.MessageText(), "Ostralune 1.2.0 is available. Open the download page?");
  user.AnswerMessage(ui::Answer::No);

  // An address that is not a secure web page is not opened, and the user is told.
  update = AvailableUpdate{"1.3.0", "http://downloads.invalid/ostralune"};
  // A further pill, added last over the same place, receives the click that follows.
  scene.Root().Add<UpdatePill>(ui::Rect(1030, 19, 1126, 45), [&] { return update; });
  user.Frame();
  user.Click({1050, 30});
  user.AnswerMessage(ui::Answer::Yes);
  EXPECT_EQ(user.MessageText(), "The update notice did not give a secure web address (https), so no page was opened.");
}

TEST_F(Shell, TheComputerKeyboardPlaysWhileSwitchedOn) {
  EXPECT_FALSE(user->PressKey(ui::Key('z')));
  Synth().EditorState().piano.SetEnabled(true, {});
  // Key presses and releases are sent apart here, so that the note can be checked while its key is
  // down.
  ui::InputRouter& input = editor->GetScene().Input();
  EXPECT_TRUE(input.KeyDown({ui::Key('z')}));
  // Z plays 48 and Q 60, an octave higher; X and C play 50 and 52.
  EXPECT_TRUE(HeldKeys().test(48));
  EXPECT_TRUE(input.KeyUp({ui::Key('z')}));
  EXPECT_TRUE(HeldKeys().none());
  // Ctrl lets go, and takes nothing from the shortcuts.
  input.KeyDown({ui::Key('q')});
  EXPECT_TRUE(HeldKeys().test(60));
  EXPECT_TRUE(user->PressKey(ui::Key('z'), ui::kCtrl));
  EXPECT_TRUE(HeldKeys().none());
  input.KeyDown({ui::Key('q')});
  ASSERT_TRUE(HeldKeys().test(60));
  // Ctrl alone ends the held notes but is reported as not taken, so that the host still gets it.
  EXPECT_FALSE(input.KeyDown({ui::Key::CtrlLeft}));
  EXPECT_TRUE(HeldKeys().none());
  input.KeyUp({ui::Key('q')});
  // Another application takes the keyboard: the release would go to it, so the held note ends now.
  input.KeyDown({ui::Key('c')});
  ASSERT_TRUE(HeldKeys().test(52));
  input.KeysLost();
  EXPECT_TRUE(HeldKeys().none());
  input.KeyDown({ui::Key('x')});
  ASSERT_TRUE(HeldKeys().test(50));
  user.reset();
  // The editor closes with a key still down. No release can reach it any more, so closing has to
  // end the note itself.
  editor.reset();
  EXPECT_TRUE(HeldKeys().none());
}

// A menu keeps the keys it moves by and leaves the rest to the computer keyboard, whose notes sound on under it.
TEST_F(Shell, TheComputerKeyboardPlaysOnUnderAMenuThatKeepsItsOwnKeys) {
  QwertyPiano& piano = Synth().EditorState().piano;
  piano.SetEnabled(true, {});
  ui::InputRouter& input = editor->GetScene().Input();
  input.KeyDown({ui::Key('z')});
  ASSERT_TRUE(HeldKeys().test(48));
  user->Click(*Controls().header.menu);
  ASSERT_TRUE(user->OpenMenu());
  EXPECT_TRUE(HeldKeys().test(48)) << "the note held as the menu opened";
  const int octave = piano.Octave();
  input.KeyDown({ui::Key::Down});
  input.KeyUp({ui::Key::Down});
  EXPECT_EQ(piano.Octave(), octave) << "the menu's arrow moved the octave";
  input.KeyDown({ui::Key('x')});
  EXPECT_TRUE(HeldKeys().test(50)) << "a key pressed under the menu";
  input.KeyUp({ui::Key('z')});
  input.KeyUp({ui::Key('x')});
  EXPECT_TRUE(HeldKeys().none());
  user->Frame();
  // The letters played notes and left the menu open; Escape is one of the menu's own keys and
  // closes it.
  ASSERT_TRUE(user->OpenMenu());
  input.KeyDown({ui::Key::Escape});
  input.KeyUp({ui::Key::Escape});
  user->Frame();
  EXPECT_FALSE(user->OpenMenu());
}

// What is typed goes to the system's file chooser. Its veil over the editor keeps Escape, which cancels it, and the
// shortcuts from what it shades; the computer keyboard plays on under it as under a message box.
TEST_F(Shell, TheComputerKeyboardPlaysOnUnderAFileChoosersVeil) {
  Synth().EditorState().piano.SetEnabled(true, {});
  ChooseFromMainMenu({"Reference A = 432 Hz"});
  // Gives undo something to act on: if Ctrl+Z got through the veil, this would fall back to 0.
  ASSERT_EQ(Synth().Params().GetInt(kRefFreq), 1);
  ui::InputRouter& input = editor->GetScene().Input();
  input.KeyDown({ui::Key('z')});
  ChooseFromMainMenu({"Esoteric", "Import SCL / TUN\u2026"});
  ASSERT_TRUE(user->OpenChooser());
  EXPECT_TRUE(HeldKeys().test(48)) << "the note held as the chooser opened";
  EXPECT_TRUE(input.KeyDown({ui::Key('x')}));
  EXPECT_TRUE(HeldKeys().test(50)) << "a key pressed under the veil";
  input.KeyUp({ui::Key('z')});
  input.KeyUp({ui::Key('x')});
  EXPECT_TRUE(HeldKeys().none());
  // Taken, yet without effect: were it reported as not taken, the host could run an undo of its
  // own.
  EXPECT_TRUE(user->PressKey(ui::Key('z'), ui::kCtrl)) << "the shortcut went on to the host";
  EXPECT_EQ(Synth().Params().GetInt(kRefFreq), 1) << "undo acted beneath the veil";
  EXPECT_TRUE(user->PressKey(ui::Key::Escape));
  EXPECT_FALSE(user->OpenChooser()) << "Escape left the chooser open";
  EXPECT_EQ(Synth().Params().GetInt(kKeySet), 0) << "the cancelled chooser loaded a tuning";
  // The same shortcut works again once the chooser has gone, which shows that the veil held it
  // back before.
  user->PressKey(ui::Key('z'), ui::kCtrl);
  EXPECT_EQ(Synth().Params().GetInt(kRefFreq), 0) << "undo after the chooser went";
}

TEST_F(Shell, TheArrowsMoveTheComputerKeyboardsOctaveOnlyWhileTheBrowserIsClosed) {
  QwertyPiano& piano = Synth().EditorState().piano;
  piano.SetEnabled(true, {});
  ui::InputRouter& input = editor->GetScene().Input();
  input.KeyDown({ui::Key::Right});
  // Right raises the octave to 4; Left, at the end, brings it down to 3.
  EXPECT_EQ(piano.Octave(), 4);
  Controls().overlays.browser->Open();
  user->Frame();
  for (ui::Key key : {ui::Key::Right, ui::Key::Up, ui::Key::Left, ui::Key::Down}) {
    input.KeyDown({key});
    input.KeyUp({key});
    EXPECT_EQ(piano.Octave(), 4) << static_cast<int>(key);
  }
  Controls().overlays.browser->Close();
  user->Frame();
  input.KeyDown({ui::Key::Left});
  EXPECT_EQ(piano.Octave(), 3);
}

TEST_F(Shell, OpensAtTheScaleThatTheUserChose) {
  // A stored percentage is used if it is in range: 125 gives 1.25 and 70 gives 0.7. Neither 0 nor
  // 60 is accepted, and 60 falls back to 1 rather than to the nearest scale allowed.
  for (const auto& [percent, scale] : {std::pair{125, 1.25f}, {70, 0.7f}, {0, 1.f}, {60, 1.f}}) {
    (void)Stored().Set(preference::kGuiScalePct, percent);
    user.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<UiDriver>(editor->GetScene());
    EXPECT_EQ(editor->GetScene().DrawScale(), scale) << percent;
  }
}

TEST_F(Shell, AnOpenOverlayPausesTheDisplaysItCovers) {
  editor::ControlHooks& hooks = editor->Context().Hooks();
  const ui::Control& keys = *Controls().keyboard.keys;
  EXPECT_TRUE(hooks.AnimTickDue(keys, 125));
  // Asking uses up the turn: the first question is answered with yes, a second straight after it
  // with no, until 125 ms have gone by. The wait of 130 ms is just past that.
  EXPECT_FALSE(hooks.AnimTickDue(keys, 125));
  user->Wait(130);
  EXPECT_TRUE(hooks.AnimTickDue(keys, 125));
  editor->OnHostRequestingAboutBox();
  EXPECT_TRUE(hooks.IsCoveredByOverlay(keys));
  EXPECT_TRUE(hooks.AnimTickDue(keys, 125)) << "once in a while beneath it";
  EXPECT_FALSE(hooks.AnimTickDue(keys, 125));
  // The same call that opened the about view closes it when it is showing.
  editor->OnHostRequestingAboutBox();
  EXPECT_FALSE(hooks.IsCoveredByOverlay(keys));
}

TEST_F(Shell, TheTabsShowOnePageAtATimeAndARebuildKeepsIt) {
  const editor::TabStrip& tabs = Controls().pages.Tabs();
  user->Click(tabs.TabCell(2).Centre());
  EXPECT_EQ(Controls().pages.Shown(), 2);
  // Exactly one page may be in sight, so the loop checks the others as well as the one chosen.
  for (int page = 0; page < Pages::kCount; ++page) EXPECT_EQ(Controls().pages.Page(page).IsHidden(), page != 2);
  user->Screenshot("fx-page");
  editor->Rebuild();
  EXPECT_EQ(Controls().pages.Shown(), 2);
  EXPECT_FALSE(Controls().pages.Page(2).IsHidden());
  EXPECT_TRUE(Controls().pages.Page(0).IsHidden());
  user.reset();
  // The page is stored as the editor closes, so the preference is read after it has gone.
  editor.reset();
  EXPECT_EQ(Stored().Get(preference::kLastTab), 2);
}

TEST_F(Shell, AfterACrashTheFirstEditorToOpenAsksOnceWhetherToReportIt) {
  const auto reopen = [this] {
    user.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<UiDriver>(editor->GetScene());
  };
  // Leaves what a crash leaves behind: the lock file of a session that never ended and a report
  // with some text in it. An ASSERT that fails in here ends this function, not the test that
  // called it.
  const auto crash = [](std::string_view pid) {
    ASSERT_TRUE(EnsureFolder(UserDataPath("Sessions")));
    ASSERT_TRUE(platform::WriteFileSafely(UserDataPath("Sessions/kv_" + std::string(pid) + ".lock"), AsBytes("1\n")));
    ASSERT_TRUE(platform::WriteFileSafely(CrashReportPath(), AsBytes("access violation")));
  };
  // The editor that this test began with found no crash; one that happens later is still asked about.
  EXPECT_EQ(user->MessageText(), "");
  crash("2000000004");
  reopen();
  EXPECT_EQ(user->MessageText(), kCrashPromptMessage);
  // It comes as the window opens, while the user may be playing: the keys play, and none answers it.
  Synth().EditorState().piano.SetEnabled(true, {});
  ui::InputRouter& input = editor->GetScene().Input();
  EXPECT_TRUE(input.KeyDown({ui::Key('z')}));
  EXPECT_TRUE(HeldKeys().test(48));
  EXPECT_TRUE(input.KeyUp({ui::Key('z')}));
  // Both keys usually answer a message box. This one must ignore them, because it appears unasked
  // while the user may be typing notes.
  for (const ui::Key key : {ui::Key::Enter, ui::Key::Escape}) user->PressKey(key);
  EXPECT_EQ(user->MessageText(), kCrashPromptMessage);
  Synth().EditorState().piano.SetEnabled(false, {});
  user->AnswerMessage(ui::Answer::No);
  EXPECT_TRUE(platform::IsMissing(CrashReportPath())) << "declined, so not asked again for it";
  // A new session and a new report, so that only the limit of one question in a process can
  // explain the silence that follows. The same limit means that no test run earlier in this
  // process may have brought up the question.
  crash("2000000005");
  reopen();
  EXPECT_EQ(user->MessageText(), "") << "once in a process";
}

TEST_F(Shell, ClosingRemembersThePageShown) {
  // Pairs of stored value and page shown: 0 to 3 are pages as they stand, 7 opens page 3, and 8,
  // 40 and -1 fall back to page 0. The new editor reads the value while the old one still exists,
  // so what the old one stores as it closes cannot disturb the pass.
  for (const auto& [last, page] : {std::pair{8, 0}, {40, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}}) {
    (void)Stored().Set(preference::kLastTab, last);
    user.reset();
    editor = std::make_unique<Editor>(Synth());
    user = std::make_unique<UiDriver>(editor->GetScene());
    EXPECT_EQ(Controls().pages.Shown(), page) << last;
  }
  user.reset();
  editor.reset();
  // The last pass stored 7 and showed page 3; closing writes the page that was shown, not the
  // number it was opened with.
  EXPECT_EQ(Stored().Get(preference::kLastTab), 3);
}

}  // namespace
}  // namespace test
