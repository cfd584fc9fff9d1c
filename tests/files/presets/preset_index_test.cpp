/*
 * Scans temporary preset folders with PresetIndex and checks its list, its order, searching,
 * favourites and styles, and the index file that spares the next instance from reading unchanged
 * headers. ScanNow has its result ready when it returns, while Rescan works in the background and
 * Scanning tells whether it is still at it. Instances on the same two folders share favourites,
 * styles and cached headers through the data folder. The last two tests are about the load a scan
 * puts on its caller.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <numeric>

#include "files/presets/preset_file.h"
#include "files/presets/preset_index.h"
#include "files/presets/preset_index_file.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/thread_priority.h"
#include "support/thread_time.h"

namespace {

// The two path strings are built from `root`, so `root` has to stay declared before them.
struct Library {
  test::TempFolder root;
  std::string presets = root / "Presets", data = root / "Data";

  std::string Add(std::string_view relative, const PresetMeta& meta = {}) const {
    // The state is only filler: these tests look at names and headers.
    const Bytes chunk(64, 1);
    return root.Write("Presets/" + std::string(relative), AsText(*SealPreset(chunk, meta)));
  }
};

std::vector<std::string> Names(const std::vector<PresetEntry>& entries) {
  std::vector<std::string> names;
  for (const PresetEntry& entry : entries) names.push_back(entry.name + " (" + entry.bank + ")");
  return names;
}

// The folder listed by name alone comes in the index's order, also where banks or names differ only in letter case.
TEST(PresetIndex, TheFolderListedByNameComesInTheIndexsOrder) {
  const Library library;
  for (const char* relative : {"b/Zeta.kvxp", "a/beta.kvxp", "a/deeper/Alpha.KVXP", "root.kvxp", "B/zeta.kvxp",
                               "a/zz/Beta.kvxp", "a/deeper/beta.kvxp", "A/zz/alpha.kvxp", "a/skipped.kvxp.bak"})
    library.Add(relative);
  PresetIndex index(library.presets, library.data);
  // The index fills its list by a scan, while ListPresetFolder needs no index at all; both have to
  // agree on bank, name and path.
  index.ScanNow();
  std::vector<std::string> indexed, listed;
  for (const PresetEntry& entry : index.Entries()) indexed.push_back(entry.bank + "/" + entry.name + " " + entry.path);
  for (const ListedPreset& preset : ListPresetFolder(library.presets))
    listed.push_back(preset.bank + "/" + preset.name + " " + preset.path);
#ifdef _WIN32
  EXPECT_EQ(listed.size(), 7u);  // names there ignore letter case: B/zeta.kvxp is b/Zeta.kvxp
#else
  // Nine files are written, and the one ending in ".bak" is no preset. The ending in capitals
  // counts.
  EXPECT_EQ(listed.size(), 8u);
#endif
  EXPECT_EQ(listed, indexed);
}

TEST(PresetIndex, ListsByBankAndNameWithTheirHeaders) {
  const Library library;
  library.Add("b/Zeta.kvxp");
  library.Add("a/beta.kvxp");
  library.Add("a/deeper/Alpha.KVXP", {.author = "Ada", .category = "Pad"});
  library.Add("root.kvxp");
  library.Add("a/skipped.kvxp.bak");
  // The tag is followed by a metadata length far beyond the end of the file, so the header cannot
  // be read. The preset is still listed, but marked as not readable.
  library.root.Write("Presets/a/broken.kvxp", "KVXE1\xff\xff\xff\xff");
  PresetIndex index(library.presets, library.data);
  index.ScanNow();
  // A nested folder belongs to the bank of its topmost folder, so "a/deeper/Alpha.KVXP" is in bank
  // "a". A preset directly in the presets folder goes to "User".
  EXPECT_EQ(Names(index.Entries()),
            (std::vector<std::string>{"Alpha (a)", "beta (a)", "broken (a)", "Zeta (b)", "root (User)"}));
  const std::vector<PresetEntry> entries = index.Entries();
  EXPECT_EQ(entries[0].meta.author, "Ada");
  EXPECT_EQ(entries[0].relativePath, "a/deeper/Alpha.KVXP");
  EXPECT_FALSE(entries[2].readable);
  EXPECT_EQ(index.Banks(), (std::vector<std::string>{"a", "b", "User"}));
}

TEST(PresetIndex, TheListHasOneOrderWhateverOrderThePresetsComeIn) {
  // Banks and names that differ only in case, and one name in two folders of its bank; listed in their order.
  const std::vector<std::array<const char*, 3>> listed = {
      {"Leads", "x", "/p/Leads/x.kvxp"},       {"Pads", "Zeta", "/p/Pads/Zeta.kvxp"},
      {"pads", "Alpha", "/p/pads/Alpha.kvxp"}, {"pads", "Alpha", "/p/pads/old/Alpha.kvxp"},
      {"pads", "alpha", "/p/pads/alpha.kvxp"}, {"pads", "beta", "/p/pads/beta.kvxp"}};
  std::vector<PresetEntry> expected;
  for (const auto& [bank, name, path] : listed) expected.push_back({.name = name, .path = path, .bank = bank});
  std::vector<size_t> order(expected.size());
  std::iota(order.begin(), order.end(), 0);
  // Goes through all 720 orders of the six entries, starting from the sorted one and ending when
  // the permutation wraps round to it. If PresetListLess left two of them tied, the order they
  // came in could show through, as this sort is not stable.
  do {
    std::vector<PresetEntry> entries;
    for (const size_t i : order) entries.push_back(expected[i]);
    std::ranges::sort(entries, PresetListLess);
    ASSERT_EQ(Names(entries), Names(expected));
    // Two entries both read "Alpha (pads)", and only their paths show which came first.
    for (size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i].path, expected[i].path) << i;
  } while (std::ranges::next_permutation(order).found);
}

TEST(PresetIndex, SearchesByBankCategoryWordsAndFavourites) {
  const Library library;
  const std::string warm = library.Add("Pads/Warm Glow.kvxp", {.author = "Ada", .category = "Pad", .tags = "Ambient"});
  library.Add("Pads/Cold.kvxp", {.category = "pad", .desc = "glassy and bright"});
  library.Add("Bass/Sub.kvxp", {.category = "Bass", .tags = "dark, ambient"});
  PresetIndex index(library.presets, library.data);
  index.ScanNow();
  // An added style appears among the categories although no preset uses it.
  ASSERT_TRUE(index.AddStyle("Cinematic"));
  ASSERT_TRUE(index.SetFavourite(warm, true));
  // A category also matches a tag, which is how "ambient" finds two presets of other categories.
  // Each word of a text must be found, but in whichever field: "ada glow" takes one word from the
  // author and one from the name, while "ada cold" fails because Cold has no author. Part of a
  // word is enough, as "bri" for "bright".
  const struct {
    PresetQuery query;
    std::vector<std::string> expected;
  } cases[] = {
      {{.bank = "Pads"}, {"Cold (Pads)", "Warm Glow (Pads)"}},
      {{.category = "PAD"}, {"Cold (Pads)", "Warm Glow (Pads)"}},
      {{.category = "ambient"}, {"Sub (Bass)", "Warm Glow (Pads)"}},
      {{.text = "GLASSY bri"}, {"Cold (Pads)"}},
      {{.text = "ada glow"}, {"Warm Glow (Pads)"}},
      {{.text = "ada cold"}, {}},
      {{.favouritesOnly = true}, {"Warm Glow (Pads)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(index.Search(c.query)), c.expected) << c.query.text;
  // "Pad" and "pad" are one category; it is shown in the spelling of Cold, which is listed before
  // Warm Glow.
  EXPECT_EQ(index.Categories(), (std::vector<std::string>{"Bass", "Cinematic", "pad"}));

  // Favourites and styles are there for the next instance.
  PresetIndex later(library.presets, library.data);
  later.ScanNow();
  EXPECT_TRUE(later.IsFavourite(warm));
  EXPECT_EQ(later.Styles(), std::vector<std::string>{"Cinematic"});
  // Styles are removed without regard to letter case.
  ASSERT_TRUE(later.RemoveStyle("cinematic"));
  // A new instance knows the styles without a scan, so this shows that the removal was written to
  // disk.
  EXPECT_TRUE(PresetIndex(library.presets, library.data).Styles().empty());
}

TEST(PresetIndex, AFavouritesFileThatCannotBeReadIsNotWrittenOver) {
  const Library library;
  const std::string preset = library.Add("One.kvxp");
  // A folder in the place of the favourites file exists but cannot be read as a file.
  std::filesystem::create_directories(platform::ToPath(library.data + "/favorites.cfg"));
  PresetIndex index(library.presets, library.data);
  index.ScanNow();
  EXPECT_FALSE(index.SetFavourite(preset, true));
  // The refused change must not linger in memory either, or the index would show a favourite that
  // is not stored.
  EXPECT_FALSE(index.IsFavourite(preset));
  EXPECT_FALSE(index.SetFavourite(library.root / "Elsewhere/Two.kvxp", true));
}

TEST(PresetIndex, NamesCannotLeaveThePresetsFolder) {
  const Library library;
  const PresetIndex index(library.presets, library.data);
  const std::filesystem::path folder = platform::ToPath(library.presets);
  // Parent steps, separators of both kinds, an absolute path, a drive and a reserved device name,
  // each tried as bank or name.
  for (const auto& [bank, name] : std::vector<std::pair<std::string, std::string>>{
           {"..", "x"}, {"../..", "../../etc/passwd"}, {"a/b", "c\\d"}, {"", ".."}, {"User", "/abs"}, {"C:", "CON"}}) {
    const std::filesystem::path path = platform::ToPath(index.PathFor(bank, name));
    EXPECT_EQ(path.extension(), ".kvxp") << bank << " " << name;
    const std::filesystem::path parent = path.parent_path();
    // A preset lies directly in the presets folder or one level down, in its bank's folder.
    EXPECT_TRUE(parent == folder || parent.parent_path() == folder) << platform::FromPath(path);
    // A path that is already in normal form has no "." or ".." steps left in it.
    EXPECT_EQ(path.lexically_normal(), path) << platform::FromPath(path);
  }
  EXPECT_EQ(platform::ToPath(index.PathFor("", "")), folder / "New Preset.kvxp");
}

TEST(PresetIndex, ASecondScanReadsOnlyWhatChanged) {
  const Library library;
  const std::string changed = library.Add("A.kvxp", {.author = "old"});
  library.Add("B.kvxp", {.author = "kept"});
  {
    // This instance lives only inside the block; what the later one knows must come from the index
    // file.
    PresetIndex index(library.presets, library.data);
    index.ScanNow();
  }
  // The cache holds B's header: a header that it remembers wins over what the file now says only while the file's
  // size and time are the same, which a real change alters.
  Result<Bytes> file = platform::ReadFile(library.data + "/preset_index.dat");
  ASSERT_TRUE(file);
  // The cached headers belong to one presets folder, and asked for another the same bytes give
  // nothing.
  EXPECT_TRUE(ReadPresetIndexFile(*file, library.root / "Other").empty());
  std::vector<IndexedPreset> cached = ReadPresetIndexFile(*file, library.presets);
  ASSERT_EQ(cached.size(), 2u);
  // No preset says this, so seeing it later proves that B's header came from the cache and not
  // from its file.
  cached[1].meta.author = "from the cache";
  ASSERT_TRUE(
      platform::WriteFileSafely(library.data + "/preset_index.dat", WritePresetIndexFile(library.presets, cached)));
  // The longer author makes the file larger, so the change shows even if both writes got the same
  // time stamp.
  library.Add("A.kvxp", {.author = "new and longer"});
  library.Add("C.kvxp");

  PresetIndex index(library.presets, library.data);
  index.ScanNow();
  std::vector<std::string> authors;
  for (const PresetEntry& entry : index.Entries()) authors.push_back(entry.meta.author);
  EXPECT_EQ(authors, (std::vector<std::string>{"new and longer", "from the cache", ""}));
  EXPECT_TRUE(platform::RemoveFile(changed));
  // Refreshing the path of a removed preset takes its entry out without another scan: three become
  // two.
  index.Refresh(changed);
  EXPECT_EQ(index.Entries().size(), 2u);
}

TEST(PresetIndex, WorldStylesAreKnownByTheirExactNames) {
  for (const std::string_view style : {"Africa", "Celtic Folk", "Middle East"}) EXPECT_TRUE(IsWorldStyle(style));
  // Different case, part of a name, a style that is none of these and an empty text are all
  // refused.
  for (const std::string_view style : {"africa", "Celtic", "Lead", ""}) EXPECT_FALSE(IsWorldStyle(style));
}

TEST(PresetIndex, IndexFieldsSurviveEveryEscape) {
  // Tabs part the fields and line ends part the records, so both have to be escaped inside a
  // field, as does the backslash itself. The text that ends in a backslash checks that it does not
  // swallow the separator after it.
  const IndexedPreset odd = {"a\\b/\tc.kvxp",
                             12,
                             -5,
                             false,
                             {.author = "line\nbreak\r", .desc = "back\\slash\\", .further = {{"k\t", "v\\n"}}}};
  EXPECT_EQ(ReadPresetIndexFile(WritePresetIndexFile("f\t", {odd}), "f\t"), std::vector{odd});
  // A backslash with nothing after it is kept.
  EXPECT_EQ(UnescapeIndexField("end\\"), "end\\");
  // An unknown escape loses only its backslash: \q becomes q, while \t becomes a tab.
  EXPECT_EQ(UnescapeIndexField("\\q\\t"), "q\t");
  // A record with too few fields is dropped, not filled up.
  EXPECT_TRUE(ReadPresetIndexFile(AsBytes("KVXINDEX1\tf\nonly\tthree\tfields\n"), "f").empty());
}

// The browser asks for a scan as it opens: on a machine of few cores the scan must leave them to the window's frame.
TEST(PresetIndex, ItsScanGivesWayToTheThreadThatAskedForIt) {
  const Library library;
  for (int i = 0; i < 300; ++i) library.Add("Bank/P" + std::to_string(i) + ".kvxp");
  PresetIndex index(library.presets, library.data);
  // Counted before the scan starts, so that threads already below the caller are not taken for the
  // scan's.
  const int before = test::ThreadsBelowTheCaller();
  index.Rescan();
  EXPECT_TRUE(test::MoreThreadsBelowTheCaller(
      before, [&] { return index.Scanning(); }, std::chrono::seconds(10)));
  // The background scan may still be running or just done; after ScanNow the list is complete
  // either way.
  index.ScanNow();
  EXPECT_EQ(index.Entries().size(), 300u);
}

TEST(PresetIndex, FiveThousandPresetsAreListedWithoutHoldingUpTheCaller) {
  const Library library;
  for (int i = 0; i < 5000; ++i)
    library.Add("Bank" + std::to_string(i % 10) + "/P" + std::to_string(i) + ".kvxp", {.category = "Lead"});
  PresetIndex index(library.presets, library.data);
  const auto start = std::chrono::steady_clock::now();
  const auto worked = test::ThreadTime();
  index.Rescan();
  // The caller's own work, which the scan would be if it ran here: the wall clock also counts the waits for a core.
  EXPECT_LT(test::ThreadTime() - worked, std::chrono::milliseconds(20));
  // While it scans, what the caller reads is whole: nothing, or the complete list.
  while (index.Scanning()) {
    // Taken once a round, as a second call could already see the finished list.
    const std::size_t seen = index.Entries().size();
    ASSERT_TRUE(seen == 0 || seen == 5000) << seen;
  }
  index.ScanNow();
  EXPECT_EQ(index.Entries().size(), 5000u);
  // Covers the background scan together with the ScanNow after it.
  const auto scanned = std::chrono::steady_clock::now() - start;
  EXPECT_LT(scanned, std::chrono::seconds(10));
  // The next instance takes the headers from the index file.
  const auto again = std::chrono::steady_clock::now();
  PresetIndex later(library.presets, library.data);
  later.ScanNow();
  // Headers from the index file must give the very entries that reading 5000 presets gave.
  EXPECT_EQ(later.Entries(), index.Entries());
  const auto milliseconds = [](auto duration) {
    // The count's type differs between platforms, and the format below needs a long long.
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
  };
  // The times are printed for a person to read; no limit is set on the second scan.
  std::printf("5000 presets: first scan %lld ms, with the index %lld ms\n", milliseconds(scanned),
              milliseconds(std::chrono::steady_clock::now() - again));
}

}  // namespace
