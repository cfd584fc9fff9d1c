/*
 * Tests the basic tools for bytes, numbers and text, and the structures that pass values between
 * threads. Only the queue test really runs several threads; the hand-off and the triple buffer are
 * stepped through on one, so that each state can be checked in turn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <thread>

#include "base/bytes.h"
#include "base/hand_off.h"
#include "base/lock_free_queue.h"
#include "base/number_text.h"
#include "base/text.h"
#include "base/triple_buffer.h"

namespace {

TEST(Bytes, ReadBackWhatWasWrittenAndNeverMore) {
  ByteWriter writer;
  writer.WriteText("TAG1");
  writer.Write<std::int16_t>(-2);
  writer.WriteBigEndian<std::uint32_t>(0x01020304);
  writer.Write<float>(0.5f);
  // Four bytes of tag and two of the int16 come first, so index 6 holds the highest byte of the
  // big-endian number.
  EXPECT_EQ(writer.View()[6], 1);

  ByteReader reader(writer.View());
  // A tag that does not match consumes nothing, or the next line could not find TAG1.
  EXPECT_FALSE(reader.Accept("TAG2"));
  EXPECT_TRUE(reader.Accept("TAG1"));
  EXPECT_EQ(reader.Read<std::int16_t>(), -2);
  EXPECT_EQ(reader.ReadBigEndian<std::uint32_t>(), 0x01020304u);
  EXPECT_FALSE(reader.Has(-1));
  // 2^62 floats of 4 bytes make 2^64, which wraps to 0 in 64 bits, so a plain size check would let
  // it through. After this failure even the 0.5 still unread comes back as 0.
  EXPECT_TRUE(reader.ReadVector<float>(std::int64_t{1} << 62).empty());
  EXPECT_EQ(reader.Read<float>(), 0);
  EXPECT_FALSE(reader.Ok());
}

TEST(NumberText, UsesAPointInEveryLocale) {
  for (const char* locale : {"de_DE.UTF-8", "German", "C"}) {
    // Locales that are not installed are skipped. "C" comes last and leaves the process with the
    // usual decimal point.
    if (!std::setlocale(LC_NUMERIC, locale)) continue;
    EXPECT_EQ(Format("%s, %+.*f %% %03d %zu", "a,b", 2, 1.5, 7, size_t{9}), "a,b, +1.50 % 007 9");
    EXPECT_EQ(ParseDouble(" +1.5e1 "), 15);
  }
  EXPECT_EQ(LeadingDouble("-.5 dB"), -0.5);
  for (const char* bad : {"", "nan", "inf", "1x", "+-1", "1e999"}) EXPECT_FALSE(ParseDouble(bad)) << bad;
  EXPECT_EQ(ParseInt("99999999999"), INT_MAX);
}

TEST(Text, HandlesLineEndingsAndUtf8) {
  EXPECT_EQ(SplitLines("\xEF\xBB\xBFx\r\n\ny\rz\n"), (std::vector<std::string_view>{"x", "", "y", "z"}));
  EXPECT_EQ(ToUtf16("é→𝄞"), u"é→𝄞");
  EXPECT_EQ(ToUtf8(u"é→𝄞"), "é→𝄞");
  // An arrow cut off after two of its three bytes becomes one replacement character, and the x
  // after it survives.
  EXPECT_EQ(ToUtf16("\xE2\x86x"), u"\uFFFDx");
  EXPECT_EQ(TruncateUtf8("a→", 3), "a");
}

TEST(LockFreeQueue, KeepsEachProducersOrder) {
  constexpr int kItems = 5000;
  LockFreeQueue<std::pair<int, int>, 256> queue;
  const auto produce = [&](int producer) {
    for (int i = 0; i < kItems; ++i)
      while (!queue.Push({producer, i})) std::this_thread::yield();
  };
  const std::jthread first(produce, 0), second(produce, 1);
  // next holds the number expected from each producer. The two may interleave freely, but each
  // one's items must arrive as 0, 1, 2 and so on.
  for (int next[2] = {}; next[0] + next[1] < 2 * kItems;) {
    if (std::pair<int, int> item; queue.Pop(item)) {
      EXPECT_EQ(item.second, next[item.first]++);
    }
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(HandOff, FreesARecordOnlyAfterTheReaderLetsGo) {
  HandOff<int> handOff;
  handOff.Publish(std::make_shared<int>(1));
  const std::weak_ptr<const int> first = handOff.Latest();
  EXPECT_TRUE(handOff.Update());
  handOff.Publish(std::make_shared<int>(2));
  EXPECT_EQ(*handOff.Current(), 1);
  EXPECT_TRUE(handOff.Update());
  handOff.Collect();
  // After the second Update the first record is still held as the previous one; it takes
  // ReleasePrevious and then Collect to free it.
  EXPECT_FALSE(first.expired());
  handOff.ReleasePrevious();
  handOff.Collect();
  EXPECT_TRUE(first.expired());
}

TEST(TripleBuffer, GivesTheLatestValueOnce) {
  TripleBuffer<int> buffer;
  buffer.Write(1);
  buffer.Write(2);
  EXPECT_TRUE(buffer.Update());
  EXPECT_FALSE(buffer.Update());
  EXPECT_EQ(buffer.Front(), 2);
}

}  // namespace
