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

TEST_F(IdleSteps, AnOscillatorTakesTheRootThatItsFileNamesButARestoredSoundKeepsItsOwn) {
  DecodedAudio audio{.left = std::vector<float>(4800, 0.5f)};
  audio.tags.rootKey = 57;
  ASSERT_TRUE(WriteWavFile(library / "b.wav", audio, WavDepth::Float32));
  plug.Sound().Samples().LoadOscSamples(1, {library / "b.wav"});
  AwaitLoads();
  EXPECT_EQ(rig.Get(kOsc2Root), 57);

  // A sound that names the file without holding its frames.
  SavedState named;
  named.params[kOsc2Root] = 40;
  named.oscs[1].sampleFiles = {library / "b.wav"};
  test::PluginRig reopened({.offline = true});
  ASSERT_TRUE(reopened.Restore(WriteSavedState(named)));
  while (reopened.Plug().Audio().Conditions().pendingLoadJobs.InUse()) std::this_thread::yield();
  reopened.Idle();
  ASSERT_EQ(reopened.Plug().Engine().Inputs().oscSamples[1].Latest()->Samples().size(), 1u);
  EXPECT_EQ(reopened.Get(kOsc2Root), 40);
}

}  // namespace
