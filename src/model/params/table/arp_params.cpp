/*
 * Defines the arp parameters: first the morph and routing parameters, which exist once, then the
 * notes, rhythm and transport of each arp. Both arps pass through the same three functions, so a
 * changed range or list applies to both. In a choice, a text's position is the parameter's value,
 * so inserting or reordering texts changes what existing values mean.
 */
#include "model/params/param_families.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

// "# Chord" uses only the first five of these and "# Chord Shape" all 19, so value 3 is "PhiPair"
// in both. A name inserted among the first five would change both lists.
Texts ArpChordShapeNames() {
  return {"Single", "Triad",    "Power5", "PhiPair", "OctPair", "Minor", "Min 7", "Maj 7", "Dom 7",   "Dim",
          "Dim 7",  "Half-Dim", "Aug",    "Sus 2",   "Sus 4",   "Add 9", "6th",   "Min 6", "My Chord"};
}

// The texts count from 1 but the values from 0: the text "2" is value 1.
Texts PatternNumbers() {
  return {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
}

void DefineNotes(const Member& arp) {
  arp.Add(kArpIds.on, "# On", Switch(kOn));
  arp.Add(kArpIds.mode, "# Mode", Choice({"Off", "Up", "Down", "UpDn", "Rand", "DnUp", "Converge", "Diverge"}));
  arp.Add(kArpIds.order, "# Order", Choice({"As-Played", "Pitch-Up"}, "Pitch-Up"));
  arp.Add(kArpIds.octaves, "# Oct", Whole(1, 1, 4));
  arp.Add(kArpIds.transpose, "# Transp", Whole(0, -24, 24, "st"));
  arp.Add(kArpIds.keyTranspose, "# Key Transpose", Switch(kOff));
  arp.Add(kArpIds.fixedNotes, "# Fixed Notes", Switch(kOff));
  arp.Add(kArpIds.chord, "# Chord", Choice(FirstOf(ArpChordShapeNames(), 5)));
  arp.Add(kArpIds.chordShape, "# Chord Shape", Choice(ArpChordShapeNames()));
  arp.Add(kArpIds.latch, "# Latch", Switch(kOff));
  arp.Add(kArpIds.followMidi, "# Follow MIDI", Switch(kOff));
}

void DefineRhythm(const Member& arp) {
  arp.Add(kArpIds.pattern, "# Pattern",
          Choice({"Free", "Euclid", "Fib", "Skip2", "Skip3", "Stutter", "Ping", "Spiral"}));
  arp.Add(kArpIds.swing, "# Swing", Amount(0));
  arp.Add(kArpIds.gate, "# Gate", Real(0.8, 0.05, 1, 0.01));
  arp.Add(kArpIds.gateCurve, "# Gate Curve", Choice({"Even", "Decay", "Build", "Pump"}));
  arp.Add(kArpIds.velocity, "# Vel", Choice({"Fixed", "Accent", "Ramp", "Random", "Fibonacci"}));
  arp.Add(kArpIds.accent, "# Accent", Percent(0));
  arp.Add(kArpIds.rest, "# Rest", Amount(0));
  arp.Add(kArpIds.euclidSteps, arp.IsFirst() ? "Euc Steps" : "# Euc Steps", Whole(8, 2, 16));
  // Steps and pulses are constrained separately, so 16 pulses can be set together with 2 steps.
  arp.Add(kArpIds.euclidPulses, arp.IsFirst() ? "Euc Pulses" : "# Euc Pulses", Whole(5, 1, 16));
  arp.Add(kArpIds.euclidRotate, arp.IsFirst() ? "Euc Rotate" : "# Euc Rotate", Whole(0, 0, 15));
}

void DefineTransport(const Member& arp) {
  // Not sorted by length: the plain rates are values 0 to 6, those with T 7 to 10 and those with D
  // 11 to 14. Stepping up from "2/1" lands on "1/32T".
  arp.Add(kArpIds.rate, "# Rate",
          Choice({"1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "1/32T", "1/16T", "1/8T", "1/4T", "1/32D", "1/16D",
                  "1/8D", "1/4D"},
                 "1/8"));
  // The range spans a ratio of 64, so the middle position gives 0.125 * sqrt(64) = 1, the default.
  arp.Add(kArpIds.speed, "# Speed", Real(1, 0.125, 8, 0.01, "x", ParamShape::Exponential));
  arp.Add(kArpIds.sync, "# Sync", Switch(kOn));
  arp.Add(kArpIds.tempo, "# Tempo", Real(120, 40, 240, 0.1, "BPM"));
  arp.Add(kArpIds.startDelay, "# Start Delay", Time(0, 0, 4000));
  arp.Add(kArpIds.restart, "# Restart", Switch(kOff));
  // These are independent switches; nothing here stops reverse, forward/reverse and random from
  // being on together.
  arp.Add(kArpIds.play, "# Play", Switch(kOff));
  arp.Add(kArpIds.loop, "# Loop", Switch(kOn));
  arp.Add(kArpIds.reverse, "# Reverse", Switch(kOff));
  arp.Add(kArpIds.forwardReverse, "# Fwd/Rev", Switch(kOff));
  arp.Add(kArpIds.random, "# Random", Switch(kOff));
}

void DefineMorph(TableBuilder& table) {
  table.Add(kArpXMorphTarget, "Arp X-Morph Target",
            Choice({"Off", "Arp 1/2 Steps", "Pattern A/B Steps", "Pattern Select", "Song Select", "Step Strum"}));
  table.Add(kArpXMorph, "Arp X-Morph", FineAmount(0));
  table.Add(kArpXMorphA, "Arp X-Morph A", Choice(PatternNumbers()));
  table.Add(kArpXMorphB, "Arp X-Morph B", Choice(PatternNumbers(), "2"));
  table.Add(kArpXMorphMotion, "Arp X-Morph Motion",
            Choice({"Manual", "Loop", "One Shot", "Reverse", "Loop Reverse", "Fwd/Rev"}));
  // The default is given by its text: "1" is the third entry and so value 2, while value 1 is
  // "1/2".
  table.Add(kArpXMorphLength, "Arp X-Morph Length", Choice({"1/4", "1/2", "1", "2", "4", "8", "16", "32"}, "1"));
  table.Add(kArpXMorphSync, "Arp X-Morph Sync", Switch(kOn));
  table.Add(kArpXMorphArp, "Arp X-Morph Arp", Choice({"ARP 1", "ARP 2", "Both"}));
}

// The names also decide the unit in UnitOfParam: "OSC1→Arp" counts to the first oscillator and
// "Samp→Arp" to the sampler, while "Arp Unrouted Oscs" and "MIDI Out" match no mark and belong to
// none.
void DefineRouting(TableBuilder& table) {
  table.Add(kArpUnroutedOscs, "Arp Unrouted Oscs", Choice({"Mute", "Play"}));
  table.Add(kOsc1ToArp, "OSC1→Arp", Switch(kOff));
  table.Add(kOsc2ToArp, "OSC2→Arp", Switch(kOff));
  table.Add(kOsc3ToArp, "OSC3→Arp", Switch(kOff));
  table.Add(kSampToArp, "Samp→Arp", Switch(kOff));
  table.Add(kMidiOut, "MIDI Out", Switch(kOff));
}

}  // namespace

void DefineArpParams(TableBuilder& table) {
  DefineMorph(table);
  DefineRouting(table);
  for (const Member& arp : table.Members({"Arp", "Arp 2"})) {
    DefineNotes(arp);
    DefineRhythm(arp);
    DefineTransport(arp);
  }
}

}  // namespace param_table
