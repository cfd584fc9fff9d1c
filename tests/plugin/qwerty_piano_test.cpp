/*
 * Checks how computer keys become MIDI notes: two overlapping rows, octave and velocity shifts,
 * and note-offs that match their note-ons. Played gathers the messages that QwertyPiano hands to
 * its callback, so that tests can compare the exact sequence.
 */
#include "plugin/midi/qwerty_piano.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Played {
  std::vector<MidiMessage> messages;
  QwertyPiano::Send Sender() {
    // The callback holds a pointer to this object, which must therefore stay in place and outlive
    // it.
    return [this](const MidiMessage& message) { messages.push_back(message); };
  }
};

MidiMessage On(int note, int velocity = 100) { return MidiMessage::Make(MidiStatus::NoteOn, 0, note, velocity); }
MidiMessage Off(int note) { return MidiMessage::Make(MidiStatus::NoteOff, 0, note, 0); }

TEST(QwertyPiano, TwoRowsStartAnOctaveApart) {
  // In octave 3, z gives 12 * (3 + 1) = 48 and q lies twelve above. A key without a note gives -1,
  // and the result is not capped at 127: p in octave 8 gives 136.
  const struct {
    char32_t key;
    int octave, note;
  } cases[] = {{U'z', 3, 48}, {U',', 3, 60},  {U'q', 3, 60}, {U'p', 3, 76},
               {U'z', 0, 12}, {U'p', 8, 136}, {U'a', 3, -1}, {U'2', 3, 61}};
  for (const auto& c : cases) EXPECT_EQ(QwertyPiano::NoteOf(c.key, c.octave), c.note) << static_cast<char>(c.key);
}

TEST(QwertyPiano, AHeldKeyKeepsItsNoteAcrossAnOctaveChange) {
  QwertyPiano piano;
  Played played;
  const auto send = played.Sender();
  piano.Press(U'z', send);
  piano.Press(U'z', send);  // the system repeats a held key
  piano.ShiftOctave(+1);
  // This ends 48, the note that was started, although z stands for 60 by now.
  piano.Release(U'z', send);
  piano.Press(U'z', send);
  EXPECT_EQ(played.messages, (std::vector{On(48), Off(48), On(60)}));
}

TEST(QwertyPiano, TwoKeysOfOneNoteSoundItOnceUntilTheLastLetsGo) {
  QwertyPiano piano;
  Played played;
  const auto send = played.Sender();
  piano.Press(U',', send);
  piano.Press(U'q', send);
  // Comma and q both give 60, so neither the second press nor this first release sends anything.
  piano.Release(U',', send);
  EXPECT_EQ(played.messages, std::vector{On(60)});
  piano.Release(U'q', send);
  EXPECT_EQ(played.messages, (std::vector{On(60), Off(60)}));
}

TEST(QwertyPiano, VelocityAndOctaveStayInTheirRanges) {
  QwertyPiano piano;
  // A step is 10: three up from 100 would make 130 and stop at 127, and twenty down stop at 10.
  for (int i = 0; i < 3; ++i) piano.ShiftVelocity(+1);
  EXPECT_EQ(piano.Velocity(), 127);
  for (int i = 0; i < 20; ++i) piano.ShiftVelocity(-1);
  EXPECT_EQ(piano.Velocity(), 10);
  for (int i = 0; i < 9; ++i) piano.ShiftOctave(+1);
  EXPECT_EQ(piano.Octave(), 8);
  // Notes past the top of MIDI do not play.
  Played played;
  piano.Press(U'p', played.Sender());
  EXPECT_TRUE(played.messages.empty());
}

TEST(QwertyPiano, SwitchingOffEndsEveryHeldNote) {
  QwertyPiano piano;
  Played played;
  const auto send = played.Sender();
  piano.SetEnabled(true, send);
  piano.ShiftVelocity(-1);
  piano.Press(U'c', send);
  piano.Press(U'e', send);
  piano.SetEnabled(false, send);
  EXPECT_EQ(played.messages, (std::vector{On(52, 90), On(64, 90), Off(52), Off(64)}));
  EXPECT_FALSE(piano.Enabled());
}

}  // namespace
