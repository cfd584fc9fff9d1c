/*
 * Writes a bug report from made-up facts and reads it back as its receiver would. Between cuts a
 * part out of the text, Decode turns the base64 line into bytes, and UnpackState must then give
 * the very state that went in. The remaining tests cover the encoder alone and the mail links,
 * which exist only for a plain address.
 */
#include <gtest/gtest.h>

#include <random>

#include "files/library/bug_report.h"
#include "files/state/packed_state.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// Gives the text after the first `from` up to the next `to`, or nothing when `from` is not there.
// When `to` is not found, the length becomes larger than what is left and substr returns the rest
// of the text.
std::string Between(const std::string& text, std::string_view from, std::string_view to) {
  const std::size_t start = text.find(from);
  if (start == text.npos) return {};
  const std::size_t begin = start + from.size();
  return text.substr(begin, text.find(to, begin) - begin);
}

// A decoder of the test's own, so that a mistake in the encoder is not undone by the same mistake
// here.
Bytes Decode(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Bytes bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    // Each character adds 6 bits, and a byte leaves as soon as 8 are waiting. For "YWI=", Y and W
    // (24 and 22) give 12 bits, 1558; shifted right by 4 that is 97, 'a'. I (8) makes 10 waiting
    // bits, whose upper 8 are 98, 'b'. The last two are padding and are dropped. Older bits above
    // the byte are cut off by the cast.
    bits = bits << 6 | static_cast<std::uint32_t>(kAlphabet.find(c));
    if ((count += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
  }
  return bytes;
}

// The cases end in a full group, two bytes and one byte. The last has bytes above 127, which would
// go wrong if they were widened as signed characters.
TEST(BugReport, Base64PadsTheLastGroup) {
  const struct {
    std::string_view plain, encoded;
  } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"\xff\xfe\xfd\xfc", "//79/A=="}};
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(AsBytes(c.plain)), c.encoded) << c.plain;
}

TEST(BugReport, EmbedsTheStateSoThatItCanBeRestored) {
  const test::TempFolder desktop;
  BugReportFacts facts = {.presetName = "Glass",
                          .sampleRate = 48000,
                          .maxBlockFrames = 256,
                          .host = "Test",
                          .oversample = "2x",
                          .maxVoices = "16",
                          .activeVoices = 3,
                          .dspLoadPercent = 12.34,
                          .lastCrash = "crashed at 0x1234\n",
                          .state = Bytes(10000, 7)};
  const Result<WrittenBugReport> report = WriteBugReport(facts, desktop.Path(), 1'700'000'000);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->stateEmbedded);
  // The moment given is late in a UTC day, so the local date depends on the time zone. The name is
  // compared only as far as the tens digit of the day, which is the same in either case.
  EXPECT_TRUE(report->fileName.starts_with("Ostralune_BugReport_2023111"));
  EXPECT_TRUE(report->fileName.ends_with(".txt"));
  const Result<Bytes> file = platform::ReadFile(report->path);
  ASSERT_TRUE(file);
  const std::string text(AsText(*file));
  EXPECT_TRUE(text.starts_with("Ostralune Bug Report\n====================\nVersion: 1.1.1   Build: "));
  EXPECT_NE(text.find("\nPreset: Glass\nSample rate: 48000 Hz   Block size: 256   Host: Test\n"
                      "Oversample: 2x   Max voices: 16   Active voices: 3   DSP load: 12.3%\n"),
            text.npos);
  EXPECT_EQ(Between(text, "--- LAST CRASH INFO ----------------------------------------------\n", "\n"),
            "crashed at 0x1234");
  // The encoded state stands on a single line, so the next line break ends it.
  const std::string encoded = Between(text, "all settings) -----\n", "\n");
  const std::optional<Bytes> state = UnpackState(Decode(encoded));
  ASSERT_TRUE(state);
  EXPECT_TRUE(*state == facts.state);

  // Without a crash there is no such part; a state too large to embed is left out and the user is told.
  facts.lastCrash.clear();
  std::mt19937 noise(5);
  // 9 MiB of noise cannot be packed any smaller, so the state stays too large whatever the packing
  // does. The fixed seed gives the same bytes in every run.
  facts.state.resize(9 << 20);
  for (std::uint8_t& byte : facts.state) byte = static_cast<std::uint8_t>(noise());
  // Starts as true, so that the false below must have been set by the call.
  bool embedded = true;
  const std::string large = BugReportText(facts, embedded);
  EXPECT_FALSE(embedded);
  EXPECT_EQ(large.find("LAST CRASH"), large.npos);
  EXPECT_NE(large.find("--- SESSION STATE omitted"), large.npos);
  EXPECT_NE(BugReportSavedMessage("help@example.com", {"p", "f.txt", false}).find("please also attach"),
            std::string::npos);

  // A report that cannot be written comes back as a failed result, not as an exception.
  EXPECT_FALSE(WriteBugReport(facts, "", 0));
  EXPECT_FALSE(WriteBugReport(facts, desktop / "missing/folder", 0));
}

TEST(BugReport, MailIsOnlyForAPlainAddress) {
  EXPECT_EQ(FeedbackMailAddress("help@example.com"), "mailto:help@example.com?subject=Ostralune%20Feedback%201.1.1");
  EXPECT_TRUE(BugReportMailAddress("help@example.com", {"p", "a b.txt"})
                  .starts_with("mailto:help@example.com?subject=Ostralune%20Bug%20Report%201.1.1&body=The%20report%"
                               "20file%20a%20b.txt%20was"));
  for (const std::string_view odd : {"", "nobody", "a@b.com?cc=x@y.com", "a@b.com&body=x", "a@b c.com"}) {
    EXPECT_EQ(FeedbackMailAddress(odd), "") << odd;
    EXPECT_EQ(BugReportMailAddress(odd, {"p", "f.txt"}), "") << odd;
  }
  EXPECT_EQ(FeedbackMessage(""), "Thank you for trying Ostralune!");
}

}  // namespace
