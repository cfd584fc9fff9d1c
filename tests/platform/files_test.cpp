/*
 * Checks writing, bounded and offset reads and the naming of temporaries, mostly against real
 * folders. Counting a folder's entries after a write, whether it worked or not, shows that no
 * temporary was left in it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include "platform/processes.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

int EntriesIn(const test::TempFolder& folder) {
  return std::distance(std::filesystem::directory_iterator(ToPath(folder.Path())), {});
}

TEST(Files, AreReplacedWholeAndReadWithinALimit) {
  const test::TempFolder folder;
  const std::string path = folder.Write("klänge.txt", "an old and longer text");
  ASSERT_TRUE(WriteFileSafely(path, AsBytes("new")));
  EXPECT_EQ(AsText(*ReadFile(path)), "new");
  EXPECT_EQ(EntriesIn(folder), 1);
  // Three bytes against a limit of 2: the read fails rather than cutting the text short.
  EXPECT_FALSE(ReadFile(path, 2));

  std::uint8_t tail[8];
  // From offset 1 only two of the three bytes are left, so the buffer of 8 is part filled.
  EXPECT_EQ(InputFile::Open(path)->ReadAt(1, tail), 2u);
}

TEST(Files, ReportFailuresAndLeaveNothingBehind) {
  const test::TempFolder folder;
  folder.Write("taken/file", "");
  EXPECT_FALSE(WriteFileSafely(folder / "taken", AsBytes("x")));
  EXPECT_FALSE(WriteFileSafely(folder / "missing/file", AsBytes("x")));
  EXPECT_EQ(EntriesIn(folder), 1);
  EXPECT_FALSE(ReadFile(folder / "taken"));
  EXPECT_NE(ReadFile(folder / "missing").GetError().message.find("missing"), std::string::npos);
}

TEST(Files, KnowTheWriterOfTheirOwnTemporariesOnly) {
  const struct {
    const char* name;
    // With two numbers before .tmp the first is the owner, with one that one; -3 does not count as
    // a number, which leaves 4.
    std::optional<std::uint32_t> owner;
  } cases[] = {{"Bass.kvp.4711.4712.tmp", 4711},
               {"Folder/Bass.kvp.88.tmp", 88},
               {"settings.ini.1.2.tmp", 1},
               {"notes.tmp", {}},
               {".12.34.tmp", {}},
               {"Folder/.5.tmp", {}},
               {"a.-3.4.tmp", 4},
               {"a.12x.tmp", {}},
               {"a.0.tmp", {}},
               {"a.5.tmp.bak", {}}};
  for (const auto& c : cases) EXPECT_EQ(TemporaryFileOwner(c.name), c.owner) << c.name;

  const std::string own = TemporaryPathFor("/any/Bass.kvp");
  EXPECT_TRUE(own.starts_with("/any/Bass.kvp."));
  EXPECT_EQ(TemporaryFileOwner(own), CurrentProcessId());
}

}  // namespace
}  // namespace platform
