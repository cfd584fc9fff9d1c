/*
 * Checks how the list of folders and sampler files is filled, searched, starred and walked.
 * Listings and searches end later than the call that starts them, so the tests start one, pass the
 * list to Settle and then read its rows. Real files in a temporary folder stand behind the tests,
 * except for the one on drives, which starts at the root. Stars live in a text file that two lists
 * can share, and the last test reads it back through a second list.
 */
#include "editor/instruments/instrument_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/thread_time.h"

namespace {

using editor::InstrumentList;
using editor::InstrumentRow;

/// Polls until the listing or search has ended.
void Settle(InstrumentList& list) {
  // 2000 rounds with 2 ms between them wait at least 4 s; after that the check below fails instead
  // of the test hanging.
  for (int i = 0; i < 2000 && !list.Done(); ++i) {
    list.Poll();
    if (!list.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A failed ASSERT leaves just this helper; the calling test runs on with whatever rows there
  // are.
  ASSERT_TRUE(list.Done());
}

std::vector<std::string> Names(const InstrumentList& list) {
  std::vector<std::string> names;
  for (const InstrumentRow& row : list.Rows()) names.push_back(row.name);
  return names;
}

TEST(InstrumentList, AFolderListsItsFoldersThenTheSamplersFilesByteWise) {
  test::TempFolder folder;
  for (const char* name : {"Kick.WAV", "Piano.SFZ", "Readme.TXT", ".hidden.wav", "b.kvp", "pad.flac"})
    folder.Write(name, "x");
  for (const char* name : {"Zeta", "alpha", ".git"}) std::filesystem::create_directory(platform::ToPath(folder / name));
  InstrumentList list(folder.Path(), "");
  Settle(list);
  // Byte order puts capitals before small letters, so Zeta leads alpha and Piano.SFZ leads b.kvp.
  // The text file and the names with a leading dot are left out.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Zeta", "alpha", "Kick.WAV", "Piano.SFZ", "b.kvp", "pad.flac"}));
  const std::vector<InstrumentRow>& rows = list.Rows();
  EXPECT_EQ(rows[2].kind, InstrumentRow::kAudio);
  EXPECT_EQ(rows[3].kind, InstrumentRow::kInstrument);
  EXPECT_EQ(rows[4].kind, InstrumentRow::kPreset);
  EXPECT_EQ(platform::ToPath(list.PathOf(rows[3])), platform::ToPath(folder / "Piano.SFZ"));

  list.Open(rows[1]);
  Settle(list);
  EXPECT_EQ(platform::ToPath(list.CurrentFolder()), platform::ToPath(folder / "alpha"));
  list.GoUp();
  Settle(list);
  EXPECT_EQ(platform::ToPath(list.CurrentFolder()), platform::ToPath(folder.Path()));
}

TEST(InstrumentList, GoingUpFromTheRootShowsTheDrivesAndTheyLeadBack) {
  InstrumentList list("/", "");
  Settle(list);
  list.GoUp();
  // No Settle is needed here: GoUp has the drives in place when it returns.
  ASSERT_TRUE(list.CurrentFolder().empty());
  ASSERT_EQ(list.Rows().size(), platform::DriveRoots().size());
  EXPECT_TRUE(list.Rows()[0].isDrive);
  list.GoUp();  // nothing above the drives
  EXPECT_TRUE(list.CurrentFolder().empty());
  list.Open(list.Rows()[0]);
  EXPECT_EQ(list.CurrentFolder(), platform::DriveRoots().front());
}

TEST(InstrumentList, TenThousandFilesListWithoutHoldingUpTheCaller) {
  test::TempFolder folder;
  for (int i = 0; i < 10000; ++i) std::ofstream(platform::ToPath(folder / ("hit" + std::to_string(i) + ".wav")));
  // Taken before the constructor, so that starting the listing counts as well as the first Poll.
  const auto worked = test::ThreadTime();
  InstrumentList list(folder.Path(), "");
  list.Poll();
  // The caller's own work, which the listing would be if it ran here: the wall clock also counts the waits for a core.
  EXPECT_LT(test::ThreadTime() - worked, std::chrono::milliseconds(50));
  Settle(list);
  EXPECT_EQ(list.Rows().size(), 10000u);
}

TEST(InstrumentList, ASearchFindsNamesBelowTheFolderInAnyCaseAndStopsAtFiveHundred) {
  test::TempFolder folder;
  folder.Write("Strings/Violin Long.sfz", "x");
  folder.Write("Strings/violin.txt", "x");
  folder.Write(".cache/violin.wav", "x");
  folder.Write("Keys/Piano.sfz", "x");
  std::filesystem::create_directory(platform::ToPath(folder / "Violins"));
  InstrumentList list(folder.Path(), "");
  Settle(list);
  list.SetSearchText("  VIOLIN ");
  EXPECT_EQ(list.GetMode(), InstrumentList::Mode::Search);
  Settle(list);
  // Four names contain the word, but violin.txt is no sampler file and .cache is a hidden folder,
  // so two remain.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Violins", "Violin Long.sfz"}));
  EXPECT_EQ(list.Rows()[1].folderLabel, "Strings");
  EXPECT_FALSE(list.Truncated());
  list.SetSearchText("   ");  // spaces alone list the folder again
  EXPECT_EQ(list.GetMode(), InstrumentList::Mode::Folder);
  Settle(list);
  EXPECT_EQ(list.Rows().size(), 3u);

  // 20 more than the limit, written after the folder was listed: the search has to read the disk
  // anew.
  for (int i = 0; i < 520; ++i) folder.Write("Many/kick" + std::to_string(i) + ".wav", "");
  list.SetSearchText("kick");
  Settle(list);
  EXPECT_EQ(list.Rows().size(), 500u);
  EXPECT_TRUE(list.Truncated());
}

TEST(InstrumentList, StarsAreKeptInTheirFileAndTheViewShowsThoseThatExist) {
  test::TempFolder folder;
  const std::string piano = folder.Write("Piano.sfz", "x"), kick = folder.Write("Kick.wav", "x");
  const std::string file = folder / "Sampler Favorites.txt";
  {
    // The stream closes with this block, before the list reads the file. It holds a path without a
    // file, a Windows line end, trailing spaces and an empty line, and none of them may cost the
    // good entry its star.
    std::ofstream out(platform::ToPath(file));
    out << folder / "Gone.sfz"
        << "\r\n"
        << kick << "  \n\n";
  }
  InstrumentList list(folder.Path(), file);
  Settle(list);
  EXPECT_TRUE(list.IsFavourite(kick));
  EXPECT_TRUE(list.ToggleFavourite(piano));
  list.ToggleFavouritesView();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Kick.wav", "Piano.sfz"}));
  EXPECT_EQ(list.Rows()[0].folderLabel, platform::FromPath(platform::ToPath(folder.Path()).filename()));
  // True here too, although the star is taken away: the result does not tell whether the file now
  // has one.
  EXPECT_TRUE(list.ToggleFavourite(kick));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Piano.sfz"}));
  // Another window shares the file.
  InstrumentList other(folder.Path(), file);
  // Asked without Settle, since the stars do not wait for the folder's listing.
  EXPECT_TRUE(other.IsFavourite(piano));
  EXPECT_FALSE(other.IsFavourite(kick));
  list.ToggleFavouritesView();
  EXPECT_EQ(list.GetMode(), InstrumentList::Mode::Folder);
}

}  // namespace
