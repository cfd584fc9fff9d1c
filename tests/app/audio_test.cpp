/*
 * Checks how the app picks, starts, loses and stops its audio device, using a rig whose fake
 * drivers each test can spoil. A test changes the fakes, starts the rig and then looks at the open
 * stream, the stored settings, the notices or the rendered samples. Rendering and ticking happen
 * only when a test asks for them.
 */
#include <gtest/gtest.h>

#include <future>

#include "fake_devices.h"

namespace app {
namespace {

using Texts = std::vector<std::string>;

TEST(AppAudio, AFirstStartTakesTheFirstDriverThatCanPlayAtItsOwnRate) {
  test::AppRig rig;
  // Leaves the first driver with nothing to play on, so the choice must move past it.
  rig.devices.drivers[0].outputs.clear();
  rig.Start({}, true);  // a run without devices does not use up the first start
  rig.Start();
  ASSERT_TRUE(rig.devices.stream);
  EXPECT_EQ(rig.devices.stream->output.device, 7u);
  EXPECT_FALSE(rig.devices.stream->input);
  EXPECT_EQ(rig.Synth().setup.sampleRate, 48000);
  EXPECT_TRUE(rig.FileHas("driver=2"));
  EXPECT_TRUE(rig.notices.empty());
}

TEST(AppAudio, AMissingDeviceGivesWayToTheDefaultButStaysTheChoice) {
  test::AppRig rig;
  const AudioDevice desk = rig.devices.drivers[0].outputs.back();
  rig.devices.drivers[0].outputs.pop_back();
  // Channels count from 1 in the settings and from 0 in the stream, so `in1=3` opens at 2.
  rig.Start("[audio]\nindev= Desk\noutdev= Desk\nin1=3\nout1=99");
  EXPECT_EQ(rig.devices.stream->output.device, 1u);
  EXPECT_EQ(rig.devices.stream->output.firstChannel, 0);
  EXPECT_EQ(rig.devices.stream->input->device, 2u);
  EXPECT_EQ(rig.devices.stream->input->firstChannel, 2);

  rig.devices.drivers[0].outputs.push_back(desk);
  // Starts without new settings. The desk and its channel come back, so the stand-by device did
  // not overwrite them.
  rig.Start();
  EXPECT_EQ(rig.devices.stream->output.device, 3u);
  EXPECT_EQ(rig.devices.stream->output.firstChannel, 6);
}

TEST(AppAudio, ARefusedInputIsDroppedAndAnOddBufferRoundedUp) {
  test::AppRig rig;
  // Refuses any request with an input, and answers 256 frames with 500, which is to end up as 512.
  rig.devices.agree = [](const StreamRequest& asked) {
    return asked.input ? std::nullopt : std::optional(asked.bufferFrames == 256 ? 500 : asked.bufferFrames);
  };
  rig.Start("[audio]\nbuffer=256");
  EXPECT_EQ(rig.devices.stream->bufferFrames, 512);
  EXPECT_EQ(rig.host->Settings().bufferFrames, 512);
  EXPECT_FALSE(rig.Synth().setup.inputConnected);
  EXPECT_TRUE(rig.notices.empty());
}

TEST(AppAudio, EveryFailureToStartIsToldOnce) {
  const struct {
    void (*spoil)(test::FakeDevices&);
    Notice expected;
  } cases[] = {{[](test::FakeDevices& d) { d.drivers.clear(); }, NoAudioDeviceNotice()},
               {[](test::FakeDevices& d) { d.agree = [](auto&) { return std::nullopt; }; }, AudioStartFailedNotice()},
               {[](test::FakeDevices& d) { d.startWorks = false; }, AudioStartFailedNotice()}};
  for (const auto& c : cases) {
    test::AppRig rig;
    c.spoil(rig.devices);
    rig.Start();
    rig.host->Tick();
    EXPECT_EQ(rig.notices, Texts{c.expected.text});
    EXPECT_FALSE(rig.devices.stream);
  }
}

TEST(AppAudio, ADeviceThatDiesIsToldOnce) {
  test::AppRig rig;
  rig.Start();
  rig.host->Tick();
  rig.devices.failure = "Unplugged.";
  rig.host->Tick();
  rig.host->Tick();
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_TRUE(rig.notices[0].starts_with("The audio device stopped working.\n\nUnplugged.\n\n"));
}

TEST(AppAudio, BuffersAreCutIntoSubBlocksAndTheFirstFadesIn) {
  test::AppRig rig;
  rig.Start();
  const test::Signal first = rig.Render(100);
  for (const int i : {0, 50, 99}) {
    EXPECT_FLOAT_EQ(first[i], i / 100.0f);
    // Faded on the way in and again on the way out: at sample 50 that is 0.5 times 0.5, or 0.25.
    EXPECT_FLOAT_EQ(first[100 + i], i * i / 10000.0f) << "the input fades too";
  }
  EXPECT_EQ(rig.Render(128), test::Signal(256, 1));
  // The 100 frames became 64 and 36, the 128 became twice 64.
  EXPECT_EQ(rig.Synth().blockSizes, (std::vector{64, 36, 64, 64}));
}

TEST(AppAudio, StoppingFadesOutAndThenIsSilent) {
  test::AppRig rig;
  rig.Start();
  rig.Render(64);
  // Needs its own thread, as the fade advances only while this one renders.
  auto closing = std::async(std::launch::async, [&] { rig.host->CreateAudioApi(); });
  test::Signal last;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    last = rig.Render(64);
  } while (last[0] == 1);
  closing.get();
  // The fade spans the 64 samples, from 63/64 at the first down to 0 at the last.
  EXPECT_FLOAT_EQ(last[0], 63 / 64.0f);
  EXPECT_EQ(last[63], 0);
  EXPECT_EQ(rig.Render(64), test::Signal(128, 0));
}

}  // namespace
}  // namespace app
