/*
 * Runs an ArpStage through an ArpEngineSink into a real engine, with one key held for 370 blocks,
 * and checks that notes sound, that each ends and that silence follows.
 */
#include "engine/arp/arp_engine_sink.h"

#include <gtest/gtest.h>

#include "engine/arp/arp_stage.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

TEST(ArpEngineSink, BothArpeggiatorsPlayTheEngineAndLeaveNoNoteBehind) {
  test::EngineRig rig({{kArpOn, 1}, {kArpMode, 1}, {kArpRate, 1}, {kArp2On, 1}, {kArp2Mode, 1}, {kOsc1ToArp, 1}});
  const auto tracks = std::make_unique<ArpTracks>();
  ArpEngineSink sink(*rig.engine);
  ArpStage stage(*tracks, sink);
  stage.Prepare(test::kRate);
  stage.Configure(MapArpSettings(rig.values, {}));

  double peak = 0;
  for (int block = 0; block < 1200; ++block) {
    // The same line presses the key at block 0 and releases it at block 370; the remaining blocks
    // let the last notes die away.
    if (block == 0 || block == 370) stage.QueueKey({.key = 57, .note = 57, .on = block == 0, .velocity = 1});
    stage.Process(kMaxSubBlock, {});
    peak = std::max(peak, test::Peak(rig.Render(1e-6).left));
  }
  const std::span<const LoggedNote> log = rig.engine->MidiOut();
  EXPECT_GT(peak, 0.01);
  // Six notes log an on and an off each, 12 entries, of which the six offs have velocity 0.
  EXPECT_EQ(log.size(), 2u * (4 + 2));
  EXPECT_EQ(std::ranges::count(log, 0, &LoggedNote::velocity), 4 + 2);
  EXPECT_EQ(rig.engine->HeldNoteCount(), 0);
  EXPECT_EQ(test::Peak(rig.Render(0.01).left), 0);
}

}  // namespace
}  // namespace kvnode
