/*
 * One list mixes local, remote, malformed and relative entries; exactly the well-formed local ones
 * must come back, decoded and in order, including a path that FileUri itself encoded.
 */
#include "platform/file_uri.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FileUri, ReadsOnlyWellFormedLocalFiles) {
  const std::string awkward = "/tmp/für 100%\r\n#.wav";
  const std::string list =
      "# comment\r\nfile:///a%20b.wav\r\nfile://box/c.wav\nfile:/d\nhttp://site/e.wav\n"
      "file:///f%0\nfile:///g%00h\nfile:relative\n" +
      FileUri(awkward);
  EXPECT_EQ(PathsFromUriList(list), (std::vector<std::string>{"/a b.wav", "/c.wav", "/d", awkward}));
}

}  // namespace
}  // namespace platform
