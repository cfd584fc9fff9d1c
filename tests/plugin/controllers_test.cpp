/*
 * Sends MIDI controllers, pressure, pitch bend and learned bindings into a plug-in and checks what
 * the engine makes of them. Each test that needs sound or parameters plays through a rig, renders
 * so that the messages take effect, then reads the pitch of the output, the live controller values
 * or the parameters. What the host is told is read after an idle tick.
 */
#include <gtest/gtest.h>

#include "model/params/param_info.h"
#include "plugin_rig.h"

namespace test {
namespace {

// Measures only the second half of what it renders, so what a change does at first stays out of
// the pitch. The rig moves on with each call, and the held note keeps sounding.
double CentsAboveA(PluginRig& rig) { return Cents(PitchHz(Between(rig.RenderSeconds(0.4).left, 0.2, 0.4)), 440); }

TEST(Controllers, BendFollowsItsRangeWhichAnRpnSets) {
  PluginRig rig;
  rig.NoteOn(69);
  rig.SendRpn(0, 12);
  rig.Bend(4096);
  EXPECT_NEAR(CentsAboveA(rig), 600, 2);
  rig.Idle();
  EXPECT_EQ(rig.Reported(kPitchBendDown), std::vector{GetParamInfo(kPitchBendDown).ToNormalized(12)});

  // Controller 99 selects a non-registered parameter, so the data entry after it must not reach
  // the bend range. Had the 3 been taken, the half bend below would give 150 cents instead of 600.
  rig.Controller(99, 0);
  rig.Controller(6, 3);
  rig.Player().GetControllers().SetInvertWheels(true);
  rig.Bend(4096);
  EXPECT_NEAR(CentsAboveA(rig), -600, 2);

  rig.Controller(101, 0);
  rig.Controller(100, 0);
  rig.Controller(6, 120);  // Beyond the widest range.
  rig.Render(64);
  rig.Idle();
  EXPECT_EQ(rig.Get(kPitchBendUp), GetParamInfo(kPitchBendUp).max);
  EXPECT_EQ(rig.Get(kPitchBendDown), GetParamInfo(kPitchBendDown).max);
}

TEST(Controllers, ReachTheEngineOnAnyChannelAndReset) {
  PluginRig rig;
  rig.Controller(1, 127, 0, 5);
  rig.Controller(11, 0);
  rig.NoteOn(60);
  rig.Send(MidiMessage::Make(MidiStatus::PolyPressure, 0, 60, 127));
  // Sent last and for a key that is not played, yet 1 is expected below: the strongest pressure
  // counts, not the latest. Once key 60 is let go, its pressure drops out and 64 / 127, about 0.5,
  // remains.
  rig.Send(MidiMessage::Make(MidiStatus::PolyPressure, 0, 62, 64));
  rig.Render(64);
  EXPECT_EQ(rig.Live().modWheel, 1);
  EXPECT_EQ(rig.Live().expression, 0);
  EXPECT_EQ(rig.Live().aftertouch, 1);

  rig.Controller(64, 127);
  rig.NoteOff(60, 1);
  rig.RingOut();
  EXPECT_NEAR(rig.Live().aftertouch, 0.5, 0.01);
  EXPECT_EQ(rig.Voices(), 1);

  rig.Controller(121, 0);
  rig.RingOut();
  EXPECT_EQ(rig.Live().modWheel + rig.Live().aftertouch, 0);
  EXPECT_EQ(rig.Live().expression, 1);
  EXPECT_EQ(rig.Voices(), 0);
}

TEST(Controllers, AllNotesOffAndAllSoundOffLeaveThePedalDown) {
  for (const int controller : {120, 123, 127}) {
    PluginRig rig;
    rig.Controller(64, 127);
    rig.Play(60, 0.1);
    rig.Controller(controller, 0);
    const bool cut = Peak(Between(rig.RenderSeconds(1).left, 0.01, 0.02)) == 0;
    EXPECT_EQ(cut, controller == 120);
    EXPECT_EQ(rig.Voices(), 0);
    rig.Play(62, 0.1, 1);
    EXPECT_EQ(rig.Voices(), 1) << controller;
  }
}

TEST(Mpe, BendsOnlyTheNoteOfAMemberChannel) {
  PluginRig rig;
  rig.SendRpn(6, 3);
  rig.Render(64);
  EXPECT_EQ(rig.Get(kMpe), 1);
  rig.NoteOn(69, 100, 0, 1);
  rig.Bend(8191, 0, 2);
  rig.Controller(1, 127, 0, 2);
  EXPECT_NEAR(CentsAboveA(rig), 0, 2);
  EXPECT_EQ(rig.Live().modWheel, 0);
  // An eighth of the way up gives 600 cents, so a member channel starts with a range of 48
  // semitones. At a range of 24 the same bend gives 300 without being sent again.
  rig.Bend(1024, 0, 1);
  EXPECT_NEAR(CentsAboveA(rig), 600, 2);
  rig.SendRpn(0, 24, 1);
  EXPECT_NEAR(CentsAboveA(rig), 300, 2);
  rig.SendRpn(0, 0, 1);
  EXPECT_NEAR(CentsAboveA(rig), 0, 2) << "a range set to none bends nothing";

  rig.Controller(1, 127, 0, 4);  // Beyond the zone.
  rig.SendRpn(6, 0);
  rig.Render(64);
  EXPECT_EQ(rig.Live().modWheel, 1);
  EXPECT_EQ(rig.Get(kMpe), 0);
}

TEST(Mpe, ZonesChooseTheMemberChannels) {
  const struct {
    int lower, upper;
    std::vector<int> members, others;  // 1..16
  } cases[] = {
      {0, 0, {2, 9, 16}, {1}},
      {3, 0, {2, 4}, {1, 5, 15, 16}},
      {0, 2, {14, 15}, {1, 2, 13, 16}},
      {3, 2, {4, 14}, {1, 5, 13, 16}},
  };
  for (const auto& c : cases) {
    // A new rig for each channel, so that no wheel value is left from the one before. A member's
    // wheel leaves the shared value alone; a zone's manager channel, 1 or 16, moves it.
    const auto wheelMoves = [&](int channel) {
      PluginRig rig;
      rig.Set(kMpe, 1);
      if (c.lower > 0) rig.SendRpn(6, c.lower, 0);
      if (c.upper > 0) rig.SendRpn(6, c.upper, 15);
      rig.Controller(1, 127, 0, channel - 1);
      rig.Render(64);
      return rig.Live().modWheel == 1;
    };
    for (const int channel : c.members)
      EXPECT_FALSE(wheelMoves(channel)) << c.lower << ' ' << c.upper << ' ' << channel;
    for (const int channel : c.others) EXPECT_TRUE(wheelMoves(channel)) << c.lower << ' ' << c.upper << ' ' << channel;
  }
}

TEST(MidiLearn, BindsOneControllerAndReportsItsLatestValue) {
  PluginRig rig;
  MidiLearn& learn = rig.Player().Learn();
  learn.Load("10:" + std::to_string(kVolume));
  learn.Arm(kVolume);
  rig.Controller(0, 5);  // A bank select is nothing to learn.
  for (int value = 118; value < 128; ++value) rig.Controller(7, value, value);
  rig.Controller(10, 0, 200);
  rig.Render(256);
  EXPECT_EQ(learn.ControllerOf(kVolume), 7);
  EXPECT_EQ(rig.Get(kVolume), GetParamInfo(kVolume).max);
  rig.Idle();
  EXPECT_EQ(rig.Reported(kVolume), std::vector{1.0});
}

TEST(MidiLearn, TellsAPushButtonByItsQuickRelease) {
  for (const bool button : {true, false}) {
    PluginRig rig;
    const auto send = [&](int value, double seconds = 0.01) {
      rig.Controller(20, value);
      rig.RenderSeconds(seconds);
      return rig.Get(kArpLatch) == 1;
    };
    rig.Player().Learn().Arm(kArpLatch);
    // Let go after 0.7 s it counts as a push button, whose presses toggle: on, on, off, off over
    // the four sends. After 0.9 s its value is followed instead: on, off, on, off.
    EXPECT_TRUE(send(127, button ? 0.7 : 0.9));
    EXPECT_EQ(send(0), button);
    EXPECT_EQ(send(127), !button);
    EXPECT_FALSE(send(0));
  }
}

TEST(MidiLearn, RunsAnActionForEachPress) {
  PluginRig rig;
  const ArpTransport& transport = rig.Player().Arps().arp[1].transport;
  rig.Player().Learn().Arm(kFirstActionTarget + RemoteActions::Number(1, kArpActionRecord));
  for (const bool recording : {true, false}) {
    // Two values above 0 in a row are one press: if 100 counted as well, recording would be
    // switched twice a round and end where it began.
    for (const int value : {127, 100, 0}) rig.Controller(30, value, 127 - value);
    rig.Render(256);
    rig.Idle();
    EXPECT_EQ(transport.recordMode == ArpRecordMode::Live, recording);
    EXPECT_EQ(rig.Get(kArp2Play), 1);
  }
}

TEST(MidiLearn, TextKeepsWhatOtherInstancesLearned) {
  EXPECT_EQ(MidiLearnText(ParseMidiLearnText("20:65552:t;7:22;8:2000;128:1;x;9:;-1:3")), "7:22;20:65552:t");
  EXPECT_EQ(MidiLearnText(ParseMidiLearnText("74:12;1:65537:t;200:5;7:1532;3:4:t:x;5:6:tt;2:9: t")),
            "1:65537:t;2:9;3:4;5:6;74:12");

  PluginRig rig;
  MidiLearn& learn = rig.Player().Learn();
  learn.Load("7:22;9:4");
  learn.Forget(4);
  learn.Arm(5);
  rig.Controller(8, 0);
  rig.Render(64);
  // What this instance changed wins over the stored text: 8 goes to 5, and 9 is gone because
  // target 4 was forgotten. Its untouched 7:22 gives way to the stored 7:23.
  const std::string stored = "7:23;8:1;9:4;10:3";
  EXPECT_EQ(learn.MergedText(stored), "7:23;8:5;10:3");
  learn.Load(stored);
  EXPECT_EQ(learn.ControllerOf(23), 7);
  EXPECT_EQ(learn.ControllerOf(5), 8);
}

}  // namespace
}  // namespace test
