/*
 * Presses, releases and pedal moves go into a fresh key record in each test, which then checks how
 * many notes still count and on which channels.
 */
#include "engine/core/held_keys.h"

#include <gtest/gtest.h>

namespace kvnode {
namespace {

TEST(HeldKeys, CountsANoteOnceOverAllItsChannels) {
  HeldKeys keys;
  keys.Press(60, 2);
  keys.Press(60, 3);
  keys.Press(130, 1);
  EXPECT_EQ(keys.Count(), 2);
  keys.Release(60, 2);
  keys.Release(60, 9);
  keys.Release(61, 1);
  // Channel n is bit n - 1, so 0b100 is channel 3 alone; the release on channel 9, which was not
  // down, changed nothing.
  EXPECT_EQ(keys.ChannelMask(60), 0b100);
  keys.Release(60, kAnyChannel);
  keys.Release(130, 1);
  keys.Release(130, 1);
  EXPECT_EQ(keys.Count(), 0);
}

TEST(HeldKeys, AKeyStruckAgainOutlastsTheSustainPedal) {
  HeldKeys keys;
  keys.SetSustain(true);
  for (const int note : {60, 64}) {
    keys.Press(note, 1);
    keys.Release(note, kAnyChannel);
  }
  // Note 60 is down again when the pedal rises, so only 64 goes.
  keys.Press(60, 1);
  EXPECT_EQ(keys.Count(), 2);
  keys.SetSustain(false);
  EXPECT_EQ(keys.Count(), 1);
  EXPECT_NE(keys.ChannelMask(60), 0);
}

TEST(HeldKeys, SostenutoHoldsOnlyTheKeysThatWereDown) {
  HeldKeys keys;
  keys.SetSustain(true);
  keys.Press(48, 1);
  keys.Release(48, 1);
  keys.Press(60, 1);
  // Only the sustain pedal holds 48 by now, so sostenuto does not take it.
  keys.SetSostenuto(true);
  keys.Press(72, 1);
  keys.Release(60, 1);
  keys.Release(72, 1);
  keys.SetSustain(false);
  EXPECT_EQ(keys.Count(), 1);
  EXPECT_NE(keys.ChannelMask(60), 0);

  keys.SetSustain(true);
  keys.SetSostenuto(false);
  EXPECT_EQ(keys.Count(), 1) << "the sustain pedal takes the key over";
  keys.SetSustain(false);
  EXPECT_EQ(keys.Count(), 0);
}

}  // namespace
}  // namespace kvnode
