/*
 * Describes everything a single oscillator offers, from its source and output to unison, shaping,
 * sub oscillator, sample playback and grains. DefineOscillatorParams visits each member of the
 * oscillator family once and sends it through all the helpers, so every oscillator has the full
 * set whichever source it plays. The first oscillator differs in a few names and defaults. The
 * functions at the top build choice lists from data kept elsewhere, namely the built-in waves, the
 * MIDI note names and the sub pitch table, so those sources also decide what the stored positions
 * mean.
 */
#include "model/note_names.h"
#include "model/params/param_families.h"
#include "model/params/sub_pitch.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"
#include "model/wavetable/builtin_waves.h"

namespace param_table {
namespace {

// The highest wave number that can be selected; counting from 0, that gives 2048 numbers.
constexpr int kLastLibraryWave = 2047;
constexpr int kNumMidiNotes = 128;

/// A choice among the whole wavetable library, of which only the built-in waves have fixed names.
ParamInfo Wave(int defaultWave) {
  // Names are collected just for the waves below kFirstFileWave. The default and maximum are then
  // overwritten, because the list of names is shorter than the selectable range. Waves from
  // kFirstFileWave to 2047 are therefore valid values without a text in this list, and their names
  // have to come from the WaveName display.
  Texts names;
  for (int wave = 0; wave < kFirstFileWave; ++wave) names.push_back(BuiltinWaveName(wave));
  ParamInfo info = Shown(ParamDisplay::WaveName, Choice(names));
  info.defaultValue = defaultWave;
  info.max = kLastLibraryWave;
  return info;
}

Texts NoteNameTexts() {
  Texts names;
  // Starting at note 0 makes the position equal to the MIDI note number, so a key limit can be
  // compared with a note directly.
  for (int note = 0; note < kNumMidiNotes; ++note) names.push_back(MidiNoteName(note));
  return names;
}

Texts SubPitchTexts() {
  Texts texts;
  // The texts follow the order of kSubPitchTable, so the selected value is also an index into that
  // table. Reordering its rows would change the pitch of stored values.
  for (const SubPitch& pitch : kSubPitchTable) texts.emplace_back(pitch.text);
  return texts;
}

void DefineSource(const Member& osc) {
  osc.Add(kOscIds.on, "OSC# On", Switch(kOn));
  osc.Add(kOscIds.solo, "OSC# Solo", Switch(kOff));
  osc.Add(kOscIds.source, "OSC# Source",
          Choice({"Wavetable", "Sample", "Gran WT", "Gran Smp", "Gran WT Follow", "Gran Smp Follow"}));
  // The first oscillator starts on kGenesisWave and the others on wave 0.
  osc.Add(kOscIds.wave, osc.IsFirst() ? "Waveform" : "OSC# Wave", Wave(osc.IsFirst() ? kGenesisWave : 0));
  osc.Add(kOscIds.wtPos, "OSC# WT Pos", Amount(0));
  // Start and end each cover the full range from 0 to 1, so nothing in these limits prevents a
  // start beyond the end.
  osc.Add(kOscIds.wtStart, "O# WT Start", Real(0, 0, 1, 0.0001));
  osc.Add(kOscIds.wtEnd, "O# WT End", Real(1, 0, 1, 0.0001));
  osc.Add(kOscIds.view3D, "OSC # View 3D", Switch(kOff));
  osc.Add(kOscIds.phase, "OSC# Phase", Real(0, 0, 360, 1, "°"));
  osc.Add(kOscIds.randomPhase, "OSC# RndPh", Amount(0.5));
  osc.Add(kOscIds.phaseReverse, "OSC# PhaseRev", Switch(kOff));
}

void DefineOutput(const Member& osc) {
  // All oscillators are switched on by default, but only the first has a level above 0. The scale
  // runs to 10, not 1.
  osc.Add(kOscIds.level, "OSC# Level", Real(osc.IsFirst() ? 7 : 0, 0, 10, 0.1));
  osc.Add(kOscIds.pan, "OSC# Pan", SignedAmount(0));
  osc.Add(kOscIds.stereo, "O# Stereo", Amount(0.7));
  osc.Add(kOscIds.trueStereo, "OSC# True Stereo", Switch(kOff));
  osc.Add(kOscIds.velSens, "O# Vel Sens", Amount(1));
  osc.Add(kOscIds.ampEnv, "OSC# Amp Env", Choice(EnvelopeNames()));
  osc.Add(kOscIds.eqLow, "OSC# EQ Low", Decibels(0, -18, 18));
  osc.Add(kOscIds.eqMid, "OSC# EQ Mid", Decibels(0, -18, 18));
  osc.Add(kOscIds.eqHigh, "OSC# EQ High", Decibels(0, -18, 18));
  // The two EQ crossovers meet at 1000 Hz without overlapping, so the lower one cannot rise above
  // the upper one.
  osc.Add(kOscIds.eqLoMid, "OSC# EQ Lo-Mid", Frequency(250, 40, 1000));
  osc.Add(kOscIds.eqMidHi, "OSC# EQ Mid-Hi", Frequency(2500, 1000, 16000));
  // Only the first oscillator is bound to the first filter by default. The two bindings below
  // start off for every oscillator.
  osc.Add(kOscIds.filter1Bind, "OSC# Filt Bind", Switch(osc.IsFirst()));
  osc.Add(kOscIds.filter2Bind, "OSC# F2 Bind", Switch(kOff));
  osc.Add(kOscIds.filter3Bind, "OSC# F3 Bind", Switch(kOff));
}

void DefinePitchAndKeys(const Member& osc) {
  osc.Add(kOscIds.semi, "OSC# Semi", Whole(0, -48, 48, "st"));
  osc.Add(kOscIds.fine, "OSC# Fine", Cents(0, -100, 100));
  osc.Add(kOscIds.pitch12, "OSC# Pitch 12", Whole(0, -12, 12, "st"));
  osc.Add(kOscIds.keyTrack, "OSC# KeyTrk", Amount(1));
  osc.Add(kOscIds.bend, "OSC# Bend", Switch(kOn));
  osc.Add(kOscIds.glide, "OSC# Glide", Milliseconds(0, 0, 4000));
  osc.Add(kOscIds.glideTo, "OSC# Glide To", Choice({"Both", "Main", "Sub"}));
  osc.Add(kOscIds.keyLo, "OSC# Key Lo", Choice(NoteNameTexts()));
  // The default is found by text, so it relies on MidiNoteName spelling a note "G9". Where note 60
  // is C4 that is note 127, and together with the lowest note as the other limit it spans the
  // whole keyboard.
  osc.Add(kOscIds.keyHi, "OSC# Key Hi", Choice(NoteNameTexts(), "G9"));
  osc.Add(kOscIds.chord, "OSC# Chord", Switch(kOn));
  osc.Add(kOscIds.voice, "OSC# Voice", Choice(VoiceModes()));
}

void DefineUnison(const Member& osc) {
  osc.Add(kOscIds.unison, osc.IsFirst() ? "Unison" : "OSC# Unison", Whole(1, 1, 16));
  // "Master" must be one of the texts from UnisonStacks; renaming it there means changing it here
  // too.
  osc.Add(kOscIds.uniStack, "O# Uni Stack", Choice(UnisonStacks(), "Master"));
  osc.Add(kOscIds.uniDetune, "O# Uni Det", Real(51, 0, 1200, 0.1, "ct", ParamShape::Power2));
  osc.Add(kOscIds.uniBlend, "O# Uni Bln", Percent(85.5));
  osc.Add(kOscIds.uniSpread, "O# Uni Sprd", Percent(70));
  osc.Add(kOscIds.uniWidth, "O# Uni Width", Real(1, 0, 2, 0.01));
  osc.Add(kOscIds.detunePower, "O# Det Pow", SignedAmount(0.58));
  osc.Add(kOscIds.detuneMode, "O# Det Mode", Choice(DetuneModes()));
  osc.Add(kOscIds.uniPhase, "O# Uni Phase", Choice({"Retrig", "Free"}));
  osc.Add(kOscIds.uniRandom, "O# Uni Rnd", Cents(0, 0, 100));
  osc.Add(kOscIds.uniDrift, "O# Uni Drft", Cents(0, 0, 100));
  osc.Add(kOscIds.uniJitter, "O# Uni Jit", Cents(0, 0, 100));
  osc.Add(kOscIds.wtSpread, "O# WT Spread", Percent(0));
  osc.Add(kOscIds.wtSpreadMode, "O# WT Spread Mode", Choice({"Linear", "Fib", "Random"}));
  osc.Add(kOscIds.warpSpread, "O# Warp Sprd", Amount(0));
  osc.Add(kOscIds.distSpread, "O# Dist Spr", Percent(0));
  osc.Add(kOscIds.specUnison, "O# Spec Unison", Switch(kOff));
}

void DefineShaping(const Member& osc) {
  osc.Add(kOscIds.shape, "OSC# Shape", Choice({"Off", "Clip", "Fold", "Crush", "FM"}));
  osc.Add(kOscIds.shapeAmount, "OSC# Shape Amt", Amount(0));
  osc.Add(kOscIds.feedback, "OSC# Feedback", Amount(0));
  // The default is the second entry rather than Off, and the amount on the next parameter starts
  // at 0.5.
  osc.Add(kOscIds.specMorph, osc.IsFirst() ? "Spec Morph" : "O# Spec Morph",
          Choice({"Off", "HarmStretch", "Inharmonic", "Smear", "Randomize", "FibShift", "PhiScale", "Low Pass",
                  "High Pass", "Phase Disperse", "Vocode", "Formant Scale", "Shepard Tone"},
                 "HarmStretch"));
  osc.Add(kOscIds.specMorphAmount, "OSC# SpecMorph Amt", Amount(0.5));
  // The warp types are bare numbers from 0 to 14 with no texts attached, so a new type needs a
  // higher maximum in all three slots.
  osc.Add(kOscIds.warp1Type, "OSC# Warp1 Type", Whole(0, 0, 14));
  osc.Add(kOscIds.warp2Type, "OSC# Warp2 Type", Whole(0, 0, 14));
  osc.Add(kOscIds.warp3Type, "OSC# Warp3 Type", Whole(0, 0, 14));
  osc.Add(kOscIds.warp1Amount, "OSC# Warp1 Amt", Amount(0));
  osc.Add(kOscIds.warp2Amount, "OSC# Warp2 Amt", Amount(0));
  osc.Add(kOscIds.warp3Amount, "OSC# Warp3 Amt", Amount(0));
}

void DefineSubOscillator(const Member& osc) {
  osc.Add(kOscIds.sub, "OSC# Sub", Amount(0));
  osc.Add(kOscIds.subWave, "OSC# Sub Wave", Choice({"Sine", "Triangle", "Saw", "Square"}));
  osc.Add(kOscIds.subOctave, "OSC# SubOct", Choice({"-1 Oct", "-2 Oct"}));
  osc.Add(kOscIds.subPitch, "OSC# Sub Pitch", Choice(SubPitchTexts()));
  osc.Add(kOscIds.subFine, "OSC# Sub Fine", Cents(0, -50, 50));
}

void DefineSamplePlayback(const Member& osc) {
  osc.Add(kOscIds.root, "OSC# Root", Whole(60, 0, 127));
  osc.Add(kOscIds.sampleStart, "OSC# SmpStart", FineAmount(0));
  osc.Add(kOscIds.sampleEnd, "OSC# SmpEnd", FineAmount(1));
  osc.Add(kOscIds.loop, "OSC# Loop", Choice(LoopModes()));
  osc.Add(kOscIds.loopCrossfade, "OSC# LoopXF", Real(0, 0, 100, 1, "%"));
  // Start jitter counts from 0 to 100 percent, whereas grain jitter below is a fraction with a
  // default of 0.2.
  osc.Add(kOscIds.startJitter, "OSC# S.Jit", Real(0, 0, 100, 1, "%"));
}

void DefineGrains(const Member& osc) {
  osc.Add(kOscIds.granularMix, "OSC# Granular Mix", Amount(0));
  osc.Add(kOscIds.grainDensity, "OSC# GrDens", Real(30, 1, 200, 0.1, "g/s"));
  osc.Add(kOscIds.grainSize, "OSC# GrSize", Milliseconds(120, 5, 500));
  osc.Add(kOscIds.grainSpray, "OSC# GrSpray", Amount(0));
  // Five grain shapes, 0 to 4, given by number only; the maximum has to follow when a shape is
  // added.
  osc.Add(kOscIds.grainShape, "OSC# GrShape", Whole(0, 0, 4));
  osc.Add(kOscIds.grainPos, "OSC# GrPos", FineAmount(0));
  // The scan factor is signed, so it can go down to -2 as well as up to 2, and it rests at 0.
  osc.Add(kOscIds.grainScan, "OSC# GrScan", Real(0, -2, 2, 0.01, "x"));
  osc.Add(kOscIds.grainJitter, "OSC# GrJit", Amount(0.2));
  osc.Add(kOscIds.grainPitch, "OSC# GrPitch", Real(0, -24, 24, 0.1, "st"));
  osc.Add(kOscIds.grainShimmer, "OSC# GrShim", Amount(0));
  osc.Add(kOscIds.grainReverse, "OSC# GrRev", Amount(0));
  osc.Add(kOscIds.grainSpread, "OSC# GrSprd", Amount(0.5));
}

}  // namespace

void DefineOscillatorParams(TableBuilder& table) {
  for (const Member& osc : table.Members(kOscIds.kCount)) {
    DefineSource(osc);
    DefineOutput(osc);
    DefinePitchAndKeys(osc);
    DefineUnison(osc);
    DefineShaping(osc);
    DefineSubOscillator(osc);
    DefineSamplePlayback(osc);
    DefineGrains(osc);
  }
}

}  // namespace param_table
