#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/scales.h"
#include "plugin/midi/midi_cc.h"
#include "plugin/midi/note_sender.h"
#include "plugin_rig.h"

namespace test {
namespace {

constexpr int kFifth = 1, kMajor = 2, kPhiDuo = 6;

void SwitchArpOn(PluginRig& rig) { rig.Set({{kArpOn, 1}, {kArpMode, 1}, {kOsc1ToArp, 1}}); }

TEST(Scales, MoveANoteToTheNearestDegree) {
  const struct {
    int note, scale, root, expected;
  } cases[] = {{61, 0, 5, 61}, {61, 1, 0, 60},  {66, 1, 0, 65}, {127, 1, 0, 127},
               {60, 1, 2, 59}, {71, 11, 0, 72}, {0, 11, 11, 0}, {127, 11, 8, 127}};
  for (const auto& c : cases) EXPECT_EQ(QuantizeNoteToScale(c.note, c.scale, c.root), c.expected) << c.note;
}

TEST(Notes, EndAsTheyBeganWhateverScaleAndChordBecame) {
  PluginRig rig;
  rig.Set({{kPitchQuantize, 1}, {kChordType, kMajor}});
  rig.NoteOn(61, 100, 130);
  EXPECT_EQ(rig.Sent(), "+60@130 +64@130 +67@130");
  rig.Set({{kPitchQuantize, 0}, {kChordType, 0}});
  rig.NoteOn(61, 0, 200);
  EXPECT_EQ(rig.Sent(), "-60@200 -64@200 -67@200");
}

TEST(Notes, SharedByTwoChordsLastUntilBothKeysAreUp) {
  for (const bool mpe : {false, true}) {
    PluginRig rig;
    rig.Set({{kChordType, kFifth}, {kMpe, mpe}});
    rig.NoteOn(60, 100, 0, 1);
    rig.NoteOn(67, 100, 1, 2);
    rig.NoteOff(60, 2, 1);
    EXPECT_EQ(rig.Sent(), "+60 +67 +74@1 -60@2");
    rig.NoteOff(67, 0, 2);
    EXPECT_EQ(rig.Sent(), "-67 -74");
    rig.RingOut();
    EXPECT_EQ(rig.Voices(), 0);
  }
}

TEST(Notes, OfAGoldenChordLieBetweenTheKeys) {
  PluginRig rig;
  rig.Set({{kWaveform, 0}, {kChordType, kPhiDuo}});
  const Signal audio = rig.Play(69, 1).left;
  EXPECT_GT(Amplitude(audio, 440 * 1.618034), 0.5 * Amplitude(audio, 440));
}

TEST(Notes, NeverHangWhateverIsPlayedAndSwitched) {
  PluginRig rig;
  rig.Set(kMidiOut, 1);
  rig.Player().Pads().SetChakraTone(3, true);
  std::mt19937 random(7);
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  const std::pair<ParamId, int> switches[] = {{kChordType, 9}, {kPitchQuantize, 4}, {kArpOn, 2},    {kArpMode, 3},
                                              {kOsc1ToArp, 2}, {kMpe, 2},           {kVoiceMode, 3}};
  for (int round = 0; round < 12; ++round) {
    for (int step = 0; step < 150; ++step) {
      const int key = 60 + pick(8), channel = pick(3);
      pick(2) ? rig.NoteOn(key, 100, pick(100), channel) : rig.NoteOff(key, pick(100), channel);
      const auto& [id, count] = switches[pick(std::size(switches))];
      if (pick(4) == 0) rig.Set(id, pick(count));
      if (pick(20) == 0) rig.Controller(64, 127 * pick(2));
      if (pick(30) == 0) rig.Player().GetDrone().Toggle();
      rig.Render(100);
    }
    for (int key = 60; key < 68; ++key)
      for (int channel = 0; channel < 3; ++channel) rig.NoteOff(key, 0, channel);
    rig.Controller(64, 0);
    if (rig.Player().GetDrone().IsOn()) rig.Player().GetDrone().Toggle();
    rig.RingOut();
    EXPECT_EQ(rig.Voices(), 0) << round;
    EXPECT_EQ(rig.Plug().Engine().Readouts().heldNoteCount, 0) << round;
    KeySet sounding;
    for (const MidiMessage& message : rig.midiOut) sounding[message.data1] = message.IsKeyDown();
    EXPECT_TRUE(sounding.none()) << round;
  }
}

TEST(Notes, FromTheEditorPlayAndTheLastChordIsRemembered) {
  PluginRig rig;
  for (const int key : {60, 100}) rig.Plug().Audio().Midi().SendMidiMsgFromUI({0, 0x90, uint8_t(key), 100});
  EXPECT_EQ(rig.Sent(), "+60 +100");
  rig.NoteOff(100);
  rig.Render(64);
  EXPECT_EQ(rig.Player().KeysToShow(), KeySet().set(60));
  EXPECT_EQ(rig.Player().Keys().LastChord(), KeySet().set(60).set(100));
}

// The keys to show hold the editor's presses before the audio thread plays them, but for a press that may be taken
// out there, one let go or ended before, and what a reset dropped; once played, the synthesizer's report holds them.
TEST(Notes, TheEditorsPressesShowBeforeTheyArePlayedAsThePlayWillShowThem) {
  const auto on = [](int key) { return MidiMessage::Make(MidiStatus::NoteOn, 0, key, 100); };
  const auto off = [](int key) { return MidiMessage::Make(MidiStatus::NoteOff, 0, key); };
  const struct {
    const char* name;
    std::function<void(PluginRig&)> setUp;
    std::vector<MidiMessage> sent;
    KeySet ahead, played;
  } cases[] = {
      {"a chord", {}, {on(60), on(64)}, KeySet().set(60).set(64), KeySet().set(60).set(64)},
      {"let go again", {}, {on(60), on(64), off(64)}, KeySet().set(60), KeySet().set(60)},
      {"pressed again", {}, {on(60), off(60), on(60)}, KeySet().set(60), KeySet().set(60)},
      {"all notes off",
       {},
       {on(60), MidiMessage::Make(MidiStatus::Controller, 0, kCcAllNotesOff), on(64)},
       KeySet().set(64),
       KeySet().set(64)},
      {"a key switch",
       [](PluginRig& rig) { rig.Player().Arps().arp[1].bank.slots[2].keySwitch = 62 + 1; },
       {on(60), on(62)},
       KeySet().set(60),
       KeySet().set(60)},
      {"a key switch waited for",
       [](PluginRig& rig) { rig.Player().Arps().arp[0].transport.keySwitchAssign = 3; },
       {on(60)},
       {},
       {}},
      {"the tap key", [](PluginRig& rig) { rig.Plug().Audio().Midi().Capture().Arm(1, 0); }, {on(60)}, {}, {}},
  };
  for (const auto& c : cases) {
    PluginRig rig;
    if (c.setUp) c.setUp(rig);
    for (const MidiMessage& message : c.sent) rig.Plug().SendMidiFromEditor(message);
    EXPECT_EQ(rig.Player().KeysToShow(), KeySet()) << c.name;
    EXPECT_EQ(rig.Plug().KeysToShow(), c.ahead) << c.name;
    rig.Render(64);
    EXPECT_EQ(rig.Player().KeysToShow(), c.played) << c.name;
    EXPECT_EQ(rig.Plug().KeysToShow(), c.played) << c.name;
  }
  // A key that was played shows down until its release is.
  PluginRig rig;
  rig.Plug().SendMidiFromEditor(on(60));
  rig.Render(64);
  rig.Plug().SendMidiFromEditor(off(60));
  EXPECT_EQ(rig.Plug().KeysToShow(), KeySet().set(60));
  rig.Render(64);
  EXPECT_EQ(rig.Plug().KeysToShow(), KeySet());
  // A press held back while the sound fades out shows down until it is played after the fade.
  rig.Plug().SendMidiFromEditor(MidiMessage::Make(MidiStatus::Controller, 0, kCcAllSoundOff));
  rig.Plug().SendMidiFromEditor(on(62));
  rig.Render(64);
  EXPECT_EQ(rig.Player().KeysToShow(), KeySet());
  EXPECT_EQ(rig.Plug().KeysToShow(), KeySet().set(62));
  rig.RenderSeconds(0.5);
  EXPECT_EQ(rig.Player().KeysToShow(), KeySet().set(62));
  EXPECT_EQ(rig.Plug().KeysToShow(), KeySet().set(62));
  // What a reset drops is never played.
  rig.Plug().SendMidiFromEditor(on(67));
  rig.Plug().OnReset({48000, 256, true});
  EXPECT_EQ(rig.Plug().KeysToShow(), KeySet());
}

TEST(MidiOut, EndsItsNotesWhenSwitchedOff) {
  PluginRig rig;
  rig.NoteOn(60);
  EXPECT_EQ(rig.Sent(), "+60");
  rig.midiOut.clear();
  rig.Set(kMidiOut, 0);
  rig.NoteOn(62);
  rig.Render(1024);
  EXPECT_EQ(rig.midiOut, (std::vector{MidiMessage::Make(MidiStatus::NoteOff, 0, 60),
                                      MidiMessage::Make(MidiStatus::Controller, 0, 123)}));
}

TEST(MidiOut, ARestartedNoteEndsWithItsLastEndAndOffsetsStayInTheBlock) {
  const auto text = [](const MidiOutput& output) {
    std::string sent;
    for (const MidiMessage& message : output)
      sent += (message.IsKeyDown() ? "+" : "-") + std::to_string(message.data1) + '@' + std::to_string(message.offset) +
              ' ';
    return sent;
  };
  const auto on = [](int64_t time) { return LoggedNote{.time = time, .note = 60, .velocity = 100}; };
  const auto off = [](int64_t time) { return LoggedNote{.time = time, .note = 60}; };
  NoteSender sender;
  MidiOutput output;
  sender.BeginBlock(true, output, 256);
  sender.Send(std::vector{on(1000), on(1010), off(1020)}, 1000);
  EXPECT_EQ(text(output), "+60@0 -60@10 +60@10 ");
  output.Clear();
  sender.BeginBlock(true, output, 1);
  sender.Send(std::vector{off(1300)}, 1256);
  EXPECT_EQ(text(output), "-60@0 ");
}

TEST(Arpeggiator, TakesOverHeldKeysAndPlaysThemOnTheGrid) {
  PluginRig rig;
  rig.NoteOn(60);
  rig.NoteOn(64);
  rig.Sent();
  SwitchArpOn(rig);
  rig.Set({{kArpGate, 0.5}, {kArpRate, *ParamValueFromText(kArpRate, "1/8", rig.Plug().TextContext())}});
  EXPECT_EQ(rig.Sent(24001), "-60 -64 +60 -60@6000 +64@12000 -64@18000 +60@24000");
  rig.Controller(123, 0);
  EXPECT_EQ(rig.Sent(24000), "-60 cc123");
}

// A reset forgets the held keys and leaves the arpeggiator idle, unless it brings a new rate: the keys are then still
// down, as for the sampler's voices, and the arpeggiator plays on in time.
TEST(Arpeggiator, StopsAtAResetButPlaysOnAtANewRate) {
  const struct {
    double rate;
    const char *after, *released;
  } cases[] = {{kRate, "-60 cc123", ""}, {96000, "-60 cc123 +64@6000 -64@30000 +60@30000", "-60"}};
  for (const auto& c : cases) {
    PluginRig rig;
    SwitchArpOn(rig);
    rig.Set({{kArpGate, 1}, {kArpRate, *ParamValueFromText(kArpRate, "1/8", rig.Plug().TextContext())}});
    rig.NoteOn(60);
    rig.NoteOn(64);
    EXPECT_EQ(rig.Sent(9000), "+60");
    rig.Restart({.sampleRate = c.rate});
    EXPECT_EQ(rig.Sent(48000), c.after) << c.rate;
    rig.NoteOff(60);
    rig.NoteOff(64);
    EXPECT_EQ(rig.Sent(48000), c.released) << c.rate;
    EXPECT_EQ(rig.Voices(), 0);
  }
}

/// The notes that the MIDI output started while `frames` were rendered, in order.
std::string StartedNotes(PluginRig& rig, int frames) {
  std::string started;
  std::istringstream sent(rig.Sent(frames));
  for (std::string word; sent >> word;)
    if (word[0] == '+') started += (started.empty() ? "" : " ") + word.substr(1, word.find('@') - 1);
  return started;
}

// Switched off between two phrases, a looping pattern waits at its place and goes on from there when it is switched on
// again, as Pause does; Stop and Rewind are what take it back to its first step.
TEST(Arpeggiator, SwitchedOffAndOnGoesOnWithItsPatternWhereItStood) {
  PluginRig rig;
  SwitchArpOn(rig);
  rig.Set({{kArpGate, 0.5},
           {kArpLoop, 1},
           {kArpSync, 0},
           {kArpRate, *ParamValueFromText(kArpRate, "1/8", rig.Plug().TextContext())}});
  ArpPattern& pattern = rig.Player().Arps().arp[0].bank.slots[0].pattern;
  pattern.SetLength(8);
  for (int step = 0; step < 8; ++step) pattern.SetStep(step, {.pitch = step});
  constexpr int kStepFrames = 12000;
  rig.NoteOn(60);
  EXPECT_EQ(StartedNotes(rig, 3 * kStepFrames - 100), "60 61 62");
  rig.NoteOff(60);
  rig.Set(kArpOn, 0);
  EXPECT_EQ(StartedNotes(rig, 2 * kStepFrames), "");
  rig.Set(kArpOn, 1);
  rig.NoteOn(60);
  EXPECT_EQ(StartedNotes(rig, 2 * kStepFrames - 100), "63 64");
}

// Under a rhythm that sounds one step in three, an arpeggiator switched off with every key up keeps its place in the
// rhythm as in the pattern; with keys held, notes latched or the chord that "Play" keeps, it lets go of them, and its
// rhythm starts again with the next phrase, also when its key comes a while after the switch-on: no step that
// nobody hears is taken at once then.
TEST(Arpeggiator, SwitchedOffWithEveryKeyUpKeepsItsPlaceInTheRhythm) {
  enum class AtSwitchOff { KeyHeld, KeysUp, NotesLatched, ChordKeptForPlay };
  constexpr int kStepFrames = 12000;
  const struct {
    AtSwitchOff state;
    const char* afterSwitchOn;
    const char* afterALateKey;  ///< Half a step after the switch-on.
  } cases[] = {{AtSwitchOff::KeyHeld, "62", "62"},
               {AtSwitchOff::KeysUp, "63", "63"},
               {AtSwitchOff::NotesLatched, "62", "62"},
               // The kept chord begins the phrase at the switch-on, so the key comes to its second and third steps.
               {AtSwitchOff::ChordKeptForPlay, "62", ""}};
  for (const auto& c : cases)
    for (const bool late : {false, true}) {
      PluginRig rig;
      SwitchArpOn(rig);
      rig.Set({{kArpGate, 0.5},
               {kArpLoop, 1},
               {kArpSync, 0},
               {kArpLatch, c.state == AtSwitchOff::NotesLatched ? 1.0 : 0.0},
               {kArpPlay, c.state == AtSwitchOff::ChordKeptForPlay ? 1.0 : 0.0},
               {kArpPattern, *ParamValueFromText(kArpPattern, "Skip3", rig.Plug().TextContext())},
               {kArpRate, *ParamValueFromText(kArpRate, "1/8", rig.Plug().TextContext())}});
      ArpPattern& pattern = rig.Player().Arps().arp[0].bank.slots[0].pattern;
      pattern.SetLength(8);
      for (int step = 0; step < 8; ++step) pattern.SetStep(step, {.pitch = step});
      rig.NoteOn(60);
      ASSERT_EQ(StartedNotes(rig, 2 * kStepFrames - 100), "60");
      if (c.state != AtSwitchOff::KeyHeld) rig.NoteOff(60);
      rig.Render(64);
      rig.Set(kArpOn, 0);
      rig.Render(kStepFrames);
      if (c.state == AtSwitchOff::KeyHeld) rig.NoteOff(60);
      rig.Render(kStepFrames);
      rig.Set(kArpOn, 1);
      rig.Render(late ? kStepFrames / 2 : 0);
      rig.NoteOn(60);
      EXPECT_EQ(StartedNotes(rig, 2 * kStepFrames - 100), std::string(late ? c.afterALateKey : c.afterSwitchOn))
          << static_cast<int>(c.state) << " " << late;
    }
}

// Under X-Morph's Step Strum the fader plays the step under it as it moves. Moved while the arpeggiator was switched
// off or paused, it has moved by the time the arpeggiator plays again, which then plays the step that is under it now.
TEST(Arpeggiator, AStrumFaderMovedWhileTheArpeggiatorWasOffPlaysItsStepOnceOn) {
  enum class Away { SwitchedOff, Paused };
  for (const Away away : {Away::SwitchedOff, Away::Paused}) {
    PluginRig rig;
    SwitchArpOn(rig);
    rig.Set({{kArpGate, 0.5}, {kArpPlay, 1}, {kArpXMorphTarget, 5}, {kArpXMorph, 0.05}});
    ArpTrack& track = rig.Player().Arps().arp[0];
    track.bank.slots[0].pattern.SetLength(8);
    for (int step = 0; step < 8; ++step) track.bank.slots[0].pattern.SetStep(step, {.pitch = step});
    // The chord that "Play" keeps.
    rig.NoteOn(60);
    rig.NoteOff(60, 100);
    rig.Render(512);
    rig.Set(kArpXMorph, 0.3);
    ASSERT_EQ(StartedNotes(rig, 2048), "62");
    if (away == Away::SwitchedOff) rig.Set(kArpOn, 0);
    if (away == Away::Paused) track.transport.paused = true;
    rig.Render(2048);
    rig.Set(kArpXMorph, 0.55);
    rig.Render(2048);
    if (away == Away::SwitchedOff) rig.Set(kArpOn, 1);
    if (away == Away::Paused) track.transport.paused = false;
    EXPECT_EQ(StartedNotes(rig, 2048), "64") << static_cast<int>(away);
  }
}

TEST(Arpeggiator, KeySwitchIsLearnedAndThenSelectsItsPatternInSilence) {
  PluginRig rig;
  ArpTrack& track = rig.Player().Arps().arp[1];
  track.transport.keySwitchAssign = 3;
  for (const int selected : {0, 3}) {
    rig.NoteOn(24);
    rig.NoteOff(24, 10);
    EXPECT_EQ(rig.Sent(), "");
    rig.Idle();
    EXPECT_EQ(track.bank.currentPattern, selected);
  }
}

/// Plays A4, switches the drone on and lets the key go.
void DroneOnA4(PluginRig& rig) {
  rig.NoteOn(69);
  rig.Render(256);
  rig.Player().GetDrone().Toggle();
  rig.NoteOff(69, 1000);
}

TEST(Drone, HoldsTheLastNoteUntilItIsToggledOff) {
  PluginRig rig;
  DroneOnA4(rig);
  EXPECT_NEAR(PitchHz(Between(rig.RenderSeconds(1).left, 0.8, 1)), 440, 0.5);
  EXPECT_EQ(rig.Voices(), 1);
  EXPECT_TRUE(rig.Player().KeysToShow()[69]);
  rig.Player().GetDrone().Toggle();
  rig.RingOut();
  EXPECT_EQ(rig.Voices(), 0);
}

// A reset that keeps the pedals down, as a new audio device or a host's deactivation at the same rate brings, keeps
// the drone too; "all notes off" still ends it.
TEST(Drone, HoldsThroughAResetThatKeepsThePedals) {
  PluginRig rig;
  DroneOnA4(rig);
  rig.RenderSeconds(0.5);
  rig.Restart({});
  EXPECT_NEAR(PitchHz(Between(rig.RenderSeconds(1).left, 0.8, 1)), 440, 0.5);
  EXPECT_EQ(rig.Voices(), 1);
  EXPECT_TRUE(rig.Player().KeysToShow()[69]);
  rig.Controller(123, 0);
  rig.RingOut();
  EXPECT_EQ(rig.Voices(), 0);
  EXPECT_FALSE(rig.Player().GetDrone().IsOn());
}

TEST(ChakraTones, SoundWithTheKeysAndOutlastAPanicButNoRestore) {
  PluginRig rig;
  rig.Set(kWaveform, 0);
  rig.Player().Pads().SetChakraTone(7, true);
  EXPECT_EQ(Peak(rig.RenderSeconds(0.1).left), 0);
  const auto toneLevel = [&] { return Amplitude(Between(rig.Play(36, 0.5, 1).left, 0.1, 0.5), 528); };
  EXPECT_GT(toneLevel(), 0.01);
  EXPECT_EQ(rig.Voices(), 0);
  rig.Controller(120, 0);
  EXPECT_GT(toneLevel(), 0.01);
  rig.Plug().Audio().Fade().Request();
  EXPECT_LT(toneLevel(), 0.002);
}

TEST(CaptureKey, TurnsTheFirstKeyIntoTapsOnTheAudition) {
  PluginRig rig;
  CaptureKey& capture = rig.Plug().Audio().Midi().Capture();
  capture.Arm(0.5, 10);
  rig.Plug().Audio().Preview().Start(std::make_shared<PreviewPCM>(PreviewPCM{Signal(1000), Signal(1000), kRate / 2}),
                                     1);
  rig.NoteOn(36, 100, 500);
  rig.NoteOn(60, 100, 600);
  rig.NoteOn(36, 100, 3000);
  EXPECT_EQ(rig.Sent(4096), "+60@600");
  for (const int64_t expected : {int64_t{240}, CaptureKey::kTapWhileStopped}) {
    int64_t frame = 0;
    ASSERT_TRUE(capture.PopTap(frame));
    EXPECT_EQ(frame, expected);
  }
}

}  // namespace
}  // namespace test
