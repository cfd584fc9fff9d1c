/*
 * Runs WavetableLibrary and WavetableList against table files written into a temporary folder.
 * Most tests write their files first and then build the library, so the indices from 80 upwards
 * are already given out. Tables come back through Find, which may give nothing until the loader
 * has worked, or through Load and LoadUnlessBusy, whose result is used at once. After a file
 * changes on disk, RebuildEntries makes the library look at the folder again.
 */
#include "files/library/wavetable_library.h"

#include "files/wavetables/wavetable_file.h"
#include "model/wavetable/builtin_wavetables.h"
#include "support/library_fixture.h"

namespace {

using namespace std::chrono_literals;

class WavetableLibraryTest : public test::LibraryFixture {
 protected:
  std::string PathOf(const std::string& key) const { return library / ("Wavetables/" + key); }

  /// Tables are told apart by their number of frames.
  void Add(const std::string& key, int frames) const {
    // A key may name nested folders, as "Deep/er/Saw.wav" does, so its parent folder has to be
    // there before the write.
    EnsureFolder(platform::FromPath(platform::ToPath(PathOf(key)).parent_path()));
    // A failed assertion in this helper ends only the helper; the calling test carries on.
    ASSERT_TRUE(WriteWavetableWav(PathOf(key), std::vector<float>(frames * kWaveFrameSize, 0.5f)));
  }

  /// The loader finds what was asked for on its tick: it arrives after a tick and the read of its file, which a busy
  /// machine may make many times longer.
  static WavetableRef Await(WavetableLibrary& tables, int index) {
    const auto deadline = WavetableLibrary::Clock::now() + 20 * WavetableLibrary::kRestingTick;
    while (!tables.Find(index) && WavetableLibrary::Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // Once the deadline has passed this is whatever Find has by then, which may still be null.
    return tables.Find(index);
  }
};

TEST_F(WavetableLibraryTest, ATableIsLoadedWhenItIsFirstWanted) {
  Add("Saw.wav", 3);
  WavetableLibrary tables;
  // Even a built-in table is not there on the first call; asking is what makes the loader fetch
  // it.
  EXPECT_FALSE(tables.Find(kGenesisWave));
  EXPECT_EQ(Await(tables, kGenesisWave), BuiltinWavetable(kGenesisWave));
  EXPECT_FALSE(tables.Find(80));
  EXPECT_EQ(Await(tables, 80)->FrameCount(), 3);
  // Index 79 is just below the first file and 81 just past the only one. An index with no table
  // behind it ends at built-in table 0 instead of staying null.
  for (const int empty : {-1, kEditorLiveWave, 79, 81, 5000}) EXPECT_EQ(Await(tables, empty), BuiltinWavetable(0));
}

TEST_F(WavetableLibraryTest, ReadingUnlessBusyReadsAFreeLibraryAtOnce) {
  Add("Saw.wav", 3);
  WavetableLibrary tables;
  ASSERT_EQ(tables.Count(), kFirstFileWave + 1);
  EXPECT_EQ(tables.LoadUnlessBusy(80)->FrameCount(), 3);
  EXPECT_EQ(tables.LoadUnlessBusy(kGenesisWave), BuiltinWavetable(kGenesisWave));
  // Four bytes are no complete WAV, so the entry stays listed but its table cannot be read.
  ASSERT_TRUE(platform::WriteFileSafely(PathOf("Saw.wav"), AsBytes("RIFF")));
  tables.RebuildEntries();
  EXPECT_FALSE(tables.LoadUnlessBusy(80)) << "a broken file is left to the loader and its chances";
  EXPECT_EQ(Await(tables, 80), BuiltinWavetable(0));
}

TEST_F(WavetableLibraryTest, KeysFindAFileEvenInAnotherFolder) {
  for (const char* key : {"Basic/Saw.wav", "Deep/er/Saw.wav", "zed.v2.wt", "notes.txt"}) Add(key, 1);
  WavetableLibrary tables;
  EXPECT_EQ(tables.Count(), 83);
  EXPECT_EQ(tables.NameAt(kGenesisWave), "Genesis");
  // Only the last extension is cut off: "zed.v2.wt" keeps its ".v2". The text file gets no index,
  // so three files on top of 80 make 83.
  EXPECT_EQ(tables.NameAt(82), "zed.v2");
  EXPECT_EQ(tables.EntryAt(81)->Folder(), "Deep/er");
  EXPECT_EQ(tables.KeyAt(80), "Basic/Saw.wav");
  EXPECT_EQ(tables.KeyAt(kSawWave), "");
  EXPECT_EQ(tables.FindByKey("Deep/er/Saw.wav"), 81);
  // There is no "Old" folder, so the search falls back to the bare file name. Both 80 and 81 are
  // called Saw.wav, and the lower index wins. ContainsKey has no such fallback.
  EXPECT_EQ(tables.FindByKey("Old/Saw.wav"), 80);
  EXPECT_FALSE(tables.ContainsKey("Old/Saw.wav"));
  EXPECT_EQ(tables.FindByKey(""), -1);
}

TEST_F(WavetableLibraryTest, KeysOfNonAsciiNamesFindTheirFilesAndUnknownOnesFindNothing) {
  // The names are spelled as UTF-8 bytes. A hex escape takes in every hex digit that follows, so a
  // letter from a to f straight after one would need a split literal.
  Add("B\xC3\xA4sse/S\xC3\xA4gezahn \xE6\xB3\xA2.wav", 2);
  WavetableLibrary tables;
  const std::string key = "B\xC3\xA4sse/S\xC3\xA4gezahn \xE6\xB3\xA2.wav";
  EXPECT_EQ(tables.KeyAt(kFirstFileWave), key);
  EXPECT_EQ(tables.NameAt(kFirstFileWave), "S\xC3\xA4gezahn \xE6\xB3\xA2");
  EXPECT_TRUE(tables.ContainsKey(key));
  EXPECT_EQ(tables.FindByKey("Alt/S\xC3\xA4gezahn \xE6\xB3\xA2.wav"), kFirstFileWave);
  EXPECT_EQ(Await(tables, tables.FindByKey(key))->FrameCount(), 2);
  // A plain "a" does not stand in for the accented letter, and a key that ends in a slash has an
  // empty file name, which must match no file.
  for (const char* unknown : {"B\xC3\xA4sse/Sagezahn.wav", "Nope.wav", "B\xC3\xA4sse/", "/"})
    EXPECT_EQ(tables.FindByKey(unknown), -1) << unknown;
}

TEST_F(WavetableLibraryTest, ARescanMovesNoEntryAndSilencesNoLoadedTable) {
  Add("b.wav", 2);
  Add("c.wav", 3);
  WavetableLibrary tables;
  tables.Load(80);
  tables.Load(81);
  // With nothing changed on disk a rescan reports no change.
  EXPECT_FALSE(tables.RebuildEntries());

  // One new file, one rewritten and one removed. a.wav sorts before the others but gets the next
  // free index, 82, so that 80 and 81 keep their meaning.
  Add("a.wav", 4);
  Add("c.wav", 5);
  platform::RemoveFile(PathOf("b.wav"));
  EXPECT_TRUE(tables.RebuildEntries());
  EXPECT_TRUE(tables.EntryAt(80)->missingFile);
  EXPECT_FALSE(tables.ContainsKey("b.wav"));
  // The file is gone, so these two frames can only come from the table loaded earlier.
  EXPECT_EQ(tables.Load(80)->FrameCount(), 2);
  EXPECT_EQ(tables.Load(81)->FrameCount(), 5);
  EXPECT_EQ(tables.Load(82)->FrameCount(), 4);
}

TEST(WavetableList, FilesBeyondTheLastIndexAreCountedAsLeftOutAndLostOnesKeepTheirIndex) {
  const auto files = [](int from, int to) {
    std::vector<platform::ListedFile> listed;
    for (int i = from; i < to; ++i) {
      // Counting from 100000 keeps the numbers at six digits, so the order by name is also the
      // order by number.
      const std::string name = "t" + std::to_string(100000 + i) + ".wav";
      listed.push_back({"/w/" + name, name, 1, 1});
    }
    return listed;
  };
  const int room = kMaxLibraryWaves - kFirstFileWave;
  WavetableList list;
  list.Update(files(0, room + 3));
  EXPECT_EQ(list.Count(), kMaxLibraryWaves);
  EXPECT_EQ(list.LeftOut(), 3);
  // The last indexed file, number room - 1, is now lost along with the three that never had an
  // index.
  list.Update(files(0, room - 1));
  EXPECT_EQ(list.LeftOut(), 0);
  EXPECT_TRUE(list.At(kMaxLibraryWaves - 1)->missingFile);
  // File room - 1 returns to its old index. Files 0 and 1 are lost but still hold theirs, so the
  // new file, number room, finds no place.
  list.Update(files(2, room + 1));
  EXPECT_EQ(list.LeftOut(), 1) << "the lost files hold their indices for the sounds that use them";
}

TEST_F(WavetableLibraryTest, ABrokenFilePlaysTheSineUntilItIsMended) {
  Add("a.wav", 2);
  ASSERT_TRUE(platform::WriteFileSafely(PathOf("a.wav"), AsBytes("RIFF")));
  WavetableLibrary tables;
  EXPECT_EQ(tables.Load(80), BuiltinWavetable(0));
  // A file that failed to load does not count as present, although its entry keeps index 80.
  EXPECT_FALSE(tables.ContainsKey("a.wav"));
  Add("a.wav", 2);
  tables.RebuildEntries();
  EXPECT_EQ(tables.Load(80)->FrameCount(), 2);
}

TEST_F(WavetableLibraryTest, OnlyTablesOutOfUseAreEvicted) {
  constexpr int kFiles = 24;
  for (int file = 0; file < kFiles; ++file) Add(std::to_string(file) + ".wav", 1);
  WavetableLibrary tables;
  // Weak references watch the tables without keeping them alive, so only the library's own hold
  // counts.
  std::vector<std::weak_ptr<const Wavetable>> loaded;
  for (int file = 0; file < kFiles; ++file) loaded.push_back(tables.Load(80 + file));

  auto now = WavetableLibrary::Clock::now();
  // Asks for the last `inUse` tables before each of five sweeps, then counts the tables still
  // alive. The time is passed in and moves on an hour a sweep, across both calls, so nothing has
  // to wait.
  const auto survivors = [&](int inUse) {
    for (int sweep = 0; sweep < 5; ++sweep) {
      for (int file = kFiles - inUse; file < kFiles; ++file) EXPECT_TRUE(tables.Find(80 + file));
      tables.EvictUnused(now += 1h);
    }
    return std::ranges::count_if(loaded, [](const auto& table) { return !table.expired(); });
  };
  // Tables in use all stay, however many there are; the other four go.
  EXPECT_EQ(survivors(20), 20);
  EXPECT_EQ(survivors(1), WavetableLibrary::kKeptFileTables);
  // Table 80 was among those evicted, so this reads its file again.
  EXPECT_NE(tables.Load(80), BuiltinWavetable(0));
}

}  // namespace
