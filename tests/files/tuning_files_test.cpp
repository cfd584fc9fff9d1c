/*
 * Checks that Scala and TUN text turns into the expected pitches, and that faulty text gives an
 * error instead of a tuning. The tests pass short strings straight to ParseScala and ParseTun,
 * then read cents from the note table or, through Hz, the frequency of a note.
 */
#include <gtest/gtest.h>

#include "files/tunings/scala_file.h"
#include "files/tunings/tun_file.h"

namespace {

double Hz(const TuningState& tuning, int note) { return GetNoteFrequency(tuning.notes, kKeySetCustom, 0, note, 48000); }

TEST(ScalaFile, RatiosAndCentsRepeatFromMiddleC) {
  // The four pitches land on notes 61 to 64, and the last, 3, is also the period. Note 59 is
  // therefore the third pitch, 1200 cents, one period down: 2 / 3 of middle C.
  const Result<TuningState> tuning =
      ParseScala("\xEF\xBB\xBF! a.scl\r\nFifths\r\n\r\n 4 ! four\r\n-5.\r\n  ! none\r\n 3/2 G\r\n+1200.0!c\r\n3\r\nx");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(ScalaLoadedNotice(*tuning), "Scala loaded: Fifths (4 degrees)");
  EXPECT_EQ(tuning->notes.noteCents[61], -5);
  EXPECT_NEAR(Hz(*tuning, 62), kMiddleCHz * 1.5, 1e-9);
  EXPECT_NEAR(Hz(*tuning, 64), kMiddleCHz * 3, 1e-9);
  EXPECT_NEAR(Hz(*tuning, 59), kMiddleCHz * 2 / 3, 1e-9);
}

TEST(ScalaFile, AByteOrderMarkStartsNoLine) {
  // The literal is split because the hex escape would otherwise swallow the digits of 701.
  const Result<TuningState> tuning = ParseScala(
      "Joined\n\xEF\xBB\xBF! from another file\n2\n\xEF\xBB\xBF"
      "701.955\n2/1\n");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->scaleDegreeCount, 2);
  EXPECT_DOUBLE_EQ(tuning->notes.noteCents[61], 701.955);
}

TEST(ScalaFile, AWidePeriodIsHeldToTheTablesRange) {
  const Result<TuningState> tuning = ParseScala("wide\n1\n100000.0\n");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->notes.noteCents[61], 100000);
  // Note 127 lies 67 periods up, at 6,700,000 cents, so the table holds its limit instead.
  EXPECT_EQ(tuning->notes.noteCents[127], kMaxNoteCents);
  EXPECT_EQ(tuning->notes.noteCents[0], -kMaxNoteCents);
  const NoteTable offsets = TuningOffsets(tuning->notes);
  EXPECT_EQ(offsets[127], 12000);
  EXPECT_EQ(offsets[0], -12000);
}

TEST(ScalaFile, AScaleThatHoldsFewerPitchesThanItDeclaresIsRefusedSaying) {
  const Result<TuningState> tuning = ParseScala("\n5\n.5\n5/4\n2/1\n");
  ASSERT_FALSE(tuning);
  EXPECT_EQ(tuning.GetError().message,
            "Scala file rejected - it declares 5 pitches but holds 3; tuning reverted to 12-TET");
}

TEST(ScalaFile, AnyFaultRejectsTheWholeFile) {
  // A lone pitch is also the period, so 1/2 fails here, though the first test accepts a falling
  // step of -5 cents.
  for (const std::string body : {"", "1", "0\n2", "1201\n2", "1 note\n2", " \n1\n2", "1\n3/", "1\n1.5/2", "1\n3/-2",
                                 "1\n2e3", "1\n3/0", "1\n-2", "1\n1/2", "1\n.", "2\n1..0\n2"})
    EXPECT_FALSE(ParseScala("name\n" + body)) << body;
}

TEST(TunFile, ExactValuesOverrideCoarseOnesWhereverTheyStand) {
  // Note 12 takes the exact 2400 cents over 8 Hz, giving 32, not the later 1200. Notes 36 and 48
  // get no usable value and stay at 3600 and 4800 cents.
  const Result<TuningState> tuning = ParseTun(
      "[exact tuning]\nBaseFreq = 8 ; Hz\nNote 12 = 2400.0\nnote 128=1\n[Info]\nnote 36=0\n"
      "[Tuning]\nnote 12=1200\nnote 24=3600\nnote 48=x\n");
  ASSERT_TRUE(tuning);
  for (const auto& [note, hz] : {std::pair{12, 32}, {24, 64}, {36, 64}, {48, 128}})
    EXPECT_NEAR(Hz(*tuning, note), hz, 1e-9) << note;
  EXPECT_NEAR(Hz(*ParseTun("[Tuning]\nnote 0=0"), 69), 440, 1e-9);
}

TEST(TunFile, AFileWithoutNotesIsRejected) {
  for (const char* text : {"", "note 1=100", "[Exact Tuning]\nBaseFreq=8\nnote -1=0\nnote 3=nan"})
    EXPECT_FALSE(ParseTun(text)) << text;
}

}  // namespace
