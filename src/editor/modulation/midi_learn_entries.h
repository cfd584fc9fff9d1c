#pragma once

#include <functional>
#include <string>

#include "plugin/midi/midi_learn.h"
#include "ui/dialogs/menu.h"

// The editor's side of MIDI learn: it arms a target, and the plug-in binds the next controller that moves to it.
// A target is a parameter, or an arpeggiator's remote action. Main thread.

/// The lowest controller bound to the target; -1 for none.
int MidiLearnCcForParam(const MidiLearn& learn, int target);
/// Whether each press of the controller flips its switch; false for a number outside 0..127.
bool MidiLearnIsToggle(const MidiLearn& learn, int cc);
void MidiLearnSetToggle(MidiLearn& learn, int cc, bool on);
/// Unbinds every controller bound to the target.
void MidiLearnClearParam(MidiLearn& learn, int target);
/// A parameter's name, or "Arp " or "Arp 2 " and the action's; empty for anything else.
std::string MidiLearnTargetName(int target);
/// Bool parameters and choices of two: a controller can flip them on each press.
bool IsToggleParam(int target);

/// Appends the learn entries for the target, each of which calls `after` once it has acted: "MIDI Learn" (with the
/// bound controller), "Switch on each press" and "Clear MIDI Learn" while one is bound, and "Cancel MIDI Learn" while
/// any target waits for a controller. With `titled` the target's name heads them.
void AppendMidiLearnEntries(ui::Menu& menu, MidiLearn& learn, int target, bool titled,
                            const std::function<void()>& after);
