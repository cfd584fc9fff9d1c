#include "rig.h"
#include "support/temp_folder.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/line_editor.h"
#include "ui/dialogs/menu_popup.h"
#include "ui/dialogs/message_popup.h"

namespace ui {
namespace {

struct Dialogs : SceneTest {
  std::function<void()> Note(const std::string& text) {
    return [this, text] { heard.push_back(text); };
  }
  PathCallback NoteText() {
    return [this](const std::string& text) { heard.push_back(text); };
  }

  Menu SampleMenu() {
    Menu presets;
    for (int i = 0; i < 300; ++i) presets.Add("Preset " + std::to_string(i), Note(std::to_string(i))).Checked(i == 150);
    Menu menu;
    menu.AddTitle("Cutoff");
    menu.Add("Paste", Note("paste")).Enabled(false);
    menu.Add("Bipolar", Note("bipolar")).Checked();
    menu.AddSeparator();
    menu.AddSubmenu("Presets", presets);
    menu.Add("LFO 1 → Cutoff ♪", Note("route"));
    return menu;
  }
  std::vector<MenuPanel>& Panels() { return dynamic_cast<MenuPopup&>(*scene.TopPopup()).Panels(); }

  // A page for a file chooser to shade: a control that stays as it is, one that draws in `colour`, and the control
  // that opens the chooser.
  struct ChooserPage {
    Sketch& still;
    Sketch& changing;
    Probe& opener;
  };
  ChooserPage AddChooserPage(const Color& colour) {
    AddFill(root, scene.Bounds(), Rgb(44, 48, 60));
    Sketch& still = AddFill(root, {100, 100, 150, 150}, Rgb(200, 60, 60));
    Sketch& changing = root.Add<Sketch>(Rect(300, 200, 360, 260), [&colour](Canvas& canvas) {
      canvas.FillRect({300, 200, 360, 260}, colour);
    });
    return {still, changing, root.Add<Probe>(scene.Bounds())};
  }
  /// After what shaded the page has gone: the page as `before`, but for `changing` now in `colour`, from the picture
  /// kept of it, the still control not drawn again and the changing one at most once, as the whole window drawn again.
  void ExpectPageBackAsKept(const ChooserPage& page, const Image& before, int stillDraws, int changingDraws,
                            const Color& colour) {
    const Image closed = user.Screenshot();
    EXPECT_EQ(page.still.draws, stillDraws);
    EXPECT_LE(page.changing.draws, changingDraws + 1);
    EXPECT_EQ(closed.At(120, 120), before.At(120, 120));
    EXPECT_EQ(closed.At(330, 230), colour);
    scene.InvalidateAll();
    EXPECT_TRUE(user.Screenshot().pixels == closed.pixels);
  }

  Probe& owner = root.Add<Probe>(scene.Bounds());
  Log heard;
};

TEST_F(Dialogs, EveryRowOfALongSubmenuCanBeReachedInsideTheScene) {
  ShowMenu(owner, SampleMenu(), Point(590, 390));
  user.ChooseMenuItem({"Presets"});
  for (const MenuPanel& panel : Panels()) EXPECT_TRUE(scene.Bounds().Contains(panel.Box()));
  const MenuPanel& list = Panels()[1];
  EXPECT_TRUE(list.Box().Contains(list.RowRect(150)));

  user.Wheel(list.Box().Centre(), 1000);
  EXPECT_TRUE(list.Box().Contains(list.RowRect(0)));
  user.MoveTo(list.Box().BottomStrip(8).Centre());
  user.Wait(12000);
  user.Click(list.RowRect(299).Centre());
  EXPECT_EQ(heard, Log{"299"});
  EXPECT_FALSE(user.OpenMenu());
}

TEST_F(Dialogs, AMenuIgnoresDeadRowsAndSwallowsTheClickThatClosesIt) {
  ShowMenu(owner, SampleMenu(), Point(20, 20));
  for (int row : {0, 1, 3}) user.Click(Panels()[0].RowRect(row).Centre());
  ASSERT_TRUE(user.OpenMenu());
  user.Click({500, 300});
  EXPECT_FALSE(user.OpenMenu());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(owner.log.empty());
}

TEST_F(Dialogs, ASubmenuSurvivesTheWayToItButNotARest) {
  ShowMenu(owner, SampleMenu(), Point(20, 20));
  user.MoveTo(Panels()[0].RowRect(4).Centre());
  user.MoveTo(Panels()[0].RowRect(5).At(0.8f, 0.5f));
  EXPECT_EQ(Panels().size(), 2u);
  user.Wait(300);
  EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(Dialogs, AMenuWorksByKeyboard) {
  ShowMenu(owner, SampleMenu(), Point(20, 20));
  for (Key key : {Key::Down, Key::Down, Key::Right, Key::Up, Key::Enter}) EXPECT_TRUE(user.PressKey(key));
  ShowMenu(owner, SampleMenu(), Point(20, 20));
  user.Type("l");
  user.PressKey(Key::Enter);
  EXPECT_EQ(heard, (Log{"299", "route"}));
}

TEST_F(Dialogs, AMessageBoxBlocksTheSceneUntilItIsAnswered) {
  std::vector<Answer> answers;
  const auto ask = [&] {
    ShowMessage(owner, "Title", "Sure?", Buttons::YesNoCancel, [&](Answer a) { answers.push_back(a); });
  };
  ask();
  user.Click({5, 5});
  EXPECT_EQ(user.MessageText(), "Sure?");
  user.AnswerMessage(Answer::No);
  for (Key key : {Key::Enter, Key::Escape}) {
    ask();
    user.PressKey(key);
  }
  EXPECT_EQ(answers, (std::vector{Answer::No, Answer::Yes, Answer::Cancel}));
  EXPECT_TRUE(owner.log.empty());
}

// A question that comes while the user types leaves every key to the scene, those that would answer a message box too.
TEST_F(Dialogs, AQuestionForThePointerLetsAllKeysGoByUntilItIsClicked) {
  std::vector<Answer> answers;
  Log keys;
  scene.onKeyDown = [&](const KeyEvent& event) {
    keys.push_back(std::to_string(static_cast<int>(event.key)));
    return true;
  };
  AskWithPointer(owner, "Title", "Report?", Buttons::YesNo, [&](Answer a) { answers.push_back(a); });
  EXPECT_FALSE(scene.Input().WantsKeyboard());
  for (Key key : {Key('a'), Key::Enter, Key::Escape, Key('z')}) EXPECT_TRUE(user.PressKey(key));
  EXPECT_EQ(keys.size(), 4u);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(user.MessageText(), "Report?");
  user.Click({5, 5});
  EXPECT_TRUE(owner.log.empty()) << "the box still covers the scene";
  user.AnswerMessage(Answer::No);
  EXPECT_EQ(answers, std::vector{Answer::No});
}

TEST_F(Dialogs, TheLineEditorEditsWholeCharacters) {
  EditLine(owner, {.box = {10, 10, 200, 32}, .text = "old", .onCommit = NoteText(), .maxBytes = 12});
  user.Type("süß pad");
  user.PressKey(Key::Left, {.shift = true, .ctrl = true});
  user.PressKey(Key('x'), kCtrl);
  EXPECT_EQ(user.desktop.clipboard, "pad");
  user.PressKey(Key::Backspace);
  user.PressKey(Key::Backspace);
  user.Click({11, 20});
  user.desktop.clipboard = "♪♪♪♪\nsecond line";
  user.PressKey(Key('v'), kCtrl);
  user.Click({500, 300});
  EXPECT_EQ(heard, Log{"♪♪♪sü"});

  EditLine(owner, {.box = {10, 10, 200, 32}, .onCommit = NoteText(), .onCancel = Note("cancelled")});
  user.Type("x");
  user.PressKey(Key::Escape);
  EXPECT_EQ(heard.back(), "cancelled");
}

TEST_F(Dialogs, SavingAddsTheExtensionAndAsksAboutTheRealName) {
  const test::TempFolder folder;
  folder.Write("taken.mid", "");
  const auto save = [&](const std::string& name) {
    ChooseFileToSave(owner, {.extensions = {"mid"}}, NoteText());
    user.ChoosePath(folder / name);
  };
  save("new");
  save("loud.MID");
  save("taken");
  user.AnswerMessage(Answer::No);
  save("taken");
  user.AnswerMessage(Answer::Yes);
  ChooseFileToOpen(owner, {}, NoteText());
  user.CancelChooser();
  EXPECT_EQ(heard, (Log{folder / "new.mid", folder / "loud.MID", folder / "taken.mid"}));
  EXPECT_FALSE(scene.IsBusy());
}

TEST_F(Dialogs, ADialogGoesUnansweredWithItsOwner) {
  ChooseFolder(owner, {}, NoteText());
  user.desktop.chooser.lock()->answer = {.accepted = true, .path = "/late"};
  ShowMenu(owner, SampleMenu(), Point(20, 20));
  owner.Remove();
  user.Frame();
  EXPECT_FALSE(scene.TopPopup());
  EXPECT_FALSE(user.OpenChooser());
  EXPECT_TRUE(heard.empty());
}

TEST_F(Dialogs, ClosingLeavesNoTraceOnTheScreen) {
  AddFill(root, scene.Bounds(), Rgb(44, 48, 60));
  const Image before = user.Screenshot();
  // Escape closes one level at a time: a menu's open submenu first.
  const auto showAndClose = [&](const std::string& name, int levels = 1) {
    EXPECT_NE(user.Screenshot(name).pixels, before.pixels);
    for (int level = 0; level < levels; ++level) user.PressKey(Key::Escape);
    EXPECT_TRUE(user.Screenshot().pixels == before.pixels) << name;
  };
  ShowMenu(owner, SampleMenu(), Point(40, 40));
  user.ChooseMenuItem({"Presets"});
  showAndClose("menu", 2);
  ShowMessage(owner, "Ostralune — Send Bug Report?",
              "Ostralune appears to have closed unexpectedly last time.\nWould you like to send a bug report? A "
              "diagnostic file will be saved to your Desktop and your email client will open.",
              Buttons::YesNo);
  showAndClose("message");
  EditLine(owner, {.box = {40, 40, 240, 64}, .text = "Glass Pad für später"});
  user.DoubleClick({50, 50});
  showAndClose("line_editor");
}

// The page beneath a file chooser's veil comes back from the picture kept of it, with what changed meanwhile redrawn,
// whether the chooser is answered or cancelled, and looks as the whole window drawn again does.
TEST_F(Dialogs, AChooserThatGoesShowsThePageBeneathWithoutDrawingItAgain) {
  for (const bool answered : {true, false}) {
    root.RemoveChildren();
    Color colour = kWhite;
    auto [still, changing, opener] = AddChooserPage(colour);
    const Image before = user.Screenshot();
    ChooseFileToOpen(opener, {}, NoteText());
    const Image veiled = user.Screenshot();
    EXPECT_NE(veiled.At(120, 120), before.At(120, 120)) << answered;
    colour = Rgb(0, 200, 0);
    changing.SetDirty();
    user.Screenshot();
    const int stillDraws = still.draws, changingDraws = changing.draws;
    answered ? user.ChoosePath("/chosen.wav") : user.CancelChooser();
    SCOPED_TRACE(answered ? "answered" : "cancelled");
    ExpectPageBackAsKept({still, changing, opener}, before, stillDraws, changingDraws, colour);
  }
  EXPECT_EQ(heard, Log{"/chosen.wav"});
}

// As the veil comes, it is drawn over the page as the window shows it, but where something beneath changed in the
// same frame; a change beneath it later shows under the veil as one shade of it. Each looks as the whole window drawn
// again does.
TEST_F(Dialogs, AChooserShadesThePageWithoutDrawingItAgain) {
  Color colour = kWhite;
  auto [still, changing, opener] = AddChooserPage(colour);
  user.Screenshot();
  const auto drawnAgain = [&] {
    scene.InvalidateAll();
    return user.Screenshot();
  };
  colour = Rgb(0, 200, 0);
  changing.SetDirty();
  const int stillDraws = still.draws;
  ChooseFileToOpen(opener, {}, NoteText());
  const Image veiled = user.Screenshot();
  EXPECT_EQ(still.draws, stillDraws);
  EXPECT_TRUE(veiled.pixels == drawnAgain().pixels);
  colour = Rgb(0, 0, 200);
  changing.SetDirty();
  const Image changed = user.Screenshot();
  EXPECT_NE(changed.At(330, 230), veiled.At(330, 230));
  EXPECT_TRUE(changed.pixels == drawnAgain().pixels);
  user.CancelChooser();
}

// A message box shades the page as the window shows it, drawing only itself over that picture, and as it goes, by a
// key or by its button, the page comes back from the picture kept, with what changed beneath meanwhile drawn. Each
// picture looks as the whole window drawn again does.
TEST_F(Dialogs, AMessageBoxShadesThePageAndGivesItBackWithoutDrawingItAgain) {
  Color colour = kWhite;
  auto [still, changing, opener] = AddChooserPage(colour);
  const Image before = user.Screenshot();
  for (const bool byKey : {true, false}) {
    const int stillDraws = still.draws;
    ShowMessage(opener, "Pads", "This pad could not be copied.", Buttons::OkCancel);
    const Image veiled = user.Screenshot();
    EXPECT_EQ(still.draws, stillDraws) << byKey;
    EXPECT_NE(veiled.At(120, 120), before.At(120, 120)) << byKey;
    colour = byKey ? Rgb(0, 200, 0) : Rgb(0, 0, 200);
    changing.SetDirty();
    user.Screenshot();
    const int changingDraws = changing.draws;
    if (byKey) {
      user.PressKey(Key::Enter);
    } else {
      const Control* cancel = dynamic_cast<MessagePopup&>(*scene.TopPopup()).ButtonFor(Answer::Cancel);
      user.Click(cancel->Bounds().Centre());
    }
    ASSERT_EQ(scene.TopPopup(), nullptr) << byKey;
    SCOPED_TRACE(byKey ? "by Enter" : "by its button");
    ExpectPageBackAsKept({still, changing, opener}, before, stillDraws, changingDraws, colour);
  }
  ShowMessage(opener, "Pads", "This pad could not be copied.");
  const Image veiled = user.Screenshot();
  scene.InvalidateAll();
  EXPECT_TRUE(user.Screenshot().pixels == veiled.pixels);
  user.PressKey(Key::Escape);
}

}  // namespace
}  // namespace ui
