/*
 * Follows MIDI from a fake input port through the host to the plugin, and from the plugin to a
 * fake output port. Messages handed to the port's callback wait until a block is rendered, so each
 * test feeds first and renders after. Rendering once right after the start clears away what the
 * start itself queued.
 */
#include <gtest/gtest.h>

#include "fake_devices.h"

namespace app {
namespace {

using Messages = std::vector<MidiMessage>;

/// All that reaches the synthesizer in the next long buffer.
Messages Delivered(test::AppRig& rig) {
  rig.Synth().midi.clear();
  rig.Render(4096);
  return rig.Synth().midi;
}

TEST(AppMidi, OnlyChannelMessagesOfTheChosenChannelPass) {
  test::AppRig rig;
  rig.Start("[midi]\nindev=Keys\ninchan=10");
  Delivered(rig);
  // Channel 10 has the low digit 9: 0x99 and 0xC9 pass, while 0x90 is channel 1. The empty, the
  // one-byte and the 600-byte messages are dropped.
  for (const Bytes& bytes :
       std::vector<Bytes>{{0x99, 60, 100}, {0x90, 61, 100}, {}, {0xFE}, Bytes(600, 0xF0), {0xC9, 5}})
    rig.devices.receive(bytes);
  EXPECT_EQ(Delivered(rig), (Messages{{0, 0x99, 60, 100}, {0, 0xC9, 5, 0}}));
}

TEST(AppMidi, ChangingTheInputResetsEveryChannel) {
  test::AppRig rig;
  rig.Start("[midi]\nindev=Keys");
  Delivered(rig);
  // Choosing the port that is already open sends no reset.
  rig.host->SelectMidiDevice(Direction::Input);
  EXPECT_TRUE(Delivered(rig).empty());

  rig.host->Settings().midiInput.Choose("off");
  rig.host->SelectMidiDevice(Direction::Input);
  const Messages reset = Delivered(rig);
  // Two messages for each of 16 channels: controller 123 ends the notes, controller 121 resets the
  // controllers.
  ASSERT_EQ(reset.size(), 32u);
  EXPECT_EQ(reset[0], (MidiMessage{0, 0xB0, 123, 0}));
  EXPECT_EQ(reset[31], (MidiMessage{0, 0xBF, 121, 0}));
  EXPECT_FALSE(rig.devices.receive);
}

TEST(AppMidi, ABurstLosesNothingAndAFloodLeavesNoNoteHanging) {
  test::AppRig rig;
  rig.Start("[midi]\nindev=Keys");
  Delivered(rig);
  for (int i = 0; i < 2000; ++i) rig.devices.receive(Bytes{0x80, 60, 0});
  EXPECT_EQ(Delivered(rig).size(), 2000u);
  for (int i = 0; i < 9000; ++i) rig.devices.receive(Bytes{0x90, 60, 1});
  const Messages flood = Delivered(rig);
  // 9000 messages are too many to keep, so the delivery ends with the 32 messages of a reset,
  // whose first stands here.
  EXPECT_EQ(flood[flood.size() - 32], (MidiMessage{0, 0xB0, 123, 0}));
}

TEST(AppMidi, AMissingOrBusyPortIsOffUntilTheNextStart) {
  test::AppRig rig;
  rig.devices.busyPorts = {"Keys"};
  rig.Start("[midi]\nindev=Keys\noutdev=Gone");
  EXPECT_EQ(rig.host->Settings().midiInput.current, "off");
  EXPECT_EQ(rig.host->Settings().midiOutput.current, "off");
  // The file keeps both names, so the next start can try them again.
  EXPECT_TRUE(rig.FileHas("[midi]\nindev=Keys\noutdev=Gone"));
}

TEST(AppMidi, OutputHasTheLengthOfItsKindAndSurvivesAChangeOfPort) {
  test::AppRig rig;
  rig.Start("[midi]\nindev=Keys\noutdev=Pads");
  {
    const std::jthread audio([&] {
      for (int i = 0; i < 2000; ++i) rig.devices.receive(Bytes{0x90, 60, 1}), rig.Render(64);
    });
    // Changes the port while the other thread renders; the end of the scope joins that thread.
    for (int i = 0; i < 2000; ++i) rig.host->SelectMidiDevice(Direction::Output);
  }
  rig.devices.receive(Bytes{0xD0, 9});
  rig.Render(64);
  // With the host gone nothing sends any more, and `sent` can be read without its lock.
  rig.host.reset();
  ASSERT_GE(rig.devices.sent.size(), 2u);
  EXPECT_EQ(rig.devices.sent.rbegin()[1], (Bytes{0x90, 60, 1}));
  EXPECT_EQ(rig.devices.sent.back(), (Bytes{0xD0, 9}));
}

}  // namespace
}  // namespace app
