#include "editor/wavebrowser/wave_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "editor/editor_size.h"
#include "editor/fxdisplays/editor_rig.h"
#include "editor/header/history_button.h"
#include "editor/header/preset_selector.h"
#include "editor/keys/key_layout.h"
#include "editor/keys/mini_keys.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/control_tags.h"
#include "editor/skins/skin_store.h"
#include "editor/theme/palette.h"
#include "editor/widgets/knob.h"
#include "files/library/preference_keys.h"
#include "files/library/preferences.h"
#include "files/library/wavetable_library.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_families.h"
#include "model/params/param_info.h"
#include "model/wavetable/builtin_waves.h"
#include "model/wavetable/wavetable.h"
#include "platform/files.h"
#include "plugin/audio/preview_player.h"
#include "plugin/wavetables/osc_tables.h"
#include "support/library_fixture.h"
#include "support/measure.h"
#include "support/thread_priority.h"
#include "ui/canvas.h"
#include "ui/viewport.h"

namespace {

/// How many pixels of two pictures of one size differ by more than `levels` in a channel.
int PixelsApart(const ui::Image& one, const ui::Image& other, int levels) {
  int apart = 0;
  for (std::size_t i = 0; i < one.pixels.size(); ++i) {
    const ui::Color a = one.pixels[i], b = other.pixels[i];
    apart += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)}) > levels;
  }
  return apart;
}

using editor::WaveBrowser;
using editor::WaveBrowserPanel;

TEST(WaveBrowserGeometry, ThePanelOpensBelowItsAnchorOrAboveAndStaysInside) {
  const editor::WaveBrowserMetrics tall = editor::ComputeWaveBrowserMetrics(5, 40);
  EXPECT_FLOAT_EQ(tall.categoryHeight, 5 * 28 + 16);
  EXPECT_FLOAT_EQ(tall.listHeight, 480) << "a long list scrolls in 480 px";
  const editor::WaveBrowserMetrics few = editor::ComputeWaveBrowserMetrics(3, 1);
  EXPECT_NEAR(few.listHeight, 137.36 + 28, 1e-3);

  const struct {
    ui::Rect area, anchor;
    ui::Rect expected;
  } cases[] = {
      {{0, 0, 1590, 906}, {10, 100, 300, 200}, {10, 200, 650, 680}},       // below
      {{0, 0, 1590, 906}, {1400, 100, 1580, 200}, {950, 200, 1590, 680}},  // kept inside on the right
      {{0, 0, 1590, 906}, {10, 700, 300, 800}, {10, 220, 650, 700}},       // above, near the bottom
      {{0, 0, 1590, 500}, {10, 200, 300, 300}, {10, 0, 650, 480}},         // fits neither way: from the top
      {{0, 0, 500, 906}, {100, 100, 300, 200}, {0, 200, 500, 680}},        // a narrow editor: its whole width
  };
  for (const auto& c : cases) {
    const WaveBrowserPanel panel(c.area, c.anchor, tall);
    EXPECT_EQ(panel.panel.left, c.expected.left) << c.anchor.top;
    EXPECT_EQ(panel.panel.top, c.expected.top) << c.anchor.top;
    EXPECT_EQ(panel.panel.right, c.expected.right) << c.anchor.top;
    EXPECT_LE(panel.panel.bottom, c.area.bottom);
  }
  const WaveBrowserPanel panel({0, 0, 1590, 906}, {10, 100, 300, 200}, tall);
  const editor::WaveCardGrid grid(panel.content);
  EXPECT_FALSE(grid.Card(panel.content, 0).Intersects(grid.Card(panel.content, 1)));
  EXPECT_FALSE(grid.Card(panel.content, 0).Intersects(grid.Card(panel.content, 2)));
  const ui::Rect card = grid.Card(panel.content, 0);
  EXPECT_EQ(editor::WaveCardHotspot(card, {card.left + 10, card.bottom - 9}), 1);
  EXPECT_EQ(editor::WaveCardHotspot(card, {card.left + 26, card.bottom - 9}), 2);
  EXPECT_EQ(editor::WaveCardHotspot(card, card.Centre()), 0);
}

TEST(WaveCardPreview, ReadsShortFramesWithinThemAndDrawsAnUnchangingTableFlat) {
  // Two frames of 64 samples: a ramp, then its negation.
  std::vector<float> frames(2 * 2048);
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 2048; ++i)
      frames[static_cast<std::size_t>(f * 2048 + i)] = (f ? -1.0f : 1.0f) * (i / 1024.0f - 1);
  const Wavetable table(frames);
  const editor::WaveCardPreview preview = editor::BuildWaveCardPreview(&table);
  EXPECT_EQ(preview.frames, 2);
  EXPECT_NEAR(preview.rows[127], 127 / 64.0f - 1, 0.02f) << "point 127 is near the end of the frame";
  EXPECT_NEAR(preview.rows[255 * 128 + 127], -(127 / 64.0f - 1), 0.02f);

  const std::vector<float> same(4 * 2048, 0.25f);
  const Wavetable flat(same);
  EXPECT_EQ(editor::BuildWaveCardPreview(&flat).frames, 1);
  EXPECT_EQ(editor::BuildWaveCardPreview(nullptr).frames, 1);
}

TEST(WaveAudition, PlaysTheTableAtMiddleCWithItsFades) {
  const Wavetable table(BuiltinWaveFrames(kSawWave));
  const auto pcm = editor::RenderWaveAudition(table);
  ASSERT_NE(pcm, nullptr);
  ASSERT_EQ(pcm->left.size(), 76800u);
  EXPECT_EQ(pcm->sampleRate, 48000);
  const test::SignalView middle(pcm->left.data() + 20000, 20000);
  EXPECT_NEAR(test::PitchHz(middle, 48000), 130.81, 1);
  EXPECT_NEAR(test::Peak(test::SignalView(pcm->left.data(), pcm->left.size())), 0.5, 0.01);
  EXPECT_EQ(pcm->left.front(), 0) << "fades in";
  EXPECT_NEAR(pcm->left.back(), 0, 1e-4) << "fades out";
}

class CardLoader : public test::LibraryFixture {
 protected:
  void Add(const std::string& name, int frames) const {
    const std::string folder = library / "Wavetables";
    EnsureFolder(folder);
    std::vector<float> table(static_cast<std::size_t>(frames) * 2048);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = (i % 2048 < 1024 ? 0.5f : -0.5f) * (1 + i / 2048);
    ASSERT_TRUE(WriteWavetableWav(folder + "/" + name, table));
  }
  /// Takes what the loader makes until it has nothing more to do.
  static std::vector<std::pair<int, editor::WaveCardLoader::Preview>> Drain(editor::WaveCardLoader& loader) {
    std::vector<std::pair<int, editor::WaveCardLoader::Preview>> made;
    for (int i = 0; i < 5000 && (loader.Busy() || made.empty()); ++i) {
      std::ranges::move(loader.TakeDone(), std::back_inserter(made));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return made;
  }
};

TEST_F(CardLoader, MakesEachWantedCardOnceInTheOrderAskedAndTellsOfANewFile) {
  Add("a.wav", 2);
  Add("b.wav", 3);
  WavetableLibrary tables;
  const int a = tables.FindByKey("a.wav"), b = tables.FindByKey("b.wav");
  ASSERT_GE(a, kFirstFileWave);
  editor::WaveCardLoader loader(tables);
  loader.Want({b, a, kSawWave});
  const auto made = Drain(loader);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].first, b);
  EXPECT_EQ(made[0].second->frames, 3);
  EXPECT_EQ(made[1].second->frames, 2);
  EXPECT_EQ(made[2].first, kSawWave);
  EXPECT_EQ(made[2].second->frames, 1) << "a built-in wave is drawn from the library's own table";

  loader.Rescan();
  while (loader.Busy() && !loader.TakeRescan()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Add("c.wav", 4);
  loader.Rescan();
  std::optional<bool> changed;
  for (int i = 0; i < 5000 && !changed; ++i) {
    changed = loader.TakeRescan();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(changed, std::optional(true));
  EXPECT_GE(tables.FindByKey("c.wav"), kFirstFileWave);
}

// Previews are asked for as cards come into view, while the window draws them: on a machine of few cores they wait
// for its frames.
TEST_F(CardLoader, MakesItsPreviewsBelowThePriorityOfTheWindowsThread) {
  WavetableLibrary tables;
  const int before = test::ThreadsBelowTheCaller();
  editor::WaveCardLoader loader(tables);
  EXPECT_TRUE(test::MoreThreadsBelowTheCaller(
      before, [] { return true; }, std::chrono::seconds(5)));
  loader.Want({kSawWave});
  EXPECT_EQ(Drain(loader).size(), 1u);
}

class Browser : public test::EditorRig {
 protected:
  WaveBrowser& Find() {
    auto* browser = editor->GetScene().Find<WaveBrowser>(editor::TagOf(editor::ControlTag::WaveBrowser));
    EXPECT_NE(browser, nullptr);
    return *browser;
  }
  editor::OscWaveDisplay& Wave(int osc) {
    ui::Control* control = Display(editor::DisplayKind::OscWave, osc, {20, 120, 320, 230});
    user.Frame(33);
    return dynamic_cast<editor::OscWaveDisplay&>(*control);
  }
  /// Opens it as the user does, from the wave's name, and lets it load its previews.
  WaveBrowser& OpenFrom(int osc) {
    editor::OscWaveDisplay& wave = Wave(osc);
    user.Click(wave.TitleBox().Centre());
    WaveBrowser& browser = Find();
    Settle(browser);
    return browser;
  }
  /// Frames until the loader has scanned the folder and made the previews of the cards in view.
  void Settle(const WaveBrowser& browser) {
    user.Frame(33);
    for (int i = 0; i < 1000 && browser.Loading(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      user.Frame(33);
    }
    for (int i = 0; i < 10; ++i) user.Frame(33);
  }
  /// The window as its repaints left it is what drawing all of it gives. A repaint of part of the window may round a
  /// colour otherwise than the whole window's, by a step or two, and a rasteriser may shade a few pixels along its edge
  /// by more; a part left unpainted would differ over thousands.
  void ExpectAsWhole(const char* step) {
    const ui::Image repainted = user.Screenshot();
    editor->GetScene().InvalidateAll();
    const ui::Image whole = user.Screenshot();
    ASSERT_EQ(whole.pixels.size(), repainted.pixels.size());
    const int unlike = PixelsApart(whole, repainted, 4);
    EXPECT_LE(unlike, 16) << step;
  }
  /// What the last steps made dirty meets nothing of `spared`, and is made dirty again for the next frame.
  void ExpectSpared(const ui::Rect& spared, const char* what) {
    ui::Scene& scene = editor->GetScene();
    const ui::DirtyRegion dirty = scene.TakeDirty();
    for (const ui::Rect& rect : dirty.Rects()) {
      EXPECT_FALSE(rect.Intersects(spared)) << what;
      scene.Invalidate(rect);
    }
  }
  /// The whole window drawn with the panels' cover and without it, to the pixel.
  void ExpectHidesBeneath(WaveBrowser& browser, const char* step) {
    ASSERT_FALSE(browser.OpaqueArea().IsEmpty());
    ASSERT_FALSE(browser.SecondOpaqueArea().IsEmpty());
    editor->GetScene().InvalidateAll();
    const ui::Image covered = user.Screenshot();
    browser.SetCoversBeneath(false);
    editor->GetScene().InvalidateAll();
    const ui::Image bare = user.Screenshot();
    browser.SetCoversBeneath(true);
    EXPECT_TRUE(bare.pixels == covered.pixels) << step << ": the panels hide all beneath them";
  }
  /// The slot of the card of a wave in the shown category, -1 when it is not there.
  static int SlotOf(const WaveBrowser& browser, int id) {
    for (int slot = 0; slot < static_cast<int>(browser.Visible().size()); ++slot)
      if (browser.Entries()[static_cast<std::size_t>(browser.Visible()[static_cast<std::size_t>(slot)])].id == id)
        return slot;
    return -1;
  }
};

TEST_F(Browser, AChosenWavePlaysWithAFreshDocumentAndItsWavetableInPlaceOfTheSample) {
  Set(kOscIds.wave[0], kGenesisWave);
  Set(kOscIds.on[1], 0);
  Set(kOscIds.on[2], 0);
  Set(kOscIds.source[0], 1);  // the oscillator plays its sample
  OscTables& tables = Synth().Tables();
  tables.Doc(0).layers.emplace_back();
  tables.SetEditTable(0, std::vector<float>(OscTables::kEditTableSamples, 0.5f));

  WaveBrowser& browser = OpenFrom(0);
  ASSERT_TRUE(browser.IsOpen());
  EXPECT_EQ(browser.Categories()[static_cast<std::size_t>(browser.Category())], "USER")
      << "opens on the category of the current wave";
  EXPECT_TRUE(std::ranges::all_of(browser.Entries(), [](const auto& e) { return e.id != kEditorLiveWave; }));
  user.Click(browser.CategoryRow(2).Centre());  // STANDARD
  Settle(browser);
  constexpr int kSquareWave = 3;
  const int slot = SlotOf(browser, kSquareWave);
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(browser.Entries()[static_cast<std::size_t>(browser.Visible()[static_cast<std::size_t>(slot)])].loaded);

  host.NoteOn(57);
  (void)host.RenderSeconds(0.3);
  Set(kOscIds.source[0], 0);
  const auto before = host.RenderSeconds(0.3);
  user.Click(browser.CardRect(slot).Centre());
  user.Frame(33);
  EXPECT_FALSE(browser.IsOpen());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), kSquareWave);
  EXPECT_TRUE(tables.Doc(0).layers.empty()) << "no layer of the old wave comes back with the next edit";
  EXPECT_TRUE(tables.EditTable(0).empty());
  (void)host.RenderSeconds(0.2);
  const auto after = host.RenderSeconds(0.3);
  // A square has no even harmonics; Genesis's first frame, a warm saw, has them all.
  double change = 0;
  for (int h = 2; h <= 8; h += 2)
    change +=
        std::abs(test::Db(test::Amplitude(after.left, 220.0 * h)) - test::Db(test::Amplitude(before.left, 220.0 * h)));
  EXPECT_GT(change, 6);
}

TEST_F(Browser, TheSourceFollowsToTheWavetableTwinOfASample) {
  const struct { int from, to; } cases[] = {{1, 0}, {3, 2}, {5, 4}, {4, 4}, {0, 0}};
  for (const auto& c : cases) {
    Set(kOscIds.source[1], c.from);
    WaveBrowser& browser = OpenFrom(1);
    browser.ChooseWave(kSawWave);
    browser.Close();
    EXPECT_EQ(Synth().Params().GetInt(kOscIds.source[1]), c.to) << c.from;
  }
}

TEST_F(Browser, FavouritesAreKeptInTheirFileAndAnUnreadableFileIsNotWrittenOver) {
  WaveBrowser& browser = OpenFrom(2);
  user.Click(browser.CategoryRow(0).Centre());  // All
  const ui::Rect card = browser.CardRect(1);
  user.MoveTo(card.Centre());
  user.Click({card.left + 10, card.bottom - 9});
  const int id = browser.Entries()[static_cast<std::size_t>(browser.Visible()[1])].id;
  EXPECT_EQ(Contents("Wavetable Favorites.txt"), "builtin/" + BuiltinWaveName(id) + "\n");
  EXPECT_EQ(browser.Notice(), "") << "a star that is kept says nothing failed";
  user.Click(browser.CategoryRow(1).Centre());  // Favorites
  ASSERT_EQ(browser.Visible().size(), 1u);
  user.Click({browser.CardRect(0).left + 10, browser.CardRect(0).bottom - 9});
  EXPECT_TRUE(browser.Visible().empty()) << "the card leaves the favourites at once";
  EXPECT_EQ(Contents("Wavetable Favorites.txt"), "");

  // A file that cannot be read stays as it is, and the browser says so.
  const std::string path = library / "Wavetable Favorites.txt";
  std::filesystem::remove(platform::ToPath(path));
  std::filesystem::create_directory(platform::ToPath(path));
  user.Click(browser.CategoryRow(0).Centre());
  user.Click({browser.CardRect(0).left + 10, browser.CardRect(0).bottom - 9});
  EXPECT_TRUE(std::filesystem::is_directory(platform::ToPath(path)));
  EXPECT_NE(browser.Notice().find("Favourites not saved"), std::string::npos) << browser.Notice();
  // Opened again, it says so before anything is starred.
  user.Click({1, 1});
  for (int i = 0; i < 200; ++i) user.Frame(33);
  EXPECT_FALSE(browser.IsOpen());
  OpenFrom(2);
  EXPECT_NE(browser.Notice().find("Favourites could not be read"), std::string::npos) << browser.Notice();
}

TEST_F(Browser, TheUsersFilesStandInTheirFoldersCategoryAndAreStarredByTheirKey) {
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables) + "/Pads";
  std::filesystem::create_directories(platform::ToPath(folder));
  std::vector<float> table(4 * 2048);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = (i % 2048 < 1024 ? 0.6f : -0.6f) * (1 + (i / 2048) * 0.1f);
  ASSERT_TRUE(WriteWavetableWav(folder + "/Glass_wt.wav", table));
  WaveBrowser& browser = OpenFrom(0);
  const auto pads = std::ranges::find(browser.Categories(), "Pads");
  ASSERT_NE(pads, browser.Categories().end());
  user.Click(browser.CategoryRow(static_cast<int>(pads - browser.Categories().begin())).Centre());
  ASSERT_EQ(browser.Visible().size(), 1u);
  Settle(browser);
  const auto& entry = browser.Entries()[static_cast<std::size_t>(browser.Visible()[0])];
  EXPECT_EQ(entry.name, "Glass_wt");
  EXPECT_EQ(entry.kind, 6) << "a user's file";
  ASSERT_TRUE(entry.loaded);
  EXPECT_EQ(entry.preview->frames, 4);
  const ui::Rect card = browser.CardRect(0);
  user.MoveTo(card.Centre());
  user.Click({card.left + 10, card.bottom - 9});
  EXPECT_EQ(Contents("Wavetable Favorites.txt"), "Pads/Glass_wt.wav\n");
  user.Click(card.Centre());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), entry.id);
}

TEST_F(Browser, ItSaysHowManyFilesTheLibraryHadNoRoomFor) {
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables);
  WaveBrowser& browser = OpenFrom(0);
  EXPECT_EQ(browser.LimitNotice(), "") << "every file has its card";
  browser.Close();

  std::filesystem::create_directories(platform::ToPath(folder + "/Many"));
  const std::vector<float> table(2048, 0.5f);
  const int room = kMaxLibraryWaves - kFirstFileWave;
  for (int i = 0; i < room + 2; ++i)
    ASSERT_TRUE(WriteWavetableWav(folder + "/Many/t" + std::to_string(10000 + i) + ".wav", table));
  OpenFrom(0);
  EXPECT_EQ(browser.LimitNotice(),
            "2 wavetables left out: the library holds at most 2048 waves, built-in ones included");
  user.Click(browser.CategoryRow(0).Centre());  // All
  EXPECT_EQ(static_cast<int>(browser.Visible().size()), static_cast<int>(browser.Entries().size()));
  EXPECT_EQ(browser.Entries().back().id, kMaxLibraryWaves - 1);

  // The cards fill the panel: the notice stands below them and inside the window, the keyboard strip shown or not.
  browser.Close();
  for (const bool keyboardHidden : {false, true}) {
    if (keyboardHidden) {
      user.Click(*editor->Controls().header.menu);
      user.ChooseMenuItem({"Hide Keyboard"});
    }
    OpenFrom(0);
    user.Click(browser.CategoryRow(0).Centre());
    std::optional<ui::Rect> notice;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) {
        if (text.text == browser.LimitNotice()) notice = text.box;
      });
      editor->GetScene().InvalidateAll();
      user.Screenshot();
    }
    ASSERT_TRUE(notice) << keyboardHidden;
    EXPECT_LE(notice->bottom, editor->GetScene().Bounds().bottom) << keyboardHidden;
    EXPECT_GE(notice->top, browser.Panel().content.bottom) << keyboardHidden;
    EXPECT_LE(browser.Panel().list.bottom, editor->GetScene().Bounds().bottom) << keyboardHidden;
    browser.Close();
  }
}

// A user's wavetable of a long file name in a folder of a long name: at the smallest, standard and largest scale, with
// the standard and the larger labels, its card and its category row hold the names, which are cut where they must be.
TEST_F(Browser, ALongWaveNameAndFolderNameStayInsideTheirCardAndRow) {
  const std::string category = "Evolving Atmospheric Textures And Drones",
                    name = "Slowly Morphing Glass Harmonics Resynthesised From Field Recordings";
  const std::string folder =
      Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables) + "/" + category;
  std::filesystem::create_directories(platform::ToPath(folder));
  ASSERT_TRUE(WriteWavetableWav(folder + "/" + name + ".wav", std::vector<float>(4 * 2048, 0.5f)));
  WaveBrowser& browser = OpenFrom(0);
  const auto found = std::ranges::find(browser.Categories(), category);
  ASSERT_NE(found, browser.Categories().end());
  user.Click(browser.CategoryRow(static_cast<int>(found - browser.Categories().begin())).Centre());
  ASSERT_EQ(browser.Visible().size(), 1u);
  for (const float scale : {kMinEditorScale, 1.0f, kMaxEditorScale})
    for (const bool large : {false, true}) {
      editor->GetScene().SetDrawScale(scale);
      editor->GetScene().SetLargeLabels(large);
      user.Frame(33);
      bool cardNamed = false, rowNamed = false;
      const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
        const std::string text(drawn.text);
        // The category's row shows it with its count; a cut name ends in an ellipsis.
        std::string shown = text.substr(0, text.rfind("  ("));
        if (shown.ends_with("\xE2\x80\xA6")) shown.resize(shown.size() - 3);
        const bool ofName = shown.size() >= 4 && name.starts_with(shown),
                   ofCategory = shown.size() >= 4 && category.starts_with(shown);
        if (!ofName && !ofCategory) return;
        cardNamed |= ofName;
        rowNamed |= ofCategory;
        EXPECT_LE(ui::TextWidth(text, drawn.size, drawn.font), drawn.box.Width() + 0.25f)
            << text << " at " << scale << (large ? " large" : "");
      });
      editor->GetScene().Root().SetDirty();
      (void)user.Screenshot();
      EXPECT_TRUE(cardNamed && rowNamed) << scale;
    }
  // Chosen, it plays in OSC 1, whose display shows its name in the title box.
  user.Click(browser.CardRect(0).Centre());
  editor->GetScene().SetDrawScale(1);
  user.Frame(33);
  bool titled = false;
  const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
    std::string shown(drawn.text);
    if (shown.ends_with("\xE2\x80\xA6")) shown.resize(shown.size() - 3);
    if (shown.size() < 4 || !name.starts_with(shown)) return;
    titled = true;
    EXPECT_LE(ui::TextWidth(drawn.text, drawn.size, drawn.font), drawn.box.Width() + 0.25f) << drawn.text;
  });
  editor->GetScene().Root().SetDirty();
  (void)user.Screenshot();
  EXPECT_TRUE(titled);
}

TEST_F(Browser, TheWheelAndTheThumbScrollOnlyWithinTheListAndAClickOutsideCloses) {
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());
  const WaveBrowserPanel panel = browser.Panel();
  ASSERT_GT(browser.ContentHeight(), panel.VisibleHeight());
  user.Wheel(panel.content.Centre(), -1);
  EXPECT_FLOAT_EQ(browser.Scroll(), 80);
  user.Wheel(panel.content.Centre(), -100);
  EXPECT_FLOAT_EQ(browser.Scroll(), browser.ContentHeight() - panel.VisibleHeight());
  user.Wheel(panel.content.Centre(), 100);
  EXPECT_FLOAT_EQ(browser.Scroll(), 0);

  // Turning a waterfall card, its pitch held within its limit.
  const int slot = SlotOf(browser, kGenesisWave);
  ASSERT_GE(slot, 0);
  user.Wheel(panel.content.Centre(), -static_cast<float>(browser.CardRect(slot).top - panel.content.top) / 80);
  for (int i = 0; i < 4; ++i) user.Frame(33);
  const ui::Point on = browser.CardRect(slot).Centre();
  user.Drag(on, {on.x + 50, on.y + 400}, {}, ui::Button::Right);
  const auto& genesis = browser.Entries()[static_cast<std::size_t>(browser.Visible()[static_cast<std::size_t>(slot)])];
  EXPECT_NEAR(genesis.yawOffset, 50 * 0.008f, 1e-3);
  EXPECT_FLOAT_EQ(genesis.pitchOffset, -1.2f);

  const int wave = Synth().Params().GetInt(kOscIds.wave[0]);
  user.Click({panel.panel.right + 40, panel.panel.top + 10});
  EXPECT_FALSE(browser.IsOpen());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), wave);
  OpenFrom(0);
  EXPECT_TRUE(user.PressKey(ui::Key::Escape));
  EXPECT_FALSE(browser.IsOpen());

  // The keys walk the cards, scrolling as they go, and Enter chooses.
  OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());
  for (int i = 0; i < 9; ++i) user.PressKey(ui::Key::Down);
  user.PressKey(ui::Key::Right);
  EXPECT_GT(browser.Scroll(), 0);
  const int walked =
      browser.Entries()[static_cast<std::size_t>(browser.Visible()[17])].id;  // the first press picks card 0
  user.PressKey(ui::Key::Enter);
  EXPECT_FALSE(browser.IsOpen());
  EXPECT_EQ(Synth().Params().GetInt(kOscIds.wave[0]), walked);
}

// The press outside that closes it bares the page, where the second press of that double click works nothing.
TEST_F(Browser, ADoubleClickOutsideClosesItAndLeavesTheKnobBelowAlone) {
  const ui::Rect panel = OpenFrom(0).Panel().panel;
  user.PressKey(ui::Key::Escape);
  ui::Control* knob = nullptr;
  ui::Point at;
  for (float y = panel.top; y < panel.bottom && !knob; y += 8)
    for (float x = panel.right + 8; x < editor->GetScene().Bounds().right && !knob; x += 8)
      if ((knob = dynamic_cast<editor::Knob*>(editor->GetScene().ControlAt({x, y})))) at = {x, y};
  ASSERT_NE(knob, nullptr) << "a knob of the page beside the browser";
  const double value = knob->Value();

  WaveBrowser& browser = OpenFrom(0);
  user.Click(at);
  ASSERT_FALSE(browser.IsOpen());
  editor->GetScene().Input().MouseDown(at, ui::Button::Left, {});
  user.MoveTo({at.x, at.y - 20});
  user.Release();
  EXPECT_EQ(knob->Value(), value);
  user.Wait(500);
  user.Drag(at, {at.x, at.y - 20});
  EXPECT_NE(knob->Value(), value) << "a later press works the knob";
}

// A double click counts once: on the display it opens the browser, on a card's dot it stars the wave.
TEST_F(Browser, ADoubleClickOpensItAndStarsOnce) {
  editor::OscWaveDisplay& wave = Wave(0);
  user.DoubleClick(wave.TitleBox().Centre());
  WaveBrowser& browser = Find();
  ASSERT_TRUE(browser.IsOpen());
  for (int i = 0; i < 10; ++i) user.Frame(33);
  user.Click(browser.CategoryRow(0).Centre());
  const ui::Rect card = browser.CardRect(0);
  user.MoveTo(card.Centre());
  user.DoubleClick({card.left + 10, card.bottom - 9});
  EXPECT_TRUE(browser.Entries()[static_cast<std::size_t>(browser.Visible()[0])].favourite);
  EXPECT_TRUE(browser.IsOpen());
}

TEST_F(Browser, ItsButtonAuditionsAWaveUntilPressedAgain) {
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());
  const ui::Rect card = browser.CardRect(2);
  user.MoveTo(card.Centre());
  user.Click({card.left + 26, card.bottom - 9});
  const int id = browser.Entries()[static_cast<std::size_t>(browser.Visible()[2])].id;
  EXPECT_EQ(browser.PreviewingId(), id);
  EXPECT_EQ(browser.Notice(), "") << "a wave that plays says nothing failed";
  const auto audio = host.RenderSeconds(0.3);
  EXPECT_GT(test::Rms(audio.left), 0.05) << "heard without a note";
  user.Click({card.left + 26, card.bottom - 9});
  EXPECT_EQ(browser.PreviewingId(), -1);
  EXPECT_EQ(Synth().Audio().Preview().Started(), nullptr);
}

TEST_F(Browser, AWaveWhoseFileCannotBeReadIsNotAuditionedAndSaysWhy) {
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables) + "/Torn";
  std::filesystem::create_directories(platform::ToPath(folder));
  std::ofstream(platform::ToPath(folder + "/Broken.wt")) << "not a wavetable";
  WaveBrowser& browser = OpenFrom(0);
  const auto torn = std::ranges::find(browser.Categories(), "Torn");
  ASSERT_NE(torn, browser.Categories().end());
  user.Click(browser.CategoryRow(static_cast<int>(torn - browser.Categories().begin())).Centre());
  ASSERT_EQ(browser.Visible().size(), 1u);
  const ui::Rect card = browser.CardRect(0);
  user.MoveTo(card.Centre());
  user.Click({card.left + 26, card.bottom - 9});
  EXPECT_EQ(browser.PreviewingId(), -1);
  EXPECT_NE(browser.Notice().find("\"Broken\" cannot be auditioned"), std::string::npos) << browser.Notice();
  for (int i = 0; i < 300; ++i) user.Frame(33);
  EXPECT_FALSE(browser.Notice().empty()) << "the reason stays until the next press in the browser";
  user.Click(browser.CategoryRow(0).Centre());
  EXPECT_TRUE(browser.Notice().empty());
}

}  // namespace

// A hundred folders make more rows than the column holds: the wheel and the column's own bar reach the last of them,
// leaving the cards where they were, and the browser opens with the current wave's folder in view.
TEST_F(Browser, TheWheelAndTheBarOfTheCategoryColumnReachEveryFolder) {
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables);
  constexpr int kFolders = 100;
  for (int i = 0; i < kFolders; ++i) {
    const std::string name = "Folder " + std::to_string(100 + i).substr(1);
    std::filesystem::create_directories(platform::ToPath(folder + "/" + name));
    ASSERT_TRUE(WriteWavetableWav(folder + "/" + name + "/t.wav", std::vector<float>(2048, 0.5f)));
  }
  WaveBrowser& browser = OpenFrom(0);
  const auto rowOf = [&](const std::string& name) {
    const auto found = std::ranges::find(browser.Categories(), name);
    return found == browser.Categories().end() ? -1 : static_cast<int>(found - browser.Categories().begin());
  };
  const int late = rowOf("Folder 90"), last = static_cast<int>(browser.Categories().size()) - 1;
  ASSERT_GE(late, 0);
  ASSERT_EQ(browser.Categories()[static_cast<std::size_t>(last)], "Folder 99");
  const WaveBrowserPanel panel = browser.Panel();
  ASSERT_GT(browser.CategoryRow(late).top, panel.categories.bottom) << "the fixture runs past the column";

  // A click where the row would be, under the panel, does not choose it.
  user.Click(browser.CategoryRow(late).Centre());
  EXPECT_NE(browser.Category(), late);
  OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());  // All, whose cards scroll
  const float cards = browser.Scroll();
  for (int i = 0; i < 60 && browser.CategoryRow(late).bottom > panel.categories.bottom - 8; ++i)
    user.Wheel(panel.categories.Centre(), -1);
  EXPECT_EQ(browser.Scroll(), cards) << "the wheel over the column leaves the cards";
  user.Click(browser.CategoryRow(late).Centre());
  ASSERT_EQ(browser.Category(), late);
  ASSERT_EQ(browser.Visible().size(), 1u);

  // The bar's thumb dragged to its foot shows the last row, clear of the bar; a click there chooses it.
  user.Wheel(panel.categories.Centre(), 200);
  EXPECT_EQ(browser.CategoryScroll(), 0);
  const editor::WaveCategoryColumn column(panel.categories, static_cast<int>(browser.Categories().size()));
  const editor::WaveScrollBar bar = column.Bar(0);
  ASSERT_FALSE(bar.track.IsEmpty());
  EXPECT_LT(browser.CategoryRow(0).right, bar.track.left) << "the rows keep clear of the bar";
  const ui::Point thumb{bar.track.Centre().x, bar.thumbTop + bar.thumbLength / 2};
  user.Drag(thumb, {thumb.x, panel.categories.bottom + 200});
  EXPECT_LE(browser.CategoryRow(last).bottom, column.rows.bottom + 0.5f);
  EXPECT_GE(browser.CategoryRow(last).top, column.rows.top);
  user.Click(browser.CategoryRow(last).Centre());
  ASSERT_EQ(browser.Category(), last);

  // Chosen from a late folder, the wave's folder is in view when the browser opens again.
  user.Wheel(panel.categories.Centre(), 200);
  user.Click(browser.CardRect(0).Centre());
  ASSERT_FALSE(browser.IsOpen());
  OpenFrom(0);
  EXPECT_EQ(browser.Category(), last);
  EXPECT_TRUE(browser.Column().rows.Contains(browser.CategoryRow(last).Centre()));
}

namespace {

// Each frame repaints only what changed: as the panels open, shrink and grow with the category, and close, the window
// is what drawing all of it gives, and the page that the panels leave bare is not drawn again. The page under the
// list, which it hides, is not drawn, and the picture is the same.
TEST_F(Browser, ItRepaintsOnlyItsPanelsAndShowsWhatTheWholeWindowDraws) {
  ui::Scene& scene = editor->GetScene();
  const auto expectAsWhole = [&](const char* step) { ExpectAsWhole(step); };
  editor::OscWaveDisplay& wave = Wave(0);
  (void)user.Screenshot();
  user.Click(wave.TitleBox().Centre());
  WaveBrowser& browser = Find();
  ASSERT_TRUE(browser.IsOpen());
  const ui::Rect corner = ui::Rect::Around({scene.Bounds().right - 20, scene.Bounds().bottom - 20}, 10, 10);
  ASSERT_FALSE(browser.DrawArea().Intersects(corner));
  ExpectSpared(corner, "the page far from the panels is left as it was");
  Settle(browser);
  expectAsWhole("opened");

  // The pointer's own repaint comes first, as the hand moves there before it clicks.
  user.MoveTo(browser.CategoryRow(0).Centre());
  (void)user.Screenshot();
  const ui::Rect column = browser.Panel().categories;
  const int before = browser.Category();
  user.Click(browser.CategoryRow(0).Centre());  // All
  ASSERT_EQ(browser.Panel().categories, column) << "the column stays where it stood";
  ASSERT_NE(before, 0);
  ExpectSpared(browser.CategoryRow(before == 2 ? 3 : 2), "of the column, only the old and the new choice are drawn");
  Settle(browser);
  expectAsWhole("a long list");
  user.Click(browser.CategoryRow(1).Centre());  // Favorites, none yet: a short list
  ASSERT_EQ(browser.Category(), 1);
  expectAsWhole("a short list");
  user.Click(browser.CategoryRow(0).Centre());
  Settle(browser);

  const auto expectHidesBeneath = [&](const char* step) { ExpectHidesBeneath(browser, step); };
  expectHidesBeneath("before a scroll");

  // The wheel over the cards repaints the list, not the column beside it.
  const ui::Point cards = browser.Panel().content.Centre();
  user.MoveTo(cards);
  (void)user.Screenshot();
  user.Wheel(cards, -2);
  ASSERT_GT(browser.Scroll(), 0);
  // The cards and their bar, inside the list's opaque middle: nothing of the page beneath it is drawn again.
  const ui::DirtyRegion wheeled = scene.TakeDirty();
  for (const ui::Rect& rect : wheeled.Rects()) {
    EXPECT_TRUE(browser.OpaqueArea().Contains(rect)) << "the wheel repaints inside the list";
    scene.Invalidate(rect);
  }
  ExpectSpared(browser.CategoryRow(0), "the column is left as it was");
  Settle(browser);
  expectAsWhole("scrolled");
  expectHidesBeneath("scrolled");
  user.Wheel(cards, 2);
  ASSERT_EQ(browser.Scroll(), 0);
  Settle(browser);
  expectHidesBeneath("scrolled back to the top");

  user.PressKey(ui::Key::Escape);
  ASSERT_FALSE(browser.IsOpen());
  expectAsWhole("closed");
}

}  // namespace

namespace {

// A hundred folders make a column as tall as the window beside the short list of the current wave's folder, and the
// wave's display, which opens it, lies under both: the opening repaints the two panels and the display, not the page
// below the list, though the list stood there when the browser was last closed; and the window is what drawing all of
// it gives.
TEST_F(Browser, ItsOpeningBesideATallColumnLeavesThePageBelowAShortList) {
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables);
  for (int i = 0; i < 100; ++i) {
    const std::string name = folder + "/Folder " + std::to_string(100 + i).substr(1);
    std::filesystem::create_directories(platform::ToPath(name));
    ASSERT_TRUE(WriteWavetableWav(name + "/t.wav", std::vector<float>(2048, 0.5f)));
  }
  Set(kOscIds.wave[0], kGenesisWave);
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());  // All, a list as tall as the column
  user.PressKey(ui::Key::Escape);
  editor::OscWaveDisplay& wave = Wave(0);
  (void)user.Screenshot();
  user.Click(wave.TitleBox().Centre());
  ASSERT_TRUE(browser.IsOpen());
  const WaveBrowserPanel panel = browser.Panel();
  const ui::Rect below = ui::Rect::Around({panel.list.Centre().x, panel.categories.bottom - 20}, 10, 10);
  ASSERT_GT(below.top, std::max(panel.list.bottom, wave.DrawArea().bottom) + 10) << "a short list beside a tall column";
  ExpectSpared(below, "the page below the list is left as it was");
  Settle(browser);
  ExpectAsWhole("opened");
  ExpectHidesBeneath(browser, "opened");
  user.PressKey(ui::Key::Escape);
  ASSERT_FALSE(browser.IsOpen());
  ExpectAsWhole("closed");
}

}  // namespace

namespace {

// Opened where its panels pass under the banners' strip, the browser repaints its panels and not that strip across the
// window; then each card's preview and picture, as they come, repaint the cards in view, not the column nor the page.
TEST_F(Browser, ItsOpeningAndItsNewCardsRepaintNoMoreThanTheyChange) {
  ui::Scene& scene = editor->GetScene();
  auto& wave = dynamic_cast<editor::OscWaveDisplay&>(*Display(editor::DisplayKind::OscWave, 0, {20, 30, 320, 90}));
  user.Frame(33);
  (void)user.Screenshot();
  user.Click(wave.TitleBox().Centre());
  WaveBrowser& browser = Find();
  ASSERT_TRUE(browser.IsOpen());
  const WaveBrowserPanel panel = browser.Panel();
  const ui::Point strip{scene.Bounds().right - 20, 140};
  ASSERT_TRUE(panel.panel.top < strip.y && panel.panel.bottom > strip.y) << "the panels pass under the strip";
  const ui::DirtyRegion opening = scene.TakeDirty();
  for (const ui::Rect& rect : opening.Rects())
    EXPECT_FALSE(rect.Contains(strip)) << "the banners' strip, with no banner, is left as it was";
  // The loader may have made some pictures, or all of them, while the click's own frames ran.
  const auto made = [&browser] {
    return std::ranges::count_if(browser.Entries(), [](const WaveBrowser::Entry& entry) {
      return entry.preview != nullptr || entry.waterfall != nullptr;
    });
  };
  const auto madeAtOpening = made();

  int repaints = 0;
  for (int i = 0; i < 1000 && (browser.Loading() || i < 40); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    user.Frame(33);
    const ui::DirtyRegion frame = scene.TakeDirty();
    for (const ui::Rect& rect : frame.Rects()) {
      ++repaints;
      EXPECT_TRUE(panel.content.Contains(rect)) << "a card's picture repaints within the cards";
    }
  }
  EXPECT_GT(made(), 0) << "the cards' pictures came";
  if (made() > madeAtOpening) {
    EXPECT_GT(repaints, 0) << "pictures that came after the opening were shown";
  }
}

}  // namespace

namespace {

// A frame that follows a long one makes no new waterfall; where every frame is long, the cards still get theirs.
TEST_F(Browser, WhereEveryFrameIsLongTheCardsStillGetTheirWaterfalls) {
  editor::OscWaveDisplay& wave = Wave(0);
  user.Click(wave.TitleBox().Centre());
  WaveBrowser& browser = Find();
  ASSERT_TRUE(browser.IsOpen());
  for (int i = 0; i < 1000 && browser.Loading(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    user.Frame(100);
  }
  for (int i = 0; i < 10; ++i) user.Frame(100);
  EXPECT_GT(std::ranges::count_if(browser.Entries(),
                                  [](const WaveBrowser::Entry& entry) { return entry.waterfall != nullptr; }),
            0);
}

}  // namespace

namespace {

// A frame that scrolls the list repaints every card in sight, and makes no new waterfall beside that; the cards that
// came into view get theirs once the wheel stops.
TEST_F(Browser, AFrameThatScrollsMakesNoNewWaterfallAndTheCardsGetThemAfter) {
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());
  Settle(browser);
  const WaveBrowserPanel panel = browser.Panel();
  ASSERT_GT(browser.ContentHeight(), 3 * panel.VisibleHeight());
  const auto inSightWithout = [&] {
    int without = 0;
    for (int slot = 0; slot < static_cast<int>(browser.Visible().size()); ++slot) {
      const WaveBrowser::Entry& entry = browser.Entries()[static_cast<std::size_t>(browser.Visible()[slot])];
      const ui::Rect card = browser.CardRect(slot);
      without += card.Intersects(panel.content) && entry.loaded && entry.preview->frames >= 2 && !entry.waterfall;
    }
    return without;
  };
  ASSERT_EQ(inSightWithout(), 0) << "the first screen has its waterfalls";
  // Down a step each frame, past the cards whose waterfalls were made, while their pictures come.
  const auto waterfalls = [&browser] {
    return std::ranges::count_if(browser.Entries(),
                                 [](const WaveBrowser::Entry& entry) { return entry.waterfall != nullptr; });
  };
  // A step of the wheel is a frame of its own.
  for (int i = 0; i < 40; ++i) {
    const auto before = waterfalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    user.Wheel(panel.content.Centre(), -1);
    EXPECT_LE(waterfalls(), before) << "frame " << i;
  }
  // Up and down a step a frame until their pictures have come.
  for (int i = 0; i < 1000 && (browser.Loading() || i % 2 == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    user.Wheel(panel.content.Centre(), i % 2 == 0 ? 1.0f : -1.0f);
  }
  ASSERT_GT(inSightWithout(), 0) << "the cards the wheel brought show flat";
  // Nor in the pause of a hand between two turns of the wheel, whose next step would wait for the pass.
  const auto beforePause = waterfalls();
  for (int64_t since = 2 * test::UiDriver::kFrameMs; since < WaveBrowser::kPassesAfterWheelMs;
       since += test::UiDriver::kFrameMs) {
    user.Frame(test::UiDriver::kFrameMs);
    EXPECT_EQ(waterfalls(), beforePause) << since << " ms after the last step";
  }
  for (int i = 0; i < 40 && inSightWithout() > 0; ++i) user.Frame(16);
  EXPECT_EQ(inSightWithout(), 0);
}

}  // namespace

namespace {

// The page beside the panels stays in plain view and its displays move on; only what the panels hide rests.
TEST_F(Browser, OnlyWhatItsPanelsHideCountsAsCovered) {
  WaveBrowser& browser = OpenFrom(0);
  ASSERT_TRUE(browser.IsOpen());
  const editor::ControlHooks& hooks = editor->Context().Hooks();
  const WaveBrowserPanel panel = browser.Panel();
  ui::Control& keys = *editor->Controls().keyboard.keys;
  ASSERT_FALSE(keys.DrawArea().Intersects(panel.panel));
  EXPECT_FALSE(hooks.IsCoveredByOverlay(keys));
  EXPECT_FALSE(hooks.IsCoveredByOverlay(*editor->Controls().header.presets));
  const struct {
    const char* where;
    ui::Rect bounds;
    bool covered;
  } cases[] = {
      {"under the list", ui::Rect::Around(panel.list.Centre(), 20, 20), true},
      {"under the column", ui::Rect::Around(panel.categories.Centre(), 10, 10), true},
      {"across the list's edge", ui::Rect::Around({panel.list.right, panel.list.Centre().y}, 20, 20), false},
  };
  for (const auto& c : cases) {
    ui::Control& probe = editor->Controls().pages.Page(0).Add<ui::Control>(c.bounds);
    EXPECT_EQ(hooks.IsCoveredByOverlay(probe), c.covered) << c.where;
    probe.Remove();
  }
  user.PressKey(ui::Key::Escape);
  ASSERT_FALSE(browser.IsOpen());
  EXPECT_FALSE(editor->Overlays().IsOpen());
}

}  // namespace

namespace {

// The pointer over the cards and the category rows draws again only the card it leaves and the one it reaches, the
// rows likewise but for the chosen one, and a bar's thumb as the pointer comes onto it or leaves it, not the rest of
// the panels nor the page beneath them; and the window is then what drawing all of it gives. A repaint of part of the
// window may round a colour of a card's picture a step otherwise than the whole window's, as the wheel's does.
TEST_F(Browser, AHoverDrawsAgainOnlyTheCardsAndRowsItLightsOrDims) {
  ui::Scene& scene = editor->GetScene();
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());  // All, a list with a bar
  Settle(browser);
  ASSERT_GE(browser.Visible().size(), 4u);
  const WaveBrowserPanel panel = browser.Panel();
  const ui::Rect first = browser.CardRect(0), second = browser.CardRect(1);
  const int one = browser.Visible()[0], two = browser.Visible()[1];
  const ui::Point thumb{panel.content.right + 9, panel.content.top + 10};
  const struct {
    const char* what;
    ui::Point to;
    std::vector<int> entries, rows;
  } steps[] = {
      {"onto a card", first.Centre(), {one}, {}},
      {"onto the next card", second.Centre(), {one, two}, {}},
      {"onto its star", {second.left + 10, second.bottom - 9}, {two}, {}},
      {"onto a category row", browser.CategoryRow(2).Centre(), {two}, {2}},
      {"onto the next row", browser.CategoryRow(3).Centre(), {}, {2, 3}},
      {"onto the list's thumb", thumb, {}, {3}},
      {"along the thumb", thumb + ui::Point{0, 10}, {}, {}},
      {"off the thumb onto a card", first.Centre(), {one}, {}},
      // The chosen row looks the same under the pointer.
      {"onto the chosen row", browser.CategoryRow(0).Centre(), {one}, {}},
      {"off it onto the next row", browser.CategoryRow(1).Centre(), {}, {1}},
      {"back onto the chosen row", browser.CategoryRow(0).Centre(), {}, {1}},
  };
  user.MoveTo({scene.Bounds().right - 5, scene.Bounds().bottom - 5});
  (void)user.Screenshot();
  for (const auto& step : steps) {
    std::vector<int> entries, rows;
    int others = 0;
    ui::Image hovered;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) {
        if (const int entry = browser.EntryAt(text.box.Centre()); entry >= 0)
          entries.push_back(entry);
        else if (const int row = browser.CategoryAt(text.box.Centre()); row >= 0)
          rows.push_back(row);
        else
          ++others;
      });
      user.MoveTo(step.to);
      hovered = user.Screenshot();
    }
    std::ranges::sort(entries);
    std::vector<int> expected = step.entries;
    std::ranges::sort(expected);
    EXPECT_EQ(entries, expected) << step.what;
    EXPECT_EQ(rows, step.rows) << step.what;
    EXPECT_EQ(others, 0) << step.what << ": the page beneath and the rest of the panels are left as they were";
    scene.InvalidateAll();
    const ui::Image whole = user.Screenshot();
    ASSERT_EQ(whole.pixels.size(), hovered.pixels.size());
    const int unlike = PixelsApart(whole, hovered, 1);
    EXPECT_EQ(unlike, 0) << step.what;
  }
}

}  // namespace

namespace {

// The wheel moves the cards in sight as they stand and draws only the rows it brings in, their bar and the cards it
// lights or dims under the pointer; the window is then what drawing all of it gives, at every scale, also after two
// steps in one frame, down and back up.
TEST_F(Browser, TheWheelMovesTheCardsAsTheyStandAndDrawsOnlyWhatItBringsIn) {
  ui::Scene& scene = editor->GetScene();
  // A folder of tables of a few frames each, whose cards show their waterfalls, beside the flat waves of All.
  const std::string folder =
      Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables) + "/Moving";
  std::filesystem::create_directories(platform::ToPath(folder));
  for (int i = 0; i < 24; ++i) {
    std::vector<float> table(4 * 2048);
    for (std::size_t k = 0; k < table.size(); ++k)
      table[k] = std::sin(static_cast<float>(k % 2048) * (1 + static_cast<float>(k / 2048 + i)) * 0.00307f);
    ASSERT_TRUE(WriteWavetableWav(folder + "/m" + std::to_string(10 + i) + ".wav", table));
  }
  // In the default look at every scale, and in two themes more at the largest.
  const struct {
    int theme;
    float scale;
  } looks[] = {{0, 1.0f}, {0, kMaxEditorScale}, {0, kMinEditorScale}, {3, kMaxEditorScale}, {6, kMaxEditorScale}};
  for (const auto& [theme, scale] : looks)
    for (const bool waterfalls : {false, true}) {
      ASSERT_TRUE(Synth().UserPreferences().Stored().Set(preference::kTheme, theme));
      scene.SetDrawScale(scale);
      for (int i = 0; i < 40; ++i) user.Frame(33);  // a new theme builds the layout again
      WaveBrowser& browser = Find().IsOpen() ? Find() : OpenFrom(0);
      const int category =
          waterfalls
              ? static_cast<int>(std::ranges::find(browser.Categories(), "Moving") - browser.Categories().begin())
              : 0;  // All
      ASSERT_LT(category, static_cast<int>(browser.Categories().size()));
      if (browser.Category() != category) user.Click(browser.CategoryRow(category).Centre());
      Settle(browser);
      for (int i = 0; i < 40; ++i) user.Frame(33);  // a waterfall a frame
      std::vector<std::string> names;
      for (const int entry : browser.Visible())
        names.push_back(browser.Entries()[static_cast<std::size_t>(entry)].name);
      // How much of the cards' names a frame draws in the list, and which; the page beneath may name waves too.
      std::vector<std::string> lastDrawn;
      const auto namesDrawn = [&] {
        float area = 0;
        lastDrawn.clear();
        const ui::TextWatch watch([&](const ui::DrawnText& drawn) {
          if (std::ranges::find(names, std::string(drawn.text)) == names.end()) return;
          const ui::Rect shown = drawn.box.Intersection(drawn.clip).Intersection(browser.Panel().content);
          if (!shown.IsEmpty()) area += shown.Width() * shown.Height();
          if (!shown.IsEmpty()) lastDrawn.emplace_back(drawn.text);
        });
        (void)user.Screenshot();
        return area;
      };
      const ui::Image first = user.Screenshot();
      user.desktop.pixelScale = ui::Viewport::Fit(scene.Bounds(), first.width, first.height).scale;
      const WaveBrowserPanel panel = browser.Panel();
      scene.InvalidateAll();
      const float allNames = namesDrawn();
      ASSERT_GT(allNames, 0);
      // In the list's margin, and over the cards, which light another card under it at each step.
      const struct {
        ui::Point pointer;
        bool overCards;
      } places[] = {{{panel.content.left - 9, panel.content.Centre().y}, false},
                    {{panel.content.left + panel.content.Width() / 4, panel.content.Centre().y}, true}};
      for (const auto& place : places) {
        user.MoveTo(place.pointer);
        (void)user.Screenshot();
        // A frame's steps come between two ticks in the window, or each with a tick of its own.
        const struct {
          float notches;
          int steps;
          const char* what;
          bool oneTick = false;
        } wheels[] = {{-1, 1, "a step down"},
                      {-1, 2, "two steps down in a frame"},
                      {1, 2, "two steps up in a frame"},
                      {-1, 1, "a step further"},
                      {-1, 1, "another step further"},
                      {-1, 1, "a third step further"},
                      {-1, 3, "three steps down before a tick", true},
                      {1, 3, "three steps up before a tick", true}};
        for (const auto& wheel : wheels) {
          const std::string where = std::string(wheel.what) + (place.overCards ? " over the cards" : "") + " at " +
                                    std::to_string(scale) + ", theme " + std::to_string(theme) +
                                    (waterfalls ? ", waterfalls" : ", flat waves");
          const float scrollBefore = browser.Scroll();
          for (int step = 0; step < wheel.steps; ++step) {
            scene.Input().Wheel({place.pointer, {}, wheel.notches});
            if (!wheel.oneTick) user.Frame(8);
          }
          if (wheel.oneTick) user.Frame(8);
          ASSERT_NE(browser.Scroll(), scrollBefore) << where;
          const float drawn = namesDrawn();
          // A step brings in a row of cards. Flat waves that a move takes across the list's edge are drawn again, and
          // so are the cards that came in at the step before, which show a flat wave until their waterfall is made.
          if (waterfalls && !place.overCards && wheel.steps == 1) {
            EXPECT_LE(drawn, allNames * 0.75f) << where << ": the cards that only move are not drawn again";
          }
          ExpectAsWhole(where.c_str());
        }
      }
      if (!waterfalls) continue;
      // Steps between two ticks that take a card under the pointer and past it: no frame showed it lit, and where it
      // only moved it is not drawn again. From the top, a card of the third row is lit under the pointer at three
      // half steps of four, and stays in sight.
      for (int i = 0; i < 20; ++i) {
        scene.Input().Wheel({panel.content.Centre(), {}, 1});
        user.Frame(8);
      }
      ASSERT_EQ(browser.Scroll(), 0);
      const ui::Rect passing = browser.CardRect(4);
      const ui::Point pointer{passing.Centre().x, passing.top - 20};
      user.MoveTo(pointer);
      (void)user.Screenshot();
      const int litBefore = browser.EntryAt(pointer);
      for (int step = 0; step < 4; ++step) scene.Input().Wheel({pointer, {}, -0.5f});
      user.Frame(8);
      const std::string where =
          "a card passing under the pointer at " + std::to_string(scale) + ", theme " + std::to_string(theme);
      ASSERT_TRUE(panel.content.Contains(browser.CardRect(4))) << where;
      ASSERT_NE(browser.EntryAt(pointer), browser.Visible()[4]) << where;
      ASSERT_NE(litBefore, browser.Visible()[4]) << where;
      (void)namesDrawn();
      EXPECT_EQ(std::ranges::count(lastDrawn, browser.Entries()[static_cast<std::size_t>(browser.Visible()[4])].name),
                0)
          << where;
      ExpectAsWhole(where.c_str());
    }
}

}  // namespace

namespace {

// Closing it puts back what its panels hid as the window kept it while it was open: no control of the page is drawn
// again, those across the panels' edges neither. What changed beneath them meanwhile (a knob the host turned beneath
// the list, one across its edge, a note's key and the displays that the note moves) is drawn, and the window is then
// what drawing all of it gives, in every theme, at 1 and at the largest scale the bench's screen takes.
TEST_F(Browser, ItsClosingPutsBackThePageAsKeptAndDrawsOnlyWhatChangedBeneath) {
  ui::Scene& scene = editor->GetScene();
  // A hundred folders make a column as tall as the window, over the keyboard at its foot.
  const std::string folder = Synth().UserPreferences().Stored().GetLibraryFolderPath(preference::kWavetables);
  for (int i = 0; i < 100; ++i) {
    const std::string name = folder + "/Folder " + std::to_string(100 + i).substr(1);
    std::filesystem::create_directories(platform::ToPath(name));
    ASSERT_TRUE(WriteWavetableWav(name + "/t.wav", std::vector<float>(2048, 0.5f)));
  }
  const auto textsDrawnClosing = [&](const std::string& step) {
    std::vector<std::string> drawn;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) { drawn.emplace_back(text.text); });
      user.PressKey(ui::Key::Escape);
      (void)user.Screenshot();
    }
    ExpectAsWhole(step.c_str());
    return drawn;
  };
  double turned = 0.2;
  for (const float scale : {1.0f, 1.56f})
    for (int theme = 0; theme < editor::kThemeCount; ++theme) {
      const std::string at = " (theme " + std::to_string(theme) + " at " + std::to_string(scale) + ")";
      editor::ChooseTheme(*editor->Context().Links().preferences, theme);
      scene.SetDrawScale(scale);
      // The editor is built again in the new look at its next poll of the preferences.
      user.Wait(1000);
      (void)user.Screenshot();
      WaveBrowser& browser = OpenFrom(0);
      // A few frames at rest, as the window draws them.
      const auto rest = [&] {
        for (int frame = 0; frame < 10; ++frame) (void)user.Screenshot();
      };
      user.Click(browser.CategoryRow(1).Centre());  // Favorites, none yet: the list shrinks
      rest();
      user.Click(browser.CategoryRow(0).Centre());  // All: it grows over more of the page
      Settle(browser);
      rest();
      const std::vector<std::string> drawn = textsDrawnClosing("closed" + at);
      ASSERT_FALSE(browser.IsOpen());
      EXPECT_TRUE(drawn.empty()) << drawn.size() << " texts drawn again" << at << ", the first \"" << drawn.front()
                                 << "\"";

      ASSERT_EQ(&OpenFrom(0), &browser);
      user.Click(browser.CategoryRow(0).Centre());
      Settle(browser);
      (void)user.Screenshot();
      const WaveBrowserPanel panel = browser.Panel();
      const editor::Knob *beneath = nullptr, *across = nullptr;
      for (const editor::Knob* knob : scene.Root().All<editor::Knob>()) {
        if (!knob->IsVisible() || knob->Param() == ui::kNoParam) continue;
        const ui::Rect area = knob->DrawArea();
        if (!beneath && panel.list.Inset(10).Contains(area)) beneath = knob;
        if (!across && area.Intersects(panel.list) && !panel.panel.Contains(area) && !area.Intersects(panel.categories))
          across = knob;
      }
      ASSERT_NE(beneath, nullptr) << at;
      ASSERT_NE(across, nullptr) << at;
      const MiniKeys& keys = *editor->Controls().keyboard.keys;
      int note = -1;
      for (const PianoKey& key : LayOutKeys(keys.Bounds(), keys.Range().first, keys.Range().end))
        if (note < 0 && panel.categories.Contains(key.rect)) note = key.note;
      ASSERT_GE(note, 0) << "a key beneath the column" << at;
      turned = 1 - turned;
      for (const editor::Knob* knob : {beneath, across}) {
        const auto id = static_cast<ParamId>(knob->Param());
        Set(id, GetParamInfo(id).FromNormalized(turned));
      }
      host.NoteOn(note, 110);
      PlayFrames(20);
      (void)user.Screenshot();
      const std::vector<std::string> changed = textsDrawnClosing("closed after changes beneath" + at);
      EXPECT_FALSE(changed.empty()) << at;
      host.NoteOff(note);
      PlayFrames(20);
      (void)user.Screenshot();
    }
}

}  // namespace

namespace {

// Shown for the first time, its panels are drawn over the window's picture as it stands: no control of the page beneath
// is drawn again, where it would be drawn whole behind the panels' edges and shadows. The window is then what drawing
// all of it gives, and so after its cards came and after it closed.
TEST_F(Browser, ItsOpeningDrawsItsPanelsOverThePageAsItStands) {
  for (const float scale : {1.0f, kMaxEditorScale}) {
    editor->GetScene().SetDrawScale(scale);
    editor::OscWaveDisplay& wave = Wave(0);
    WaveBrowser& browser = Find();
    std::vector<std::pair<std::string, ui::Rect>> page;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) { page.emplace_back(text.text, text.box); });
      editor->GetScene().InvalidateAll();
      (void)user.Screenshot();
    }
    ASSERT_GT(page.size(), 100u);
    int drawn = 0, pageDrawn = 0;
    {
      const ui::TextWatch watch([&](const ui::DrawnText& text) {
        ++drawn;
        pageDrawn += std::ranges::find(page, std::pair{std::string(text.text), text.box}) != page.end();
      });
      browser.Open(0, wave.Bounds());
      (void)user.Screenshot();
    }
    ASSERT_TRUE(browser.IsOpen());
    EXPECT_GT(drawn, 0) << scale;
    EXPECT_EQ(pageDrawn, 0) << scale << ": of " << drawn << " texts, the page's";
    ExpectAsWhole("opened");
    Settle(browser);
    ExpectAsWhole("its cards made");
    user.PressKey(ui::Key::Escape);
    ASSERT_FALSE(browser.IsOpen());
    ExpectAsWhole("closed");
  }
}

/// Draws the browser again, as it stands, inside its bounds, and counts the drawings that takes.
struct CountedDrawing : ui::Control {
  CountedDrawing(const ui::Rect& bounds, const WaveBrowser& browser) : ui::Control(bounds), browser(browser) {}
  void Draw(ui::Canvas& canvas) const override {
    std::vector<ui::Canvas::Drawn> drawn = canvas.TakeDrawn();
    const std::size_t before = drawn.size();
    canvas.GoOnFrom(std::move(drawn));
    browser.Draw(canvas);
    drawn = canvas.TakeDrawn();
    drawings = static_cast<int>(drawn.size() - before);
    canvas.GoOnFrom(std::move(drawn));
  }

  const WaveBrowser& browser;
  mutable int drawings = 0;
};

// A card is its outline, the ground of its wave and the wave, its name and its marks: its body, the list's own colour
// over the list's opaque ground, is not drawn again in parts around the wave. And a step of the wheel draws again, of
// the list's bar, where its thumb stood and stands, not the whole track.
TEST_F(Browser, ACardDrawsNoBodyOverTheListAndTheWheelMarksOnlyTheThumbOfTheBar) {
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());  // All: flat waves
  Settle(browser);
  const WaveBrowserPanel panel = browser.Panel();
  auto& counted = editor->GetScene().Popups().Add<CountedDrawing>(browser.CardRect(2), browser);
  (void)user.Screenshot();
  EXPECT_GT(counted.drawings, 0);
  // With the list's ground, outline and shadow where they meet the card: 22 drawings; with the card's body drawn in
  // parts around its wave, 45.
  EXPECT_LE(counted.drawings, 30);
  counted.Remove();

  ui::Scene& scene = editor->GetScene();
  const ui::Point cards{panel.content.left + 9, panel.content.Centre().y};
  user.MoveTo(cards);
  (void)user.Screenshot();
  ASSERT_EQ(browser.Scroll(), 0);
  scene.Input().Wheel({cards, {}, -1});
  ASSERT_GT(browser.Scroll(), 0);
  const ui::Rect trackEnd{panel.content.right + 4, panel.content.bottom - 40, panel.content.right + 14,
                          panel.content.bottom};
  ExpectSpared(trackEnd, "the end of the bar's track, which the thumb did not reach");
  ExpectAsWhole("a step down");
}

}  // namespace

namespace {

// A flat wave whose lobes above and below the middle cancel is drawn alike wherever the list's scroll puts its card:
// the cards that the wheel moves as they stand then match the ones drawn anew. The scroll adds up in the scene's
// units, so that each small step leaves the card a little off the last one's place within a pixel.
TEST_F(Browser, AFlatWaveLooksTheSameWhereverTheScrollPutsItsCard) {
  constexpr float kScale = 1.56f, kSmallStep = -0.08f;
  ui::Scene& scene = editor->GetScene();
  scene.SetDrawScale(kScale);
  for (int i = 0; i < 40; ++i) user.Frame(33);
  WaveBrowser& browser = OpenFrom(0);
  user.Click(browser.CategoryRow(0).Centre());  // All
  Settle(browser);
  const ui::Image first = user.Screenshot();
  user.desktop.pixelScale = ui::Viewport::Fit(scene.Bounds(), first.width, first.height).scale;
  int slot = -1;
  for (int s = 0; s < static_cast<int>(browser.Visible().size()); ++s)
    if (browser.Entries()[static_cast<std::size_t>(browser.Visible()[static_cast<std::size_t>(s)])].name == "Digital")
      slot = s;
  ASSERT_GE(slot, 0);
  const WaveBrowserPanel panel = browser.Panel();
  const auto card = [&](const ui::Image& image) {
    const ui::Rect pixels = browser.CardRect(slot).Scaled(user.desktop.pixelScale).RoundedOut();
    ui::Image part(static_cast<int>(pixels.Width()), static_cast<int>(pixels.Height()));
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        part.At(x, y) = image.At(x + static_cast<int>(pixels.left), y + static_cast<int>(pixels.top));
    return part;
  };
  // In the list's margin, so that no card is lit under the pointer.
  const ui::Point margin{panel.content.left - 9, panel.content.Centre().y};
  user.MoveTo(margin);
  std::optional<ui::Image> firstInView;
  for (int step = 0; step < 200 && browser.CardRect(slot).top > panel.content.top; ++step) {
    scene.Input().Wheel({margin, {}, step < 8 ? -1.0f : kSmallStep});
    user.Frame(8);
    if (!panel.content.Contains(browser.CardRect(slot))) continue;
    Settle(browser);  // its preview made
    scene.InvalidateAll();
    const ui::Image drawn = card(user.Screenshot());
    if (!firstInView) firstInView = drawn;
    ASSERT_EQ(drawn.pixels.size(), firstInView->pixels.size());
    EXPECT_LE(PixelsApart(drawn, *firstInView, 4), 16) << "at " << browser.CardRect(slot).top;
  }
  ASSERT_TRUE(firstInView);
}

}  // namespace
