#include "editor/instruments/instrument_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "editor/fxdisplays/editor_rig.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/page_kind.h"
#include "editor/shell/pages.h"
#include "editor/theme/palette.h"
#include "editor/zones/zone_matrix.h"
#include "files/audio/wav_writer.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "platform/files.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "support/temp_folder.h"

namespace {

using editor::DisplayKind;
using editor::InstrumentBrowser;

class InstrumentBrowserTest : public test::EditorRig {
 protected:
  static constexpr ui::Rect kBounds{900, 100, 1300, 600};

  void SetUp() override {
    DecodedAudio tone;
    for (int i = 0; i < 4410; ++i) tone.left.push_back(0.5f * std::sin(i * 0.0627f));
    ASSERT_TRUE(WriteWavFile(folder / "Kick.wav", tone, WavDepth::Int16));
    folder.Write("Strings/Violin.sfz", "<region> sample=../Kick.wav lokey=40 hikey=50 pitch_keycenter=45\n");
    browser = dynamic_cast<InstrumentBrowser*>(Display(DisplayKind::InstrumentBrowser, 0, kBounds));
    ASSERT_NE(browser, nullptr);
    browser->List().OpenFolder(folder.Path());
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 400 && !browser->List().Done(); ++i) {
      user.Frame(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    user.Frame();
  }
  ui::Point RowPoint(int row) const {
    return {kBounds.left + 100, kBounds.top + InstrumentBrowser::kHeaderHeight + (row + 0.5f) * 28};
  }
  std::vector<kvnode::Zone> ZonesAfterLoad(size_t atLeast = 1) {
    std::vector<kvnode::Zone> zones;
    for (int i = 0; i < 400; ++i) {
      host.Idle();
      user.Frame(5);
      if (Synth().Editing().Zones().TryCopyZones(zones) && zones.size() >= atLeast) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return zones;
  }

  test::TempFolder folder;
  InstrumentBrowser* browser = nullptr;
};

TEST(InstrumentBrowserPathLine, ALongLineKeepsItsLastLetters) {
  const struct {
    std::string_view line;
    float browserWidth;
    std::string_view shown;
  } cases[] = {
      {"/Instruments/Strings/Violin", 400, "…ts/Strings/Violin"},  // room for 18 letters: 17 kept
      {"/Strings/Violin/Solo", 400, "…rings/Violin/Solo"},
      {"/Strings/Violin/So", 400, "/Strings/Violin/So"},  // 18 letters fit
      {"/Bässe/Kontrabass", 100, "…trabass"},             // never fewer than 8, counted in letters
      {"/Bässe/Kontrabässe", 100, "…rabässe"},
  };
  for (const auto& c : cases) EXPECT_EQ(editor::ShortenedPathLine(c.line, c.browserWidth), c.shown) << c.line;
}

TEST_F(InstrumentBrowserTest, AClickOpensAFolderAndLoadsAnInstrumentWithItsZones) {
  ASSERT_EQ(browser->List().Rows().size(), 2u);  // Strings, Kick.wav
  user.Screenshot("browser-folder");
  user.Click(RowPoint(0));
  Settle();
  EXPECT_EQ(platform::ToPath(browser->List().CurrentFolder()), platform::ToPath(folder / "Strings"));
  user.Click(RowPoint(0));
  const std::vector<kvnode::Zone> zones = ZonesAfterLoad();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].lowKey, 40);
  EXPECT_EQ(zones[0].highKey, 50);
  user.Click(browser->UpButton().Centre());
  Settle();
  EXPECT_EQ(browser->List().CurrentFolder(), folder.Path());
}

// The second press of a double click comes within the double-click time, after the first has opened a folder and its
// listing has come in: it falls on what the first press put there.
TEST_F(InstrumentBrowserTest, ADoubleClickDoesWhatItsFirstClickDoesAndNoMore) {
  const std::string root = folder.Path(), strings = folder / "Strings";
  const auto doubleClick = [&](ui::Point at) {
    user.Click(at);
    for (int i = 0; i < 400 && !browser->List().Done(); ++i) {
      user.Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    user.Frame(0);
    editor->GetScene().Input().MouseDown(at, ui::Button::Left, {});
    user.Release();
  };
  const struct {
    const char* what;
    std::string startIn;
    std::function<ui::Point()> at;
    std::string endsIn;
    editor::InstrumentList::Mode mode;
    size_t zones;
  } cases[] = {
      {"a folder", root, [&] { return RowPoint(0); }, strings, editor::InstrumentList::Mode::Folder, 0},
      {"the way up", strings, [&] { return browser->UpButton().Centre(); }, root, editor::InstrumentList::Mode::Folder,
       0},
      {"the star", root, [&] { return browser->StarButton().Centre(); }, root, editor::InstrumentList::Mode::Favourites,
       0},
      {"an audio file", root, [&] { return RowPoint(1); }, root, editor::InstrumentList::Mode::Folder, 1},
  };
  for (const auto& c : cases) {
    if (browser->List().GetMode() == editor::InstrumentList::Mode::Favourites) browser->List().ToggleFavouritesView();
    browser->List().OpenFolder(c.startIn);
    Settle();
    doubleClick(c.at());
    Settle();
    EXPECT_EQ(platform::ToPath(browser->List().CurrentFolder()), platform::ToPath(c.endsIn)) << c.what;
    EXPECT_EQ(browser->List().GetMode(), c.mode) << c.what;
    // Long enough for a load that the second press started to have put its zones in.
    std::vector<kvnode::Zone> zones = ZonesAfterLoad(c.zones);
    for (int i = 0; i < 60 && zones.size() == c.zones; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      host.Idle();
      user.Frame(0);
      Synth().Editing().Zones().TryCopyZones(zones);
    }
    EXPECT_EQ(zones.size(), c.zones) << c.what;
    EXPECT_EQ(browser->Status(), "") << c.what;
  }
}

TEST_F(InstrumentBrowserTest, FilesAddedRenamedOrRemovedBesideItShowWhileItIsOpenOrHidden) {
  const auto names = [&] {
    std::vector<std::string> shown;
    for (const editor::InstrumentRow& row : browser->List().Rows()) shown.push_back(row.name);
    return shown;
  };
  // The listing runs on a thread of its own: the rows may take a few frames beyond the browser's own period.
  const auto rowsBecome = [&](const std::vector<std::string>& expected) {
    for (int i = 0; i < 300 && names() != expected; ++i) {
      user.Frame(50);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return names() == expected;
  };
  ASSERT_EQ(names(), (std::vector<std::string>{"Strings", "Kick.wav"}));
  folder.Write("Bass.sfz", "<region> sample=Kick.wav\n");
  EXPECT_TRUE(rowsBecome({"Strings", "Bass.sfz", "Kick.wav"}));
  std::filesystem::rename(platform::ToPath(folder / "Kick.wav"), platform::ToPath(folder / "Snare.wav"));
  EXPECT_TRUE(rowsBecome({"Strings", "Bass.sfz", "Snare.wav"}));
  std::filesystem::remove(platform::ToPath(folder / "Bass.sfz"));
  EXPECT_TRUE(rowsBecome({"Strings", "Snare.wav"}));

  // Hidden, it lists nothing; shown again, it shows what changed meanwhile.
  browser->SetHidden(true);
  folder.Write("Cello.sfz", "<region> sample=Snare.wav\n");
  for (int i = 0; i < 40; ++i) user.Frame(50);
  EXPECT_EQ(names(), (std::vector<std::string>{"Strings", "Snare.wav"}));
  browser->SetHidden(false);
  EXPECT_TRUE(rowsBecome({"Strings", "Cello.sfz", "Snare.wav"}));

  // A folder listed again as it was draws nothing.
  (void)user.TakeRepaint();
  for (int i = 0; i < 10; ++i) {
    user.Frame(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(user.Marked(*browser));
}

TEST_F(InstrumentBrowserTest, AtTheSmallestAndLargestScaleItsPartsTakeTheirOwnClicks) {
  ui::Scene& scene = editor->GetScene();
  for (const float scale : {scene.ClampDrawScale(0), scene.ClampDrawScale(100)}) {
    scene.SetDrawScale(scale);
    user.Frame();
    for (const ui::Rect& part : {browser->ScanButton(), browser->SaveButton(), browser->UpButton(),
                                 browser->StarButton(), browser->SearchField()})
      EXPECT_EQ(scene.ControlAt(part.Centre()), browser) << scale;
    user.Click(RowPoint(0));
    Settle();
    EXPECT_EQ(platform::ToPath(browser->List().CurrentFolder()), platform::ToPath(folder / "Strings")) << scale;
    user.Screenshot("browser-scale-" + std::to_string(static_cast<int>(scale * 100)));
    user.Click(browser->UpButton().Centre());
    Settle();
  }
}

TEST_F(InstrumentBrowserTest, TypingSearchesBelowTheFolderAndEscapeBringsTheFolderBack) {
  user.Click(browser->SearchField().Centre());
  user.Type("viol");
  Settle();
  ASSERT_EQ(browser->List().Rows().size(), 1u);
  EXPECT_EQ(browser->List().Rows()[0].name, "Violin.sfz");
  user.Screenshot("browser-search");
  user.PressKey(ui::Key::Escape);
  Settle();
  EXPECT_TRUE(browser->List().SearchText().empty());
  EXPECT_EQ(browser->List().Rows().size(), 2u);
}

// The search typed, its clear box lights under the pointer and goes out as it leaves, onto a row or out of the browser.
TEST_F(InstrumentBrowserTest, TheSearchsClearBoxLightsUnderThePointer) {
  user.Click(browser->SearchField().Centre());
  user.Type("viol");
  user.PressKey(ui::Key::Enter);
  Settle();
  const ui::Rect box = browser->ClearButton();
  ASSERT_GT(box.Width(), 0);
  // Inside the field's frame.
  const ui::Rect clear = box.Inset(6, 5);
  const auto mintInBox = [&] {
    const ui::Image image = user.Screenshot();
    int mint = 0;
    for (int y = static_cast<int>(clear.top); y < static_cast<int>(clear.bottom); ++y)
      for (int x = static_cast<int>(clear.left); x < static_cast<int>(clear.right); ++x) {
        const ui::Color c = image.At(x, y);
        mint += c.g > 150 && c.g > c.r + 40 && c.b > 110;
      }
    return mint;
  };
  EXPECT_EQ(mintInBox(), 0);
  for (const ui::Point away : {RowPoint(0), ui::Point{kBounds.left - 50, kBounds.top + 40}}) {
    user.MoveTo(box.Centre());
    user.Frame();
    EXPECT_GT(mintInBox(), 0) << "lit under the pointer";
    user.MoveTo(away);
    user.Frame();
    EXPECT_EQ(mintInBox(), 0) << "out again at " << away.x << ", " << away.y;
  }
}

TEST_F(InstrumentBrowserTest, TheWheelScrollsTheFoundRowsWhileTheSearchIsTyped) {
  for (int i = 0; i < 40; ++i)
    folder.Write("Kits/Kit " + std::to_string(100 + i) + ".sfz", "<region> sample=../Kick.wav\n");
  user.Click(browser->SearchField().Centre());
  user.Type("kit 1");
  Settle();
  ASSERT_EQ(browser->List().Rows().size(), 40u);
  user.Wheel(RowPoint(2), -2);
  EXPECT_EQ(browser->Scroll(), 6);
  user.Wheel(RowPoint(2), 1);
  EXPECT_EQ(browser->Scroll(), 3);
  // The field is still open: what is typed next searches on.
  user.Type("3");
  Settle();
  EXPECT_EQ(browser->List().Rows().size(), 10u);
  EXPECT_EQ(browser->Scroll(), 0);
}

TEST_F(InstrumentBrowserTest, ARowsMenuStarsItTheStarShowsTheFavouritesAndAFileThatCannotBeWrittenSaysSo) {
  user.RightClick(RowPoint(1));
  user.ChooseMenuItem({"Add to Favorites"});
  EXPECT_TRUE(browser->List().IsFavourite(folder / "Kick.wav"));
  user.Click(browser->StarButton().Centre());
  ASSERT_EQ(browser->List().GetMode(), editor::InstrumentList::Mode::Favourites);
  ASSERT_EQ(browser->List().Rows().size(), 1u);
  user.Screenshot("browser-favourites");
  user.RightClick(RowPoint(0));
  user.ChooseMenuItem({"Remove from Favorites"});
  EXPECT_TRUE(browser->List().Rows().empty());
  user.Click(browser->StarButton().Centre());
  EXPECT_EQ(browser->List().GetMode(), editor::InstrumentList::Mode::Folder);
  EXPECT_EQ(browser->Status(), "") << "stars that are kept say nothing failed";

  // A favourites file that cannot be written is left as it is, and the browser says so.
  const std::string file = library / "Sampler Favorites.txt";
  std::filesystem::remove(platform::ToPath(file));
  std::filesystem::create_directory(platform::ToPath(file));
  Settle();
  user.RightClick(RowPoint(1));
  user.ChooseMenuItem({"Add to Favorites"});
  EXPECT_EQ(browser->Status(), "The favorites file could not be changed");
  EXPECT_TRUE(std::filesystem::is_directory(platform::ToPath(file)));
}

TEST_F(InstrumentBrowserTest, ScanMapsTheFolderInTheBackgroundAndSaysWhatItFound) {
  // A job ahead of the scan holds it back until the browser's word has been read: the frames that a click draws may
  // outlast a scan of one file on a loaded machine.
  std::promise<void> go;
  Synth().Sound().Jobs().Start(LoadTarget::Export, [held = go.get_future().share()](const JobRunner::Ticket&) {
    held.wait();
    return Outcome();
  });
  Synth().Audio().Conditions().samplesLoading = false;
  user.Click(browser->ScanButton().Centre());
  EXPECT_EQ(browser->Status(), "Scanning…");  // the click returns before the folder is read
  go.set_value();
  const std::vector<kvnode::Zone> zones = ZonesAfterLoad();
  ASSERT_EQ(zones.size(), 1u);
  for (int i = 0; i < 100 && browser->Status() != "Found 1 instrument"; ++i) user.Frame(5);
  EXPECT_EQ(browser->Status(), "Found 1 instrument");
  Settle();
  EXPECT_TRUE(std::ranges::any_of(browser->List().Rows(), [](const auto& row) { return row.name == "Kick.sfz"; }))
      << "the mapped file is listed";
}

TEST_F(InstrumentBrowserTest, AScanDroppedForARestoredSoundSaysSoAndTheNextScanRuns) {
  const Bytes saved = host.Save();
  // A job ahead of the scan holds it back until the sound is restored. The browser takes the click as it does in
  // the moment between the end of a load and the scan's start.
  std::promise<void> go;
  Synth().Sound().Jobs().Start(LoadTarget::Export, [held = go.get_future().share()](const JobRunner::Ticket&) {
    held.wait();
    return Outcome();
  });
  Synth().Audio().Conditions().samplesLoading = false;
  user.Click(browser->ScanButton().Centre());
  EXPECT_EQ(browser->Status(), "Scanning…");
  ASSERT_TRUE(host.Restore(saved));
  go.set_value();
  for (int i = 0; i < 200 && browser->Status() == "Scanning…"; ++i) {
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(browser->Status(), "The scan was dropped for the sound loaded meanwhile");
  EXPECT_TRUE(ZonesAfterLoad(0).empty());

  user.Click(browser->ScanButton().Centre());
  EXPECT_EQ(ZonesAfterLoad().size(), 1u);
  for (int i = 0; i < 100 && browser->Status() != "Found 1 instrument"; ++i) user.Frame(5);
  EXPECT_EQ(browser->Status(), "Found 1 instrument");
}

TEST_F(InstrumentBrowserTest, SavingAnEmptySamplerSaysSoAndStaysRed) {
  user.Click(browser->SaveButton().Centre());
  EXPECT_EQ(browser->Status(), "No sample loaded — load WAV/SFZ first");
  EXPECT_EQ(browser->SaveFlash(), editor::InstrumentBrowser::StatusLook::Bad);
  user.Wait(400);
  EXPECT_EQ(browser->SaveFlash(), std::nullopt);
  user.Wait(1100);  // the failure keeps its colour for as long as it shows
  EXPECT_FALSE(browser->Status().empty());
  // While a load replaces the zones, the sampler is not empty but cannot be saved yet.
  Synth().Audio().Conditions().samplesLoading = true;
  user.Click(browser->SaveButton().Centre());
  EXPECT_EQ(browser->Status(), "A load is under way: save once it has finished");
  Synth().Audio().Conditions().samplesLoading = false;
}

TEST_F(InstrumentBrowserTest, SaveSaysWhenTheDialogWasCancelledAndWhatItSaved) {
  user.Click(RowPoint(1));  // Kick.wav
  ASSERT_EQ(ZonesAfterLoad().size(), 1u);
  const auto save = [&] {
    user.Click(browser->SaveButton().Centre());
    ASSERT_TRUE(user.OpenChooser());
  };
  save();
  user.CancelChooser();
  EXPECT_EQ(browser->Status(), "Save canceled");
  EXPECT_EQ(browser->SaveFlash(), editor::InstrumentBrowser::StatusLook::Good);  // giving up is no failure
  save();
  user.ChoosePath(folder / "Kept.kvp");
  EXPECT_EQ(browser->Status(), "Saved: Kept.kvp");
  EXPECT_TRUE(std::filesystem::exists(platform::ToPath(folder / "Kept.kvp")));
}

TEST_F(InstrumentBrowserTest, AnAudioFileDraggedOntoTheZoneMatrixLandsOnTheKeyUnderThePointer) {
  auto* matrix =
      dynamic_cast<editor::ZoneMatrix*>(Display(DisplayKind::ZoneMatrix, 0, {100, 400, 580, 600}));  // 5 px a key
  ASSERT_NE(matrix, nullptr);
  Set(kSampSliceMode, 1);
  user.Frame();
  const ui::Point onKey60{100 + (60 - 12) * 5 + 2, 500};
  host.Idle();
  const int steps = Synth().History().Count();
  user.Press(RowPoint(1));
  user.MoveTo({RowPoint(1).x - 300, 450});
  user.MoveTo(onKey60);
  EXPECT_TRUE(editor->Context().State<editor::BrowserDrag>().active);
  user.Screenshot("browser-drop-marker");
  user.Release();
  EXPECT_FALSE(editor->Context().State<editor::BrowserDrag>().active);
  const std::vector<kvnode::Zone> zones = ZonesAfterLoad();
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0].lowKey, 60);
  EXPECT_EQ(zones[0].highKey, 60);
  EXPECT_EQ(zones[0].rootKey, 60);
  // One undo step, which takes the zone away again.
  host.Idle();
  EXPECT_EQ(Synth().History().Count(), steps + 1);
  Synth().History().Undo();
  std::vector<kvnode::Zone> after = zones;
  for (int i = 0; i < 100 && !after.empty(); ++i) {
    user.Frame(5);
    if (!Synth().Editing().Zones().TryCopyZones(after)) after = zones;
  }
  EXPECT_TRUE(after.empty());
}

// A sound carried onto a key of the matrix joins the instrument that plays; with slicing off the drag is a click
// and loads the file as the whole instrument.
TEST_F(InstrumentBrowserTest, AnAudioFileDraggedOntoAKeyJoinsTheInstrumentOnlyWhileSlicingIsOn) {
  auto* matrix = Display(DisplayKind::ZoneMatrix, 0, {100, 400, 580, 600});  // 5 px a key
  ASSERT_NE(matrix, nullptr);
  const ui::Point onKey60{100 + (60 - 12) * 5 + 2, 500};
  using Ranges = std::vector<std::pair<int, int>>;
  const auto ranges = [](const std::vector<kvnode::Zone>& zones) {
    Ranges found;
    for (const kvnode::Zone& zone : zones) found.emplace_back(zone.lowKey, zone.highKey);
    return found;
  };
  const auto rangesOnceSettled = [&](const Ranges& expected) {
    std::vector<kvnode::Zone> zones;
    for (int i = 0; i < 400; ++i) {
      host.Idle();
      user.Frame(5);
      if (Synth().Editing().Zones().TryCopyZones(zones) && ranges(zones) == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ranges(zones);
  };
  const struct {
    bool slicing;
    Ranges expected;
  } cases[] = {{true, {{40, 50}, {60, 60}}}, {false, {{0, 127}}}};
  for (const auto& c : cases) {
    browser->List().OpenFolder(folder / "Strings");
    Settle();
    user.Click(RowPoint(0));
    ASSERT_EQ(rangesOnceSettled({{40, 50}}), (Ranges{{40, 50}})) << "the violin plays first";
    browser->List().OpenFolder(folder.Path());
    Settle();
    Set(kSampSliceMode, c.slicing ? 1 : 0);
    user.Frame();
    user.Press(RowPoint(1));
    user.MoveTo({RowPoint(1).x - 300, 450});
    user.MoveTo(onKey60);
    user.Release();
    EXPECT_EQ(rangesOnceSettled(c.expected), c.expected) << "slicing " << c.slicing;
  }
}

// A file carried from the browser marks the zone matrix, where its marker comes, moves and goes, and not the whole
// window, which shows as drawn whole at each move and after the drop.
TEST_F(InstrumentBrowserTest, AFileCarriedToTheZoneMatrixDrawsOnlyItsMarkerAgain) {
  auto* matrix = Display(DisplayKind::ZoneMatrix, 0, {100, 400, 580, 600});
  ASSERT_NE(matrix, nullptr);
  Set(kSampSliceMode, 1);
  user.Frame();
  ui::Scene& scene = editor->GetScene();
  // Resting on the file plays it first, once a visit: its loading, which the matrix shows, is over before the press.
  user.MoveTo(RowPoint(1));
  for (int i = 0; i < 400 && (i < 2 * InstrumentBrowser::kPreviewTicks || Synth().Editing().Zones().IsBusy()); ++i) {
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  user.Frame();
  (void)user.Screenshot();
  user.Press(RowPoint(1));
  for (const ui::Point to : {ui::Point{RowPoint(1).x - 300, 300}, ui::Point{300, 500}, ui::Point{360, 480},
                             ui::Point{500, 520}, ui::Point{600, 300}, ui::Point{300, 500}}) {
    user.MoveTo(to);
    const std::string step = std::to_string(to.x) + ", " + std::to_string(to.y);
    EXPECT_TRUE(editor->Context().State<editor::BrowserDrag>().active) << step;
    // The browser marks itself as the pointer leaves its row.
    const ui::Rect drawn = matrix->DrawArea(), own = browser->DrawArea();
    EXPECT_LE(AreaOf(Marked(scene)), drawn.Width() * drawn.Height() + own.Width() * own.Height())
        << step << ": marked more than the matrix and the browser";
    EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << step;
  }
  user.Release();
  EXPECT_EQ(ZonesAfterLoad().size(), 1u);
  for (int i = 0; i < 400 && Synth().Editing().Zones().IsBusy(); ++i) {
    user.Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  user.Frame();
  EXPECT_EQ(user.PixelsOffDrawnWhole(scene.Bounds()), 0) << "dropped";
}

// A rebuild of the page, as a new theme makes, brings the SAMPLER page's own browser back to the folder, search and
// favourites view that were open, not to the top of the library.
class InstrumentBrowserRebuild : public test::EditorRig {};

TEST_F(InstrumentBrowserRebuild, TheFolderAndSearchOpenComeThroughARebuild) {
  const test::TempFolder library;
  Preferences& preferences = Synth().UserPreferences().Stored();
  ASSERT_TRUE(preferences.Set(preference::kSampler, library.Path()));
  library.Write("Strings/Violin.sfz", "<region> sample=Violin.wav\n");
  library.Write("Strings/Cello.sfz", "<region> sample=Cello.wav\n");
  library.Write("Piano.sfz", "<region> sample=Piano.wav\n");
  int theme = 1;
  ui::Scene& scene = editor->GetScene();
  const auto rebuilt = [&]() -> InstrumentBrowser& {
    ++theme;
    EXPECT_TRUE(preferences.Set(preference::kTheme, theme));
    user.Wait(1300);
    EXPECT_EQ(static_cast<int>(editor->Context().GetPalette().GetTheme()), theme) << "no rebuild";
    editor->Controls().pages.Show(editor::PageIndex(editor::PageKind::Sampler));
    auto* browser =
        dynamic_cast<InstrumentBrowser*>(scene.Root().FindByTag(editor::TagOf(editor::ControlTag::InstrumentBrowser)));
    EXPECT_NE(browser, nullptr);
    for (int i = 0; i < 400 && !browser->List().Done(); ++i) {
      user.Frame(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    user.Frame();
    return *browser;
  };
  const auto names = [](InstrumentBrowser& browser) {
    std::string all;
    for (const editor::InstrumentRow& row : browser.List().Rows()) all += row.name + " ";
    return all;
  };

  InstrumentBrowser* browser = &rebuilt();
  ASSERT_EQ(names(*browser), "Strings Piano.sfz ");
  user.Click({browser->Bounds().left + 100, browser->Bounds().top + InstrumentBrowser::kHeaderHeight + 14});
  browser = &rebuilt();
  EXPECT_EQ(platform::ToPath(browser->List().CurrentFolder()), platform::ToPath(library / "Strings"));
  EXPECT_EQ(names(*browser), "Cello.sfz Violin.sfz ");

  user.Click(browser->UpButton().Centre());
  user.Click(browser->SearchField().Centre());
  user.Type("viol");
  user.PressKey(ui::Key::Enter);
  browser = &rebuilt();
  EXPECT_EQ(browser->List().SearchText(), "viol");
  EXPECT_EQ(names(*browser), "Violin.sfz ");
}

}  // namespace
