/*
 * Stores noise in slot 1 under changing content numbers and compares table pointers, so a rebuilt
 * table shows as a new address.
 */
#include "model/wavetable/sample_slots.h"

#include <gtest/gtest.h>

#include "model/wavetable/builtin_waves.h"
#include "support/measure.h"

namespace {

TEST(SampleSlots, BuildsOnlyNewContentAndKeepsTwoTables) {
  OscillatorWavetables tables;
  SampleSlots slots(tables);
  const auto store = [&](std::uint32_t content, WavetableOptions options = {}) {
    slots.Store(1, test::WhiteNoise(2 * kWaveFrameSize + 5, 1, content), options);
    return tables.ResolveOscillatorTable(1, kEditorLiveWave);
  };
  const WavetableRef first = store(1);
  EXPECT_EQ(first->FrameCount(), 2);
  EXPECT_EQ(store(1, {.harmonicLimit = 0}), first);
  EXPECT_NE(store(1, {.rawLevel0 = true}), first);
  EXPECT_EQ(store(1), first);
  // Two newer contents push content 1 out of the pair kept. Holding `first` keeps its address from
  // being reused by the rebuilt table.
  store(2);
  store(3);
  EXPECT_NE(store(1), first);

  slots.Store(1, {});
  EXPECT_NE(slots.Active(1), nullptr);
  slots.Clear(1);
  for (const int slot : {-1, 0, 1, 3}) EXPECT_EQ(slots.Active(slot), nullptr);
}

}  // namespace
