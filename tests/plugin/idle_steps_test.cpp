// What the idle tick does for the sound while no editor is open.

#include <gtest/gtest.h>

#include <thread>

#include "files/audio/wav_writer.h"
#include "plugin_rig.h"
#include "support/library_fixture.h"

namespace {

struct IdleSteps : test::LibraryFixture {
  IdleSteps() { rig.Flush(); }
  void AwaitLoads() {
    while (plug.Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
    rig.Idle();
  }

  test::PluginRig rig{{.offline = true}};
  Ostralune& plug = rig.Plug();
  kvnode::SamplerContent& sampler = plug.Engine().Inputs().sampler;
};

TEST_F(IdleSteps, ALoadedSampleIsHeardAndSampRootFollowsItsLoneZone) {
  ASSERT_TRUE(WriteWavFile(library / "a.wav", {.left = std::vector<float>(4800, 0.5f)}, WavDepth::Float32));
  ASSERT_EQ(rig.Get(kSamplerOn), 0);
  plug.Sound().Sampler().LoadInstrument(library / "a.wav");
  AwaitLoads();
  EXPECT_EQ(rig.Get(kSamplerOn), 1);
  EXPECT_GT(rig.Play(60, 0.05).left.size(), 0u);

  sampler.Edit([](kvnode::Instrument& instrument) { instrument.zones[0].rootKey = 48; });
  rig.Idle();
  EXPECT_EQ(rig.Get(kSampRoot), 48);
  rig.Render(256);
  EXPECT_EQ(sampler.SingleZoneRoot(), 48);

  // Once the parameter has followed, it rules the zone again.
  rig.Set(kSampRoot, 50);
  rig.Render(256);
  rig.Idle();
  EXPECT_EQ(sampler.SingleZoneRoot(), 50);
  EXPECT_EQ(rig.Get(kSampRoot), 50);

  // A restored sound is as it was saved: nothing turns the sampler on.
  rig.Set(kSamplerOn, 0);
  rig.Flush();
  test::PluginRig reopened({.offline = true});
  ASSERT_TRUE(reopened.Restore(rig.Save()));
  while (reopened.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  reopened.Idle();
  EXPECT_EQ(reopened.Get(kSamplerOn), 0);
}

}  // namespace
