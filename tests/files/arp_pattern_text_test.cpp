/*
 * Checks the text form of arp patterns, from a single step line up to a whole file. Steps are
 * formatted and parsed in memory, while whole patterns also pass through files in a temporary
 * folder. Refusals are checked by their message as well as by the failure.
 */
#include "files/presets/arp_pattern_text.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

TEST(ArpPatternText, ALineEndsAfterItsLastGroupInUse) {
  // A full line has 16 numbers in groups of 5, 3, 5 and 3. A gate of 50 lies in the second group,
  // so 8 numbers are written; a delay is the 16th and brings the defaults before it along.
  EXPECT_EQ(FormatArpStep({.note = 3, .level = 0.25f}), "1 3 0.25 0 1");
  EXPECT_EQ(FormatArpStep({.gate = 50}), "1 0 1 0 1 0 50 100");
  EXPECT_EQ(FormatArpStep({.mod = {0.5f}}), "1 0 1 0 1 0 100 100 0 0.5 0 0 0");
  EXPECT_EQ(FormatArpStep({.delay = -7}), "1 0 1 0 1 0 100 100 0 0 0 0 0 0 0 -7");
}

TEST(ArpPatternText, ALineIsReadLenientlyAndLimited) {
  // The comma is a decimal point, 2 reads as true, 9 and 30 come down to 8 and 24, and the gate of
  // 5 goes up to 10.
  EXPECT_EQ(ParseArpStep("1 3 0,5 2 9 30 5"), (ArpStep{true, 3, 0.5f, true, 8, 24, 10}));
  // The 25 gives 0, not a nearest limit, and nan ends the reading, so the ones after it are
  // dropped.
  EXPECT_EQ(ParseArpStep("0 0 1e99 0 1 0 100 100 25 0.5 nan 1 1 1"), (ArpStep{.on = false, .mod = {0.5f}}));
  EXPECT_FALSE(ParseArpStep("1 3 0.5 0"));
  EXPECT_FALSE(ParseArpStep("1 3 inf 0 1"));
}

TEST(ArpPatternText, ASavedPatternComesBackTheSame) {
  ArpPattern pattern;
  pattern.SetLength(100);
  // Step 127 lies past the length of 100, so the file must carry more steps than the length
  // covers.
  pattern.SetStep(127, {false, 31, 0.125f, true, 8, -24, 200, 0, 19, {0.1f, 0.2f, 0.3f, 1}, true, -4, 50});
  const test::TempFolder folder;
  ASSERT_TRUE(WriteArpPatternText(folder / "a.kvarp", pattern));
  const Result<ArpPattern> read = ReadArpPatternText(folder / "a.kvarp");
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read == pattern);
  EXPECT_FALSE(ReadArpPatternText(folder / "missing.kvarp"));
}

TEST(ArpPatternText, AFileNeedsItsHeaderAndAStepForItsWholeLength) {
  // A refused text says what is wrong with it, where a line is to blame by its number.
  const struct {
    const char* text;
    const char* reason;
  } refused[] = {
      {"", "It does not begin with \"KVARP1\"."},
      {"KVARP2\nlen=1\n1 0 1 0 1\n", "It does not begin with \"KVARP1\"."},
      {"KVARP10\nlen=1\n1 0 1 0 1\n", "It does not begin with \"KVARP1\"."},
      {"KVARP1\n1 0 1 0 1\n", "The line after \"KVARP1\" is not \"len=\" with the number of steps."},
      {"KVARP1\nlen=2\n1 0 1 0 1\nx\n", "Line 4 is not a step: it needs at least five numbers."},
      {"KVARP1\nlen=3\n1 0 1 0 1\n1 0 1 0 1\n", "It holds 2 step lines for a length of 3."},
  };
  for (const auto& c : refused) {
    const Result<ArpPattern> read = ParseArpPattern(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_EQ(read.GetError().message, c.reason) << c.text;
  }
  const test::TempFolder folder;
  const Result<ArpPattern> missing = ReadArpPatternText(folder / "missing.kvarp");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.GetError().message.starts_with(kArpPatternRefused));
  // A length of 0 is raised to 1, and step 13, which has no line, keeps its own default.
  const Result<ArpPattern> shortest = ParseArpPattern("KVARP1\r\nlen=0\r\n1 9 1 0 1\r\n");
  ASSERT_TRUE(shortest);
  EXPECT_EQ(shortest->Length(), 1);
  EXPECT_EQ(shortest->Step(0).note, 9);
  EXPECT_EQ(shortest->Step(13), ArpPattern::DefaultStep(13));
}

}  // namespace
