/*
 * Describes the sources that can move other parameters: macros, XY pads, LFOs and random
 * generators, plus one smoothing time common to the section. DefineModulatorParams adds the macros
 * and pads through helpers that take the table, then loops over the LFO and random families and
 * passes one Member at a time. Family ids are resolved by the Member, while macro ids are offset
 * by index in the code below.
 */
#include "model/params/param_families.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

/// Rounded to single precision. Normalized values in saved automation depend on it.
constexpr double kSlowestLfoHz = static_cast<double>(0.01f);

Texts BiUni() { return {"Bi", "Uni"}; }

/// The random sources number the note lengths differently from everything else.
Texts RandomSyncNames() {
  // The position is the value, so this list cannot be swapped for LfoSyncDivisionNames or put into
  // musical order. Here "1/4" is 3, "Note (Global)" is 8 and "8 Bar" is 9, with "1/64T" last at
  // 33.
  return {"Free",   "1/1",    "1/2",    "1/4",    "1/8",    "1/16",  "1/4T",   "1/8T",   "Note (Global)",
          "8 Bar",  "4 Bar",  "2 Bar",  "1 Bar",  "1/2D",   "1/2T",  "1/4D",   "1/8D",   "1/16D",
          "1/16T",  "1/32D",  "1/32",   "1/32T",  "1/64",   "1/128", "8 BarD", "8 BarT", "4 BarD",
          "4 BarT", "2 BarD", "2 BarT", "1 BarD", "1 BarT", "1/64D", "1/64T"};
}

void DefineLfo(const Member& lfo) {
  // As a double, the lower limit is about 0.0099999998 Hz, slightly less than 0.01. Writing 0.01
  // instead would shift the range.
  lfo.Add(kLfoIds.rate, lfo.IsFirst() ? "LFO Rate" : "LFO# Rate", Rate(0.5, kSlowestLfoHz, 50));
  lfo.Add(kLfoIds.depth, lfo.IsFirst() ? "LFO Depth" : "LFO# Depth", Amount(1));
  lfo.Add(kLfoIds.shape, "LFO# Shape",
          Choice({"Sine", "Saw", "Square", "Tri", "S&H", "Custom", "Step", "Saw Dn", "Rnd LP"}));
  lfo.Add(kLfoIds.width, "LFO# Width", Amount(0));
  lfo.Add(kLfoIds.sync, "LFO# Sync", Choice(LfoSyncDivisionNames()));
  lfo.Add(kLfoIds.retrig, "LFO# Retrig", Switch(kOff));
  lfo.Add(kLfoIds.phase, "LFO# Phase", Amount(0));
  lfo.Add(kLfoIds.smooth, "LFO# Smooth", Amount(0));
  lfo.Add(kLfoIds.fadeIn, "LFO# Fade In", Real(0, 0, 8000, 1, "ms"));
  lfo.Add(kLfoIds.delay, "LFO# Delay", Real(0, 0, 4000, 1, "ms"));
  lfo.Add(kLfoIds.mode, "LFO# Mode", Choice({"Loop", "One-Shot"}));
  lfo.Add(kLfoIds.polarity, "LFO# Pol", Choice(BiUni()));
  lfo.Add(kLfoIds.stereo, "LFO# Stereo", Real(0, -100, 100, 1, "%"));
  lfo.Add(kLfoIds.transport, "LFO# Transport", Switch(kOff));
  lfo.Add(kLfoIds.wtStart, "LFO# WT Start", Real(0, 0, 1, 0.0001));
  lfo.Add(kLfoIds.wtEnd, "LFO# WT End", Real(1, 0, 1, 0.0001));
}

void DefineRandomSource(const Member& random) {
  // Both arrays are indexed by the random source and hold four entries, so the family must not
  // grow beyond four without extending them. The third source, index 2, starts as Walk at 2.2 Hz.
  // Each mode name must also match an entry of the choice below.
  constexpr std::array kDefaultModes{"Perlin", "S&H", "Walk", "Phi"};
  constexpr std::array kDefaultRatesHz{0.8, 1.4, 2.2, 3.1};
  random.Add(kRandomIds.mode, "RAND# Mode",
             Choice({"Perlin", "S&H", "Lorenz", "Gauss", "Walk", "Phi"}, kDefaultModes[random.Index()]));
  random.Add(kRandomIds.rate, "RAND# Rate", Rate(kDefaultRatesHz[random.Index()], 0.01, 40));
  random.Add(kRandomIds.sync, "RAND# Sync", Choice(RandomSyncNames()));
  random.Add(kRandomIds.stereo, "RAND# Stereo", Amount(0));
  random.Add(kRandomIds.polarity, "RAND# Pol", Choice(BiUni()));
  random.Add(kRandomIds.smooth, "RAND# Smooth", Amount(0));
}

void DefineMacros(TableBuilder& table) {
  constexpr std::array kNames{"Energy", "Space", "Sweep", "Move"};
  for (const Member& macro : table.Members(kNames.size())) {
    // The macro's own name replaces a numbered one, so index 2 is "Sweep" here and "Macro 3
    // Bipolar" on the next line. Both ids are offset by the index and need four consecutive values
    // each.
    macro.Add(kEnergy + macro.Index(), kNames[macro.Index()], Shown(ParamDisplay::Macro, Amount(0)));
    macro.Add(kMacro1Bipolar + macro.Index(), "Macro # Bipolar", Switch(kOff));
  }
}

void DefineXyPads(TableBuilder& table) {
  // The first pad's axes have no number in their names, unlike its switches, so the pads are
  // written out rather than looped over. Each axis starts in the middle of its range.
  table.Add(kXyPadX, "XY Pad X", FineAmount(0.5));
  table.Add(kXyPadY, "XY Pad Y", FineAmount(0.5));
  table.Add(kXyPad1On, "XY Pad 1 On", Switch(kOn));
  table.Add(kXyPad1Return, "XY Pad 1 Return", Switch(kOff));
  table.Add(kXyPad2X, "XY Pad 2 X", FineAmount(0.5));
  table.Add(kXyPad2Y, "XY Pad 2 Y", FineAmount(0.5));
  table.Add(kXyPad2On, "XY Pad 2 On", Switch(kOn));
  table.Add(kXyPad2Return, "XY Pad 2 Return", Switch(kOff));
}

}  // namespace

void DefineModulatorParams(TableBuilder& table) {
  DefineMacros(table);
  DefineXyPads(table);
  for (const Member& lfo : table.Members(kLfoIds.kCount)) DefineLfo(lfo);
  for (const Member& random : table.Members(kRandomIds.kCount)) DefineRandomSource(random);
  table.Add(kModSmooth, "Mod Smooth", Real(5, 0, 200, 0.1, "ms"));
}

}  // namespace param_table
