#include "files/library/file_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

FileListing::Results Await(FileListing& listing) {
  FileListing::Results results;
  for (int waited = 0; waited < 10000 && !results.done; ++waited)
    if (!listing.Take(results)) std::this_thread::sleep_for(1ms);
  return results;
}

std::set<std::string> Names(const FileListing::Results& results) {
  std::set<std::string> names;
  for (const ListedEntry& entry : results.entries) names.insert(entry.name);
  return names;
}

// A whole disk always holds entries that cannot be read or that go while the search runs; each ends only the listing
// of its own folder. Here whichever of two folders is reached first removes the other before it is entered.
TEST(FileSearch, GoesOnPastAFolderThatCannotBeRead) {
  const test::TempFolder root;
  root.Write("first/hit.one", "");
  root.Write("second/hit.two", "");
  root.Write(".hidden/hit.wav", "");
  root.Write("deep/er/hit.wav", "");
  for (int i = 0; i < 200; ++i) root.Write("hit" + std::to_string(i) + ".wav", "");
  // Windows makes links only for some users; where it refuses, the rest still holds.
  std::error_code noLink;
  fs::create_directory_symlink("..", platform::ToPath(root / "deep/er/up"), noLink);
  const auto kindOf = [&root](std::string_view extension) {
    std::error_code error;
    if (extension == ".one") fs::remove_all(platform::ToPath(root / "second"), error);
    if (extension == ".two") fs::remove_all(platform::ToPath(root / "first"), error);
    return extension == ".wav" || extension == ".one" || extension == ".two" ? 0 : -1;
  };
  FileListing listing(kindOf);
  listing.Search(root.Path(), "HIT");
  const FileListing::Results results = Await(listing);
  ASSERT_TRUE(results.done);
  const std::set<std::string> names = Names(results);
  EXPECT_EQ(names.size(), 202u) << "every file in the top folder, one below, one of the two removed folders' files";
  EXPECT_EQ(names.count("hit.one") + names.count("hit.two"), 1u);
  EXPECT_TRUE(names.count("hit.wav"));
  EXPECT_EQ(results.entries.size(), 202u) << "hidden folders are not entered and a link back up is not followed";
}

}  // namespace
