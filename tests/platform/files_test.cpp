#include "platform/files.h"

#include <gtest/gtest.h>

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
  EXPECT_FALSE(ReadFile(path, 2));

  std::uint8_t tail[8];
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

}  // namespace
}  // namespace platform
