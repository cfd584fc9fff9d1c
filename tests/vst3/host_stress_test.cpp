/*
 * Drives plug-in instances with random but repeatable sequences of parameter moves, MIDI, odd
 * block sizes and life-cycle calls, and checks that the sound stays finite and bounded. Abuse
 * makes the random choices and TestHost carries them out. The tests then look for what the abuse
 * may have left behind: a stuck note, a changed sound, or a module that stays loaded.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/params/param_info.h"
#include "support/host/test_host.h"

// What plug-in validators do, to the built module.
namespace {

using namespace test;
using vst3::Call;

// All choices come from one generator, so the seed fixes the run, and one draw more or less
// changes everything after it.
class Abuse {
 public:
  explicit Abuse(unsigned seed) : random_(seed) {}

  // Gives 0 to limit - 1; the limit must be above zero, as it is the divisor.
  int Below(int limit) { return static_cast<int>(random_() % limit); }

  /// Half of the values are the least or the greatest.
  void MoveParams(TestHost& host, int count) {
    for (int i = 0; i < count; ++i) {
      // A count of kNumParams visits every parameter once; another count draws them at random,
      // with repeats.
      const auto id = static_cast<ParamId>(count == kNumParams ? i : Below(kNumParams));
      const double position = Below(2) ? Below(2) : Below(1001) / 1000.0;
      host.Set(id, GetParamInfo(id).FromNormalized(position));
    }
  }

  void SendMidi(TestHost& host, int frames) {
    // An empty block still needs a limit of 1 for Below.
    const int offset = Below(std::max(frames, 1)), channel = Below(4) ? 0 : Below(16);
    switch (Below(6)) {
      case 0: return host.Controller(Below(128), Below(128), offset, channel);
      case 1: return host.Bend(Below(16384) - 8192, offset, channel);
      case 2: return host.NoteOff(Below(128), offset, channel);
      // Three of the six draws land here, so half of the events start notes. The velocity is at
      // least 1, because MIDI reads a note-on with velocity 0 as a note-off.
      default: return host.NoteOn(Below(128), 1 + Below(127), offset, channel);
    }
  }

  void Play(TestHost& host, int calls, int longestBlock) {
    for (int call = 0; call < calls; ++call) {
      // Three blocks in four stay within 300 frames. The + 1 lets both an empty block and the
      // longest one occur.
      const int frames = Below(4) ? Below(std::min(longestBlock, 300) + 1) : Below(longestBlock + 1);
      MoveParams(host, Below(30));
      SendMidi(host, frames);
      if (frames == 0) host.Flush();
      const StereoAudio audio = host.Render(frames, WhiteNoise(frames, 1, call + 1));
      // A failed ASSERT leaves only Play; the test that called it goes on.
      ASSERT_TRUE(AllFinite(audio.left) && AllFinite(audio.right));
      ASSERT_LE(std::max(Peak(audio.left), Peak(audio.right)), 4);
      if (Below(8) == 0) host.Idle();
    }
  }

 private:
  std::mt19937 random_;
};

TEST(HostStress, AnyRateBlockAndSettingGivesFiniteBoundedOutput) {
  const HostOptions setups[] = {{.sampleRate = 1234.5678, .blockFrames = 1},
                                {.sampleRate = 8000, .blockFrames = 37, .input = true},
                                {.sampleRate = 44100, .blockFrames = 16384, .input = true, .doubles = true},
                                {.sampleRate = 48000, .blockFrames = 512, .offline = true},
                                {.sampleRate = 192000, .blockFrames = 4096, .input = true},
                                {.sampleRate = 1234567.8, .blockFrames = 2048, .input = true}};
  TestHost host;
  Abuse abuse(1);
  for (const HostOptions& setup : setups) {
    SCOPED_TRACE(setup.sampleRate);
    // The same instance goes through all the set-ups, so whatever one leaves behind meets the next
    // rate and block size.
    host.Restart(setup);
    abuse.Play(host, 20, setup.blockFrames);
    abuse.MoveParams(host, kNumParams);
    abuse.Play(host, 40, setup.blockFrames);
    EXPECT_TRUE(host.Restore(host.Save()));
  }
}

TEST(HostStress, AfterAnyAbuseTheFirstStateSoundsAgainAndEnds) {
  for (const unsigned seed : {2, 3, 4}) {
    TestHost host;
    // Taken before the first change, so that it describes an untouched instance.
    const Bytes fresh = host.Save();
    Abuse abuse(seed);
    abuse.MoveParams(host, kNumParams);
    abuse.Play(host, 100, 256);
    ASSERT_TRUE(host.Restore(fresh));
    // SendMidi may have left a pedal down, a bend or a held note on any of the 16 channels, so
    // each one is released and centred.
    for (int channel = 0; channel < 16; ++channel) {
      for (const int controller : {64, 66, 121, 123}) host.Controller(controller, 0, 0, channel);
      host.Bend(0, 0, channel);
    }
    host.Idle(2);
    host.RenderSeconds(1.5);
    // After 1.5 seconds for the tails to end, the output must be exactly zero, not merely quiet.
    // The note that follows shows that the instance is not just dead.
    EXPECT_EQ(Peak(host.RenderSeconds(0.1).left), 0) << seed;
    EXPECT_GT(Rms(host.Play(60, 0.3).left), 0.005) << seed;
  }
}

TEST(HostStress, InstancesComeAndGoWithoutTouchingEachOther) {
  const StereoAudio alone = TestHost().Play(60, 0.1);
  Abuse abuse(5);
  std::vector<std::unique_ptr<TestHost>> hosts(8);
  for (int round = 0; round < 24; ++round) {
    std::unique_ptr<TestHost>& host = hosts[abuse.Below(8)];
    // The new instance is built before the old one in that slot is destroyed, so the two overlap
    // for a moment.
    host = std::make_unique<TestHost>(HostOptions{.runLoop = round % 2 == 0, .activate = round % 5 != 0});
    if (round % 5 != 0) abuse.Play(*host, 5, 256);
  }
  // The instances in hosts are still alive here, and the comparison with the sound made before
  // them is exact.
  EXPECT_TRUE(TestHost().Play(60, 0.1) == alone);
}

TEST(HostStress, ActivationAndTerminationInAnyOrderLeaveAWorkingInstance) {
  Abuse abuse(6);
  TestHost host;
  const auto& component = host.Component();
  const auto& processor = host.Processor();
  for (int step = 0; step < 300; ++step) {
    // Results of the calls are ignored, since many come at a moment when refusing them is right;
    // what counts is the sound of later blocks.
    switch (abuse.Below(8)) {
      case 0: Call(component, &v3_component::set_active, abuse.Below(2) == 0); break;
      case 1: Call(processor, &v3_audio_processor::set_processing, abuse.Below(2) == 0); break;
      case 2: {
        const int blocks[] = {256, 4096, 16384};
        v3_process_setup setup = {abuse.Below(2) ? V3_REALTIME : V3_OFFLINE,
                                  abuse.Below(2) ? V3_SAMPLE_32 : V3_SAMPLE_64, blocks[abuse.Below(3)],
                                  1234.5678 + abuse.Below(1000) * 1233.333};
        Call(processor, &v3_audio_processor::setup_processing, &setup);
        break;
      }
      case 3:
        v3_cpp_obj_terminate(component.Get());
        v3_cpp_obj_initialize(component.Get(), host.Context().Get());
        break;
      case 4: Call(component, &v3_component::activate_bus, V3_AUDIO, V3_INPUT, 0, abuse.Below(2) == 0); break;
      default: {
        // Offsets run to 63 while the block may be shorter, so an event can lie beyond its end.
        abuse.SendMidi(host, 64);
        const StereoAudio audio = host.Render(abuse.Below(257));
        ASSERT_TRUE(AllFinite(audio.left) && AllFinite(audio.right)) << step;
        ASSERT_LE(std::max(Peak(audio.left), Peak(audio.right)), 4) << step;
      }
    }
  }
  // The steps may end in any state, so the instance gets an ordinary set-up before it is judged.
  host.Restart({});
  for (int channel = 0; channel < 16; ++channel) host.Controller(123, 0, 0, channel);
  host.RenderSeconds(1.5);
  EXPECT_EQ(Peak(host.RenderSeconds(0.1).left), 0) << "a note sticks";
  EXPECT_GT(Rms(host.Play(60, 0.3).left), 0.005);
}

TEST(HostStress, TheModuleLoadsAndUnloadsOverAndOver) {
  for (int round = 0; round < 12; ++round) {
    {
      // The inner scope destroys the host before the check below. Block sizes run from 1 to 1 + 11
      // * 97 = 1068.
      TestHost host({.blockFrames = 1 + round * 97});
      EXPECT_GT(Rms(host.Play(48 + round, 0.05).left), 0.001) << round;
    }
    ASSERT_FALSE(Module::IsLoaded()) << "the module stays in memory after round " << round;
  }
}

}  // namespace
