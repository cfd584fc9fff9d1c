/*
 * Drives the preset browser through simulated clicks and keys on a live editor and plug-in
 * instance, then checks the browser's state, the preset index and the files on disk. The fixture
 * builds host, plug-in, editor, input driver and browser in that order over a library of its own,
 * and its helpers turn row numbers and form fields into points to click. Most tests put presets in
 * place, open the browser, wait for the folder to be read and only then look at the rows, because
 * the reading ends on its own thread. Tests about the reading itself step through frames and real
 * time by hand instead.
 */
#include "editor/browser/preset_browser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/editor.h"
#include "files/library/preference_keys.h"
#include "files/presets/preset_bank.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
#include "support/library_fixture.h"
#include "support/ui/ui_driver.h"

namespace {

using editor::KVPresetBrowser;
using editor::PresetBrowserLayout;

class PresetBrowserTest : public test::LibraryFixture {
 protected:
  // The initialisers run in the order the members are declared. Each one leans on those before it:
  // the editor takes the plug-in, and the browser takes the editor's context and the synth. The
  // cast to a reference throws if the plug-in is of another type, so no test body starts with a
  // wrong synth.
  PresetBrowserTest()
      : plugin_(CreatePluginInstance(MakePlug, host_)),
        synth(dynamic_cast<Ostralune&>(*plugin_)),
        editor(*plugin_),
        user(editor.GetScene()),
        browser(editor.GetScene().Root().Add<KVPresetBrowser>(editor.Context(), ui::Rect(40, 70, 1550, 830), synth)) {
    // Reads the library before the test body starts. ScanNow() is done when it returns, which the
    // bank test relies on when it counts the entries straight after the call.
    synth.Presets().Index().ScanNow();
  }

  // Asked for anew at each use instead of being kept, so a point to click comes from the layout as
  // it is at that moment.
  PresetBrowserLayout Layout() const { return browser.Layout(); }

  /// Clicks a field of the save form and types over what it holds.
  void Fill(int field, std::string_view text) {
    user.Click(Layout().fields[field].Inset(8, 0, 40, 0).Centre());
    // Forty presses clear what the field held, up to forty characters. Without them the new text
    // could join a value left over from an earlier save. The Enter below commits the text before
    // the next field is clicked.
    for (int i = 0; i < 40; ++i) user.PressKey(ui::Key::Backspace);
    user.Type(text);
    user.PressKey(ui::Key::Enter);
  }

  /// Saves the sound through the form, as a user would.
  void SaveAs(std::string_view name, std::string_view bank, std::string_view category,
              std::string_view description = "") {
    // Fields 0 to 5 are filled in the form's own order: name, bank, author, category, tags,
    // description. The author is "Ada" for each preset saved this way. Nothing is answered after
    // the last click, so a caller that expects a question or an error has to deal with the message
    // itself. A failed ASSERT here leaves this helper alone, not the test that called it.
    user.Click(Layout().saveButton.Centre());
    ASSERT_TRUE(browser.State().saving);
    Fill(0, name);
    Fill(1, bank);
    Fill(2, "Ada");
    Fill(3, category);
    Fill(4, "warm, slow");
    Fill(5, description);
    user.Click(Layout().saveConfirm.Centre());
  }

  // Waits through the driver and not with a bare sleep: after Open() the list counts as being read
  // although the reading has yet to start, and it starts only once the browser has had its first
  // frame. The last frame lets the browser take in the finished list before a test looks at the
  // rows.
  void WaitForScan() {
    while (synth.Presets().Index().Scanning()) user.Wait(20);
    user.Frame();
  }

  // Gives the index in the whole filtered list, not the place in view, and the first match if two
  // banks hold the same name. A name that is not listed gives -1, which is no row to click, so the
  // bank test checks for it.
  int RowNamed(std::string_view name) const {
    for (size_t i = 0; i < browser.Rows().size(); ++i)
      if (browser.Rows()[i].name == name) return static_cast<int>(i);
    return -1;
  }
  // Turns an index in the whole list into a point on screen by taking off the rows scrolled past:
  // with firstRow at 5, row 8 is Layout().Row(3). It doesn't scroll, so the row has to be in view.
  // The default x lands on the row's body and loads the preset, while x = 10 lands on its star.
  ui::Point RowPoint(int row, float x = 200) const {
    const ui::Rect box = Layout().Row(row - browser.State().firstRow);
    return {box.left + x, box.CentreY()};
  }

  // Declaration order matters here. Members are destroyed in reverse, so the editor goes before
  // the plug-in it shows, and the plug-in before the host it was given.
  Host host_;
  std::unique_ptr<Plugin> plugin_;
  Ostralune& synth;
  Editor editor;
  test::UiDriver user;
  // A control added under the scene's root, not a member held by value. The test that calls
  // Remove() on it carries on with the control it adds in its place.
  KVPresetBrowser& browser;
};

// Follows one preset the whole way round: saved through the form, found by a word of its
// description, loaded with a click, then starred and filtered by its star.
TEST_F(PresetBrowserTest, ASavedPresetIsFoundBySearchLoadedAndStarred) {
  browser.Open();
  user.Frame();
  // Gives the first preset an attack of its own. It is moved to 0.1 after the second save, so
  // reading 0.62 later can only come from loading the file.
  synth.EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(0.62), ParamSource::Ui);
  SaveAs("Glass Bloom", "Pads", "Pad", "A pad that breathes.");
  const std::string path = synth.Presets().Index().PathFor("Pads", "Glass Bloom");
  ASSERT_FALSE(platform::IsMissing(path));
  EXPECT_FALSE(browser.State().saving);
  EXPECT_EQ(synth.Presets().CurrentPath(), path);
  EXPECT_EQ(synth.Sound().Details().meta.author, "Ada");

  // Saving makes the new preset the current one. "Other" therefore takes the place of "Glass
  // Bloom", and the later check of the current path proves that the click loaded something.
  SaveAs("Other", "", "Lead");
  synth.EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(0.1), ParamSource::Ui);
  WaitForScan();
  ASSERT_EQ(browser.Rows().size(), 3u) << "Init and the two";
  EXPECT_TRUE(KVPresetBrowser::IsInit(browser.Rows()[0]));

  user.Click(Layout().search.Centre());
  // The word stands in the description of "Glass Bloom" and in no name, bank or category, so a
  // search that looked at names alone would find no row.
  user.Type("breathes");
  user.PressKey(ui::Key::Enter);
  ASSERT_EQ(browser.Rows().size(), 1u) << "the description is searched";
  EXPECT_EQ(browser.Rows()[0].name, "Glass Bloom");
  EXPECT_EQ(browser.Rows()[0].meta.category, "Pad");

  user.Click(RowPoint(0));
  EXPECT_EQ(synth.Presets().CurrentPath(), path);
  EXPECT_NEAR(synth.Params().GetNormalized(kAttack), 0.62, 1e-3) << "the preset's sound is back";
  EXPECT_EQ(browser.SelectedRow(), 0);

  // The same row as before, but at its star. The preset is already loaded, so what is checked is
  // the favourite in the index.
  user.Click(RowPoint(0, 10));
  EXPECT_TRUE(synth.Presets().Index().IsFavourite(path));
  user.Click(Layout().search.Centre());
  // "breathes" has eight letters, and the two presses left over find an empty field. The search
  // has to be empty here, or the single row below could be owed to the search and not to the star.
  for (int i = 0; i < 10; ++i) user.PressKey(ui::Key::Backspace);
  user.PressKey(ui::Key::Enter);
  user.Click(Layout().favourites.Centre());
  ASSERT_EQ(browser.Rows().size(), 1u) << "only the starred one";
  EXPECT_TRUE(browser.Rows()[0].favourite);
}

// The first press of a double click does what a click does. In the starred sounds alone, a star taken off takes its
// row away, and the second press would take the star off the sound that moved up under the pointer.
TEST_F(PresetBrowserTest, ADoubleClickDoesWhatItsFirstClickDoesAndNoMore) {
  browser.Open();
  user.Frame();
  SaveAs("Amber", "", "Pad");
  SaveAs("Birch", "", "Pad");
  WaitForScan();
  // Both are starred while the whole list is shown. Rows are looked up by name, since Init stands
  // above them.
  for (const std::string_view name : {"Amber", "Birch"}) user.Click(RowPoint(RowNamed(name), 10));
  user.Click(Layout().favourites.Centre());
  ASSERT_EQ(browser.Rows().size(), 2u);
  // "Amber" is row 0 and "Birch" row 1. The first press unstars "Amber", "Birch" moves up to row 0
  // under the pointer, and a second press taken as a click would unstar it too.
  user.DoubleClick(RowPoint(RowNamed("Amber"), 10));
  EXPECT_FALSE(synth.Presets().Index().IsFavourite(synth.Presets().Index().PathFor("", "Amber")));
  EXPECT_TRUE(synth.Presets().Index().IsFavourite(synth.Presets().Index().PathFor("", "Birch")));
  ASSERT_EQ(browser.Rows().size(), 1u);
  EXPECT_EQ(browser.Rows()[0].name, "Birch");
  // The switch to all sounds is switched once.
  user.DoubleClick(Layout().favourites.Centre());
  // The switch was on before. One change turns it off, while two would have put it back on, so
  // false means that exactly one of the presses counted.
  EXPECT_FALSE(browser.State().favouritesOnly);
}

// Opening reads the folder again once the card's first frame is drawn, not while it is: on a machine of few cores the
// scan would take one of them from the renderer. So does the first opening after the folder was moved, which makes the
// list anew. From the opening on the list counts as being read, and a browser closed at once still reads it.
TEST_F(PresetBrowserTest, OpeningReadsTheFolderAgainAfterTheCardsFirstFrame) {
  // The third name serves twice, as the preset's name and as the new folder's.
  const struct {
    const char* name;
    bool movedFolder, closedAtOnce;
  } cases[] = {{"Late", false, false}, {"Later", false, true}, {"Elsewhere", true, false}};
  for (const auto& c : cases) {
    if (c.movedFolder) {
      ASSERT_TRUE(synth.UserPreferences().Stored().Set(preference::kPresets, library / c.name));
    }
    // A passing index made from the stored preference works out the path, so the file goes where
    // the preference points at that moment, without asking the synth's own index.
    const std::string path =
        PresetIndex(synth.UserPreferences().Stored().Get(preference::kPresets), "").PathFor("User", c.name);
    std::filesystem::create_directories(platform::ToPath(path).parent_path());
    // The content is no preset and the file must still be listed: a listing goes by the file being
    // there, not by whether it can be loaded.
    ASSERT_TRUE(platform::WriteFileSafely(path, AsBytes("no preset here")));
    browser.Open();
    // Fetched after Open() in each pass, because an opening after a move makes the list anew.
    PresetIndex& index = synth.Presets().Index();
    const auto listed = [&] { return index.Find(path).has_value(); };
    // True from the opening on, although the checks below show that nothing has been read yet.
    EXPECT_TRUE(index.Scanning()) << c.name;
    // Time enough for a scan started too early to end and show itself. Without the pause the check
    // below would pass merely because the scan was still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(listed()) << c.name << ": read before the card's first frame";
    if (c.closedAtOnce) {
      // Closed before the test has drawn any frame, so the reading cannot hang on the card being
      // drawn. WaitForScan() below still has to see the file listed.
      browser.Close();
    } else {
      user.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_FALSE(listed()) << c.name << ": read while the card's first frame was drawn";
    }
    WaitForScan();
    EXPECT_TRUE(listed()) << c.name;
    // The next pass needs a browser that is closed, since it is the opening that asks for a new
    // reading.
    browser.Close();
  }
}

// The message of an empty list says whether the folder is being read. The reading ends on its own thread between two
// frames: until the next frame marks the message, every picture, in part or whole, shows the one marked.
TEST_F(PresetBrowserTest, AnEmptyListsMessageChangesOnlyWithTheFrameThatMarksIt) {
  PresetIndex& index = synth.Presets().Index();
  browser.Open();
  ASSERT_TRUE(index.Scanning());
  user.Frame();
  // Taken while the message says that the folder is being read. The later pictures are compared
  // with this one.
  const ui::Image reading = user.Screenshot();
  user.Frame();  // the folder is read again from the card's second frame
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Sleeps without drawing, so that the reading ends between two frames. WaitForScan() would not
  // do, as it draws a frame at its end and so skips the very moment tested here. The deadline
  // keeps a reading that doesn't end from hanging the test.
  while (index.Scanning() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(index.Scanning());
  // Two checks of the same moment: what is on screen equals the list drawn afresh as a whole, and
  // both still equal the picture taken during the reading. A message that read the index directly
  // while drawing would fail here.
  EXPECT_EQ(user.PixelsOffDrawnWhole(Layout().list), 0) << "the reading's end drawn before it was marked";
  EXPECT_EQ(user.PixelsOffFrom(reading, Layout().list), 0);
  user.Frame();
  // Its line alone: beside an overlay's opaque panel over the message, the rest of the list shows as it stood.
  const ui::Rect line = Layout().Message().Inset(-2);
  // Inset(-2) grows the message's box by 2 on each side, so a box of 300 by 20 would allow 304 by
  // 24, or 7296, of marked area. Marking the whole list would go beyond that.
  EXPECT_LE(user.MarkedArea(), line.Width() * line.Height());
  EXPECT_GT(user.PixelsOffFrom(reading, Layout().list), 0) << "the message stayed";
  EXPECT_EQ(user.PixelsOffDrawnWhole(Layout().list), 0);
}

// Saves the same name to the same bank twice, answers No and then Yes, and compares the file's
// bytes after each answer.
TEST_F(PresetBrowserTest, SavingOverAPresetAsksFirst) {
  browser.Open();
  SaveAs("Keep Me", "User", "");
  const std::string path = synth.Presets().Index().PathFor("User", "Keep Me");
  const Result<Bytes> first = platform::ReadFile(path);
  ASSERT_TRUE(first);

  // Makes the second save differ from the first. With the same sound the file could be written
  // over and still compare equal, and the check after No would prove nothing.
  synth.EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(0.9), ParamSource::Ui);
  SaveAs("Keep Me", "User", "");
  EXPECT_NE(user.MessageText().find("Replace"), std::string::npos) << user.MessageText();
  user.AnswerMessage(ui::Answer::No);
  EXPECT_EQ(*platform::ReadFile(path), *first) << "left as it was";
  EXPECT_TRUE(browser.State().saving) << "the form stays for another name";

  // The form still holds what was typed, so pressing the button again asks the same question
  // without filling anything in.
  user.Click(Layout().saveConfirm.Centre());
  user.AnswerMessage(ui::Answer::Yes);
  EXPECT_NE(*platform::ReadFile(path), *first);
  EXPECT_FALSE(browser.State().saving);

  user.Click(Layout().saveButton.Centre());
  // Spaces count as no name: the form asks for one instead of writing a file named with blanks.
  Fill(0, "   ");
  user.Click(Layout().saveConfirm.Centre());
  EXPECT_NE(user.MessageText().find("name"), std::string::npos) << "a name is needed";
  user.AnswerMessage(ui::Answer::Ok);
}

// A preset that is saved says nothing failed; one whose bank cannot be made says so and keeps the form to try again.
TEST_F(PresetBrowserTest, APresetThatCannotBeWrittenSaysSoAndKeepsTheForm) {
  // Puts a plain file at the path where the bank's folder would go. The folder above it is made
  // first, so the write succeeds and the later save fails for this one reason.
  const std::string blocked = synth.Presets().Index().PathFor("Blocked", "Lost");
  const std::filesystem::path bankFolder = platform::ToPath(blocked).parent_path();
  std::filesystem::create_directories(bankFolder.parent_path());
  ASSERT_TRUE(platform::WriteFileSafely(platform::FromPath(bankFolder), AsBytes("a file where the bank would be")));
  browser.Open();
  // The save that works comes first, so its check for a missing error message isn't made with the
  // other case's message about. The same preset name goes to two banks, which keeps the question
  // about replacing out of it.
  const struct {
    const char* bank;
    bool saved;
  } cases[] = {{"Kept", true}, {"Blocked", false}};
  for (const auto& c : cases) {
    SaveAs("Lost", c.bank, "");
    const std::string path = synth.Presets().Index().PathFor(c.bank, "Lost");
    EXPECT_EQ(platform::IsMissing(path), !c.saved) << c.bank;
    EXPECT_EQ(user.MessageText().starts_with("The preset could not be saved."), !c.saved)
        << c.bank << ": " << user.MessageText();
    EXPECT_EQ(browser.State().saving, !c.saved) << c.bank;
    if (!c.saved) user.AnswerMessage(ui::Answer::Ok);
  }
}

// Walks the form by keyboard. The fields by number are 0 name, 1 bank, 2 author, 3 category and 5
// description.
TEST_F(PresetBrowserTest, AClickGoesToTheFieldItLandsOnAndTabMovesBetweenFields) {
  browser.Open();
  user.Click(Layout().saveButton.Centre());
  const auto clickField = [&](int field) { user.Click(Layout().fields[field].Inset(8, 0, 40, 0).Centre()); };
  user.Type("Dusk");  // the form opens on the name
  clickField(2);      // commits the name, and starts on the author
  user.Type("Ada");
  user.PressKey(ui::Key::Tab);
  user.Type("Pad");
  user.PressKey(ui::Key::Tab, {.shift = true});
  // Back on the author, which held "Ada". The result is "Bo" and not "AdaBo", so typing after a
  // Tab replaces the field's text.
  user.Type("Bo");
  // Three steps back from the author, field 2: to the bank, to the name, and round past the start
  // to the description, field 5. The bank and the name are passed without typing and keep what
  // they held.
  user.PressKey(ui::Key::Tab, {.shift = true});
  user.PressKey(ui::Key::Tab, {.shift = true});
  user.PressKey(ui::Key::Tab, {.shift = true});
  user.Type("Zed");  // round the form from the name to the description
  user.PressKey(ui::Key::Enter);
  const editor::PresetSaveForm& form = browser.State().form;
  EXPECT_EQ(form.name, "Dusk");
  EXPECT_EQ(form.author, "Bo");
  EXPECT_EQ(form.category, "Pad");
  EXPECT_EQ(form.description, "Zed");

  user.PressKey(ui::Key::Tab);  // from no field, to the first
  // Replaces "Dusk" and is not committed with Enter. The click on the button has to commit it, or
  // the file would be saved under the old name.
  user.Type("Dawn");
  user.Click(Layout().saveConfirm.Centre());
  // No bank was typed in this test, and the preset is found in "User".
  EXPECT_FALSE(platform::IsMissing(synth.Presets().Index().PathFor("User", "Dawn")));
  EXPECT_FALSE(browser.State().saving);
}

TEST_F(PresetBrowserTest, APresetThatCannotBeLoadedSaysSoAndPlaysNoNote) {
  // Leaves "Good" as the current preset, which a failed load must not change.
  ASSERT_TRUE(synth.Presets().Save("User", "Good", {}));
  const std::string good = synth.Presets().CurrentPath();
  ASSERT_TRUE(platform::WriteFileSafely(synth.Presets().Index().PathFor("User", "Broken"), AsBytes("no preset here")));
  browser.Open();
  WaitForScan();
  const int sent = synth.Presets().Preview().MessagesSent();
  // Draws a frame first, then reads the notice that stands at the scene's present time. No notice
  // gives a null pointer, turned into an empty string so that the checks can search it.
  const auto notice = [this] {
    user.Frame();
    const std::string* text = editor.Notices().Current(editor.GetScene().NowMs());
    return text ? *text : std::string();
  };
  // Ten idle calls 20 ms apart, about 200 ms in all. The same stretch is enough for the preview
  // note to play in the arrow key test, so a count that stays put here means no note was played.
  const auto idleAWhile = [this] {
    for (int i = 0; i < 10; ++i) {
      synth.OnIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };

  // At once, and when the load had to wait for a job of the sampler.
  for (const bool waits : {false, true}) {
    // Holding this use makes the audio side count one pending load job, so the click's load has to
    // wait. It is released right after the click, and the idle calls then let the load go on.
    auto job = waits ? std::make_unique<UseCount::Use>(synth.Audio().Conditions().pendingLoadJobs) : nullptr;
    // Both passes raise a notice with the same preset name, so the text alone could be left from
    // the first pass. A serial that has gone up shows that the notice is new.
    const int serial = editor.Notices().Serial();
    user.Click(RowPoint(RowNamed("Broken")));
    job.reset();
    idleAWhile();
    EXPECT_NE(notice().find("\"Broken\""), std::string::npos) << waits;
    EXPECT_GT(editor.Notices().Serial(), serial) << waits;
    EXPECT_EQ(synth.Presets().CurrentPath(), good) << waits;
    EXPECT_EQ(synth.Presets().Preview().MessagesSent(), sent) << waits;
  }
}

// Filters by bank and category together, then replaces the browser with a new one and expects it
// to show the same view.
TEST_F(PresetBrowserTest, BanksAndCategoriesFilterAndTheViewOutlivesARebuild) {
  const struct {
    const char* bank;
    const char* name;
    const char* category;
  } presets[] = {{"Pads", "Slow Tide", "Pad"}, {"Leads", "Copper", "Lead"}, {"Leads", "Wire", "Pad"}};
  for (const auto& p : presets) {
    PresetMeta meta;
    meta.category = p.category;
    ASSERT_TRUE(synth.Presets().Save(p.bank, p.name, meta));
  }
  browser.Open();
  WaitForScan();
  // The side lists "All banks", Leads, Pads, then "All categories", Lead, Pad.
  ASSERT_EQ(browser.SideEntryCount(), 7);
  user.Click(browser.SideEntryRect(1).Centre());
  EXPECT_EQ(browser.Rows().size(), 2u) << "the bank Leads";
  // Entry 6 is the category Pad, and it joins the bank already chosen instead of replacing it.
  // "Copper" fails on the category and "Slow Tide" on the bank, which leaves "Wire".
  user.Click(browser.SideEntryRect(6).Centre());
  ASSERT_EQ(browser.Rows().size(), 1u) << "Leads and Pad";
  EXPECT_EQ(browser.Rows()[0].name, "Wire");
  user.Click(RowPoint(0));

  browser.Remove();
  user.Frame();
  // Open() is not called on the new control. That it comes up open, filtered and with its row
  // selected means the view is kept outside the control that was removed.
  auto& rebuilt = editor.GetScene().Root().Add<KVPresetBrowser>(editor.Context(), ui::Rect(40, 70, 1550, 830), synth);
  user.Frame();
  EXPECT_TRUE(rebuilt.IsOpen());
  EXPECT_FALSE(rebuilt.IsHidden());
  ASSERT_EQ(rebuilt.Rows().size(), 1u);
  EXPECT_EQ(rebuilt.SelectedRow(), 0);
  // Entry 0 lifts the bank and entry 4 the category. The three presets and Init make four rows.
  user.Click(rebuilt.SideEntryRect(0).Centre());
  user.Click(rebuilt.SideEntryRect(4).Centre());
  EXPECT_EQ(rebuilt.Rows().size(), 4u) << "all again, and Init";
}

TEST_F(PresetBrowserTest, ABankGoesOutAsOneFileAndComesBackWholeOrNotAtAll) {
  for (const char* name : {"Slow Tide", "Low Tide"}) ASSERT_TRUE(synth.Presets().Save("Pads", name, {.author = "Ada"}));
  ASSERT_TRUE(synth.Presets().Save("Leads", "Wire", {}));
  browser.Open();
  WaitForScan();
  // Entry 2 is the bank Pads. The export takes the bank chosen at the side, so "Leads" with its
  // "Wire" stays out of the file.
  user.Click(browser.SideEntryRect(2).Centre());
  ASSERT_EQ(browser.State().bank, "Pads");

  const std::string bankFile = library / "Pads.kvxbank";
  user.Click(Layout().exportButton.Centre());
  ASSERT_TRUE(user.OpenChooser());
  EXPECT_EQ(user.OpenChooser()->kind, platform::ChooserKind::SaveFile);
  EXPECT_EQ(user.OpenChooser()->name, "Pads");
  user.ChoosePath(bankFile);
  ASSERT_FALSE(platform::IsMissing(bankFile));
  EXPECT_EQ(user.MessageText(), "") << "a bank that went out says nothing failed";
  // Into a folder that cannot be made, as under a file: it says why, and leaves nothing.
  user.Click(Layout().exportButton.Centre());
  // The path runs through the file just written as if it were a folder, which no file system can
  // create.
  user.ChoosePath(bankFile + "/Pads.kvxbank");
  EXPECT_NE(user.MessageText(), "");
  user.AnswerMessage(ui::Answer::Ok);
  EXPECT_TRUE(platform::IsMissing(bankFile + "/Pads.kvxbank"));

  // Into a library that has lost the bank, and again beside it.
  std::filesystem::remove_all(platform::ToPath(library / "Presets/Pads"));
  // The chooser has to be waiting before a path is given. A failed ASSERT in here ends the lambda
  // alone, and the caller's checks still run.
  const auto importBank = [&](const std::string& path) {
    user.Click(Layout().importButton.Centre());
    ASSERT_TRUE(user.OpenChooser());
    EXPECT_EQ(user.OpenChooser()->extensions, std::vector<std::string>{"kvxbank"});
    user.ChoosePath(path);
  };
  // The first import brings the names back as they were, since the bank is gone. The second finds
  // them taken and adds "Low Tide 2" and "Slow Tide 2" beside them, overwriting nothing.
  for (const char* added : {"Low Tide", "Low Tide 2"}) {
    importBank(bankFile);
    EXPECT_EQ(user.MessageText(), "Added 2 presets to the bank \"Pads\".");
    user.AnswerMessage(ui::Answer::Ok);
    WaitForScan();
    EXPECT_GE(RowNamed(added), 0) << added;
  }
  // "Wire", two presets from the first import and two from the second make five. Init is a row of
  // the browser and not an entry of the index, so it isn't counted.
  const size_t listed = synth.Presets().Index().Entries().size();
  EXPECT_EQ(listed, 5u);
  const std::vector<PresetEntry> entries = synth.Presets().Index().Entries();
  const auto copy = std::ranges::find_if(
      entries, [](const PresetEntry& entry) { return entry.bank == "Pads" && entry.name == "Slow Tide 2"; });
  ASSERT_NE(copy, entries.end());
  EXPECT_EQ(copy->meta.author, "Ada");

  Bytes damaged = *platform::ReadFile(bankFile);
  // Flips a single bit in the middle and keeps the file's length, so the damage has to be found
  // from the contents.
  damaged[damaged.size() / 2] ^= 1;
  ASSERT_TRUE(platform::WriteFileSafely(library / "Damaged.kvxbank", damaged));
  importBank(library / "Damaged.kvxbank");
  EXPECT_EQ(user.MessageText(), kCorruptBankMessage);
  user.AnswerMessage(ui::Answer::Ok);
  // Reads the folder again before counting, so that a preset written before the damage was noticed
  // would show up as a sixth entry.
  synth.Presets().Index().ScanNow();
  EXPECT_EQ(synth.Presets().Index().Entries().size(), listed);
}

TEST_F(PresetBrowserTest, ArrowKeysStepThroughTheListAndPlayTheNote) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    // Each preset gets an attack of its own, 0.2, 0.4 or 0.6, so the parameter tells which one is
    // loaded.
    const double attack = name[0] == 'A' ? 0.2 : name[0] == 'B' ? 0.4 : 0.6;
    synth.EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(attack), ParamSource::Ui);
    ASSERT_TRUE(synth.Presets().Save("User", name, {}));
  }
  browser.Open();
  WaitForScan();
  ASSERT_EQ(browser.Rows().size(), 4u);
  EXPECT_EQ(browser.SelectedRow(), 3) << "the current preset, Gamma";

  user.Click(RowPoint(1));
  EXPECT_EQ(browser.Rows()[static_cast<size_t>(browser.SelectedRow())].name, "Alpha");
  // From "Alpha" in row 1 to "Beta" in row 2. The key loads the preset as well as moving the
  // selection, hence the attack of 0.4.
  user.PressKey(ui::Key::Down);
  EXPECT_EQ(synth.Presets().CurrentPath(), browser.Rows()[2].path);
  EXPECT_NEAR(synth.Params().GetNormalized(kAttack), 0.4, 1e-3);
  // From row 2 the first two presses reach row 0, and the third has nowhere to go: it must neither
  // wrap round to "Gamma" nor leave the list. Init has no file, so the current path is empty.
  for (int i = 0; i < 3; ++i) user.PressKey(ui::Key::Up);
  EXPECT_EQ(browser.SelectedRow(), 0) << "stops at the top, Init";
  EXPECT_EQ(synth.Presets().CurrentPath(), "");
  EXPECT_NEAR(synth.Params().GetNormalized(kAttack), GetParamInfo(kAttack).DefaultNormalized(), 1e-6);

  const int before = synth.Presets().Preview().MessagesSent();
  for (int i = 0; i < 10; ++i) {
    synth.OnIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the note waits for a quiet spell of real time
  }
  EXPECT_GT(synth.Presets().Preview().MessagesSent(), before) << "the preview note plays";

  user.PressKey(ui::Key::Escape);
  EXPECT_FALSE(browser.IsOpen());
  EXPECT_TRUE(browser.IsHidden());

  // A star given in another instance shows once the browser opens again.
  Host otherHost;
  const auto other = CreatePluginInstance(MakePlug, otherHost);
  PresetIndex& otherIndex = dynamic_cast<Ostralune&>(*other).Presets().Index();
  otherIndex.ScanNow();
  // Set through the other instance's own index, so this browser can learn of it only by reading
  // again. Its rows can still be asked for while it is closed.
  ASSERT_TRUE(otherIndex.SetFavourite(browser.Rows()[2].path, true));
  browser.Open();
  WaitForScan();
  EXPECT_TRUE(browser.Rows()[2].favourite);
}

TEST_F(PresetBrowserTest, AfterASearchIsClearedTheWheelAndTheKeysMoveTheListAtOnce) {
  const Result<std::string> first = synth.Presets().Save("User", "Patch 00", {});
  ASSERT_TRUE(first);
  // Copies of one file, named "Patch 11" to "Patch 89", fill the list without saving each one, and
  // "Patch 00" stays the current preset. With Init that makes 81 rows.
  for (int i = 1; i < 80; ++i)
    std::filesystem::copy_file(platform::ToPath(*first), platform::ToPath(synth.Presets().Index().PathFor(
                                                             "User", "Patch " + std::to_string(10 + i))));
  browser.Open();
  WaitForScan();
  ASSERT_EQ(browser.Rows().size(), 81u);
  const int visible = Layout().VisibleRows(), last = static_cast<int>(browser.Rows().size()) - 1;
  // The list must be longer than the view, or neither the wheel nor End would have anything to
  // scroll.
  ASSERT_LT(visible, last);
  const std::string loaded = synth.Presets().CurrentPath();

  user.Click(Layout().search.Centre());
  user.Type("Patch 5");
  EXPECT_LT(browser.Rows().size(), 81u);
  // Seven presses for the seven characters of "Patch 5". Enter is left out on purpose: the search
  // still has the keyboard when the wheel and the keys are tried.
  for (int i = 0; i < 7; ++i) user.PressKey(ui::Key::Backspace);
  ASSERT_EQ(browser.Rows().size(), 81u);

  // Typed and cleared, with the search still taking keys: the wheel over the list scrolls it, and loads nothing.
  user.Wheel(RowPoint(3), -2);
  EXPECT_GT(browser.State().firstRow, 0);
  user.Wheel(RowPoint(3), 2);
  EXPECT_EQ(browser.State().firstRow, 0);
  EXPECT_EQ(synth.Presets().CurrentPath(), loaded);

  // End and Home go to the list's ends, and take the view with them.
  const struct {
    ui::Key key;
    int row, firstRow;
  } cases[] = {{ui::Key::End, last, last - visible + 1}, {ui::Key::Home, 0, 0}, {ui::Key::PageDown, visible - 1, 0}};
  // With 20 rows visible, End selects row 80 and puts row 61 at the top, so rows 61 to 80 show.
  // PageDown comes after Home and starts from row 0: it reaches row 19, the last one in view, and
  // nothing scrolls.
  for (const auto& c : cases) {
    user.PressKey(c.key);
    EXPECT_EQ(browser.SelectedRow(), c.row) << static_cast<int>(c.key);
    EXPECT_EQ(browser.State().firstRow, c.firstRow) << static_cast<int>(c.key);
  }
  EXPECT_EQ(synth.Presets().CurrentPath(), browser.Rows()[static_cast<size_t>(visible - 1)].path);

  // The same once the search was left with Enter.
  user.Click(Layout().search.Centre());
  user.PressKey(ui::Key::Enter);
  user.Wheel(RowPoint(3), -3);
  EXPECT_GT(browser.State().firstRow, 0);
  user.PressKey(ui::Key::End);
  EXPECT_EQ(browser.SelectedRow(), last);
  EXPECT_EQ(browser.State().firstRow, last - visible + 1);
}

}  // namespace

namespace {

// Takes pictures of a filled browser in two themes and of the save form. Seven presets over four
// banks, one of them without category or author, give the rows something to vary in.
TEST_F(PresetBrowserTest, LooksLikeTheRestOfTheEditorInEveryTheme) {
  const struct {
    const char* bank;
    const char* name;
    const char* category;
    const char* author;
  } presets[] = {{"Pads", "Glass Bloom", "Pad", "Ada"},    {"Pads", "Slow Tide", "Pad", "Ada"},
                 {"Leads", "Copper Wire", "Lead", "Mika"}, {"Leads", "Night Drive", "Lead", "Mika"},
                 {"Basses", "Deep Root", "Bass", "Ruth"},  {"User", "Sketch 1", "", ""},
                 {"Basses", "Rubber Band", "Bass", "Ruth"}};
  for (const auto& p : presets) {
    PresetMeta meta;
    meta.category = p.category;
    meta.author = p.author;
    meta.tags = "warm";
    meta.desc = "A sound to try the browser with.";
    ASSERT_TRUE(synth.Presets().Save(p.bank, p.name, meta));
  }
  browser.Open();
  WaitForScan();
  (void)synth.Presets().Index().SetFavourite(browser.Rows()[1].path, true);
  // One row has a star and another has the pointer over it, so the pictures show more than plain
  // rows.
  user.MoveTo(RowPoint(3));
  for (const editor::Theme theme : {editor::Theme::Dark, editor::Theme::Solar}) {
    // The palette is swapped in the live context, and the frame after it draws the browser in the
    // new colours before the picture is taken.
    editor.Context().SetPalette(editor::Palette(editor::LookSettings{.theme = static_cast<int>(theme)}));
    user.Frame();
    user.Screenshot(std::string("preset-browser-") + std::string(editor::ThemeName(static_cast<int>(theme))));
  }
  // Opens the save form without a click. The loop ended on Solar, so this picture is in that
  // theme.
  browser.SavePreset();
  user.Frame();
  user.Screenshot("preset-browser-save");
}

}  // namespace
