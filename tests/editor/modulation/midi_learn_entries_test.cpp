/*
 * Checks the MIDI learn entries at the end of a control's context menu, and the names of the
 * targets they bind. The fixture tests build a menu for a parameter, run an entry's action through
 * `Choose` and read the outcome from the learn state. Binding takes two steps, arming a target and
 * then handling a controller message, and the menu is built anew after each change to see how its
 * entries follow.
 */
#include "editor/modulation/midi_learn_entries.h"

#include "model/params/param_info.h"
#include "modulation_rig.h"

namespace {

using test::Choose;
using test::Entry;
using test::Texts;
using Rig = test::ModulationRig;

constexpr int kMoved = 64;

// The search has no upper bound, so it ends only because the parameter table holds a toggle
// parameter.
int FirstSwitchParam() {
  int param = 0;
  while (!IsToggleParam(param)) ++param;
  return param;
}

// A target below zero and an action offset that has no action, here 10 and 128, both give an empty
// name.
TEST(MidiLearnNames, TargetsAreNamedByTheirParameterOrTheirArpeggiatorAction) {
  const struct {
    int target;
    std::string name;
  } cases[] = {{kFirstActionTarget + 68, "Arp 2 Live / Step"}, {kFirstActionTarget + 16, "Arp Pattern 1"},
               {kFirstActionTarget + 103, "Arp 2 Song 8"},     {kFirstActionTarget + 10, ""},
               {kFirstActionTarget + 0, "Arp Stop"},           {kFirstActionTarget + 128, ""},
               {kAttack, GetParamInfo(kAttack).name},          {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(MidiLearnTargetName(c.target), c.name) << c.target;
  EXPECT_FALSE(IsToggleParam(kFirstActionTarget + 1));
  EXPECT_FALSE(IsToggleParam(kAttack));
}

TEST_F(Rig, TheLearnEntriesFollowTheBindingOfTheirTarget) {
  const int toggle = FirstSwitchParam();
  EXPECT_EQ(Texts(MenuFor(toggle)).back(), "MIDI Learn");

  Choose(MenuFor(toggle), {"MIDI Learn"});
  EXPECT_EQ(Learn().ArmedTarget(), toggle);
  EXPECT_NE(Entry(MenuFor(kAttack), {"Cancel MIDI Learn"}), nullptr) << "whoever armed it";
  Learn().HandleController(21, kMoved, 0);
  EXPECT_EQ(MidiLearnCcForParam(Learn(), toggle), 21);

  const ui::Menu bound = MenuFor(toggle);
  EXPECT_EQ(Texts(bound).back(), "Clear MIDI Learn");
  EXPECT_NE(Entry(bound, {"MIDI Learn  (CC 21)"}), nullptr);
  EXPECT_FALSE(Entry(bound, {"Switch on each press"})->checked);
  Choose(bound, {"Switch on each press"});
  EXPECT_TRUE(MidiLearnIsToggle(Learn(), 21));
  EXPECT_TRUE(Entry(MenuFor(toggle), {"Switch on each press"})->checked);
  EXPECT_TRUE(Learn().TakeChanged()) << "the preferences are written";

  Learn().Arm(kAttack);
  Learn().HandleController(22, kMoved, 0);
  // `required` is false because the entry's absence is the expected result; otherwise the lookup
  // itself would fail the test.
  EXPECT_EQ(Entry(MenuFor(kAttack), {"Switch on each press"}, false), nullptr) << "a continuous parameter";

  Choose(MenuFor(toggle), {"Clear MIDI Learn"});
  EXPECT_EQ(MidiLearnCcForParam(Learn(), toggle), -1);
  EXPECT_FALSE(MidiLearnIsToggle(Learn(), 21));
  EXPECT_FALSE(MidiLearnIsToggle(Learn(), 200));
  // No expectation follows: with a controller number below zero the call only has to return.
  MidiLearnSetToggle(Learn(), -1, true);
}

TEST_F(Rig, CancellingDisarmsWhatAnyControlArmed) {
  Choose(MenuFor(kAttack), {"MIDI Learn"});
  Choose(MenuFor(kDecay), {"Cancel MIDI Learn"});
  EXPECT_EQ(Learn().ArmedTarget(), kNoLearnTarget);
  ui::Menu titled;
  AppendMidiLearnEntries(titled, Learn(), kFirstActionTarget + 2, true, nullptr);
  EXPECT_EQ(Texts(titled), (std::vector<std::string>{"Arp Rewind", "MIDI Learn"}));
}

}  // namespace
