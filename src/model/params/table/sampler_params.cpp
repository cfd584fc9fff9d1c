/*
 * Fills the table rows of the sampler, from source and playback through articulations and legato
 * to microphones and humanizing. The functions hold no state of their own: each one hands a group
 * of rows to the shared TableBuilder, and DefineSamplerParams calls them one after another. A row
 * is an index, a name and a ParamInfo made by a helper that fixes kind, limits, step and unit.
 * Where a Choice gives no default text, its first entry is the default, so the order of the texts
 * decides both the stored number and the starting value.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

void DefineSource(TableBuilder& table) {
  table.Add(kSamplerOn, "Sampler On", Switch(kOff));
  table.Add(kSampLevel, "Samp Level", Real(2, 0, 4, 0.01));
  table.Add(kSampPan, "Samp Pan", SignedAmount(0));
  table.Add(kSampRoot, "Samp Root", Whole(60, 0, 127));
  table.Add(kSampPitch, "Samp Pitch", Whole(0, -24, 24, "st"));
  // The default is one cent below zero, not the middle of the range.
  table.Add(kSampFine, "Samp Fine", Cents(-1, -100, 100));
  table.Add(kSampAutoNorm, "Samp Auto Norm", Switch(kOff));
  table.Add(kSampMakeup, "Samp Makeup", Decibels(0, -24, 40));
  table.Add(kSampDiskStream, "Samp Disk Stream", Switch(kOn));
  table.Add(kInterp, "Interp", Choice({"Hermite", "Sinc"}));
  table.Add(kSampMstFxByp, "Samp Mst FX Byp", Switch(kOff));
}

void DefinePlayback(TableBuilder& table) {
  table.Add(kSampPlayMode, "Samp Play Mode", Choice(SamplePlayModes()));
  table.Add(kSampStart, "Samp Start", FineAmount(0));
  // Start defaults to 0 and end to 1, so a new state covers the full range. The loop pair below
  // does the same. The steps are 0.001, ten times finer than those of Amount.
  table.Add(kSampEnd, "Samp End", FineAmount(1));
  table.Add(kLoopStart, "Loop Start", FineAmount(0));
  table.Add(kLoopEnd, "Loop End", FineAmount(1));
  table.Add(kSampLoopXfade, "Samp Loop Xfade", Amount(0.15));
  table.Add(kSampTimeStretch, "Samp TimeStretch", Real(1, 0.25, 4, 0.01, "x"));
  table.Add(kSampDrumMode, "Samp Drum Mode", Switch(kOff));
  table.Add(kSampSliceMode, "Samp Slice Mode", Switch(kOff));
  table.Add(kSampKeyExt, "Samp KeyExt", Switch(kOn));
  // "Off" takes position 0, so the value n stands for "Granular n". The unison row below counts in
  // the same way.
  table.Add(kSampGranularOsc, "Samp Granular OSC", Choice({"Off", "Granular 1", "Granular 2", "Granular 3"}));
  table.Add(kSampUnisonOsc, "Samp Unison OSC", Choice({"Off", "Unison 1", "Unison 2", "Unison 3"}));
}

void DefineFilterAndEnvelope(TableBuilder& table) {
  table.Add(kSampFilt, "Samp Filt", Choice({"Off", "LP", "HP", "BP"}));
  // Frequency adds the exponential shape, which suits limits that lie a factor of 1000 apart.
  table.Add(kSampCutoff, "Samp Cutoff", Frequency(8000, 20, 20000));
  table.Add(kSampRes, "Samp Res", Amount(0.3));
  table.Add(kSampVelF, "Samp VelF", SignedAmount(0));
  table.Add(kSampFltEnv, "Samp FltEnv", SignedAmount(0));
  // The list is built from EnvelopeNames(), so the maximum of this row follows the number of
  // envelopes.
  table.Add(kSamplerEnvSource, "Sampler Env Source", Choice(WithFirst("SFZ", EnvelopeNames())));
  // Uses Real, not Frequency: the range begins at 0, and limits that include 0 have no finite
  // ratio for an exponential scale.
  table.Add(kBusHp, "Bus HP", Real(0, 0, 400, 1, "Hz"));
}

void DefineResponse(TableBuilder& table) {
  // Percent would give the same limits but steps of 0.1; this row moves in whole percent.
  table.Add(kSampVelSens, "Samp Vel Sens", Real(60, 0, 100, 1, "%"));
  table.Add(kSampVelCurve, "Samp Vel Curve", Choice({"Linear", "Soft", "Hard"}));
  table.Add(kSampFollowSfzVel, "Samp Follow SFZ Vel", Switch(kOff));
  table.Add(kSampCc1ToVol, "Samp CC1>Vol", SignedAmount(0));
  // Starts at its maximum, whereas the CC1 row above is signed and starts at 0.
  table.Add(kSampAtToVol, "Samp AT → Vol", Amount(1));
  table.Add(kMwCurve, "MW Curve", Choice({"Lin", "Soft", "Hard"}));
  table.Add(kOffVel, "OffVel", Choice({"Off", "Release", "Sample"}));
  table.Add(kMpeMode, "MPE Mode", Switch(kOn));
}

void DefineArticulations(TableBuilder& table) {
  table.Add(kSampSection, "Samp Section", Whole(0, 0, 1023));
  table.Add(kSampArticul, "Samp Articul", Choice({"Long", "Stacc", "Pizz", "Trem", "Accent"}));
  table.Add(kArtAuto, "ArtAuto", Choice({"Off", "Vel", "Vel-Soft"}));
  // "Off" comes first here, so the articulations stand one position later than in kSampArticul:
  // "Long" is 0 there and "LONG" is 1 here. An index can't be carried over from one row to the
  // other unchanged.
  table.Add(kSampCc1ArtBlend, "Samp CC1 ArtBlend", Choice({"Off", "LONG", "SPICCATO", "PIZZ", "TREM", "ACCENT"}));
  table.Add(kArtXf, "Art XF", Real(150, 0, 1000, 1, "ms"));
  table.Add(kArtEnv, "Art Env", Amount(0));
  table.Add(kLongVol, "Long Vol", Decibels(0, -24, 24));
  table.Add(kSpicVol, "Spic Vol", Decibels(0, -24, 24));
  table.Add(kPizzVol, "Pizz Vol", Decibels(0, -24, 24));
  table.Add(kTremVol, "Trem Vol", Decibels(0, -24, 24));
  table.Add(kAccentVol, "Accent Vol", Decibels(0, -24, 24));
  table.Add(kRrMode, "RR Mode", Choice({"Strict", "Random", "Shuffle", "Keyup", "Lock"}));
  table.Add(kLockVar, "Lock Var", Whole(0, 0, 63));
  table.Add(kRrTail, "RR Tail", Amount(0));
}

void DefineLegato(TableBuilder& table) {
  table.Add(kLegatoMode, "Legato Mode", Choice({"Off", "Mono", "Glide", "Perf"}));
  // Milliseconds brings whole steps and the Power3 shape. The other times in this group use Real,
  // which leaves the shape at its default and allows steps of 0.1.
  table.Add(kSampLegato, "Samp Legato", Milliseconds(0, 0, 200));
  table.Add(kSampNotePriority, "Samp Note Priority", Choice({"Last", "Lowest", "Highest"}));
  table.Add(kDivisi, "Divisi", Switch(kOff));
  table.Add(kLegIvSc, "Leg IvSc", Amount(0.5));
  // The amount is a positive number of decibels, from 0 to 12.
  table.Add(kLegDip, "Leg Dip", Decibels(1.5, 0, 12));
  table.Add(kPbSmooth, "PB Smooth", Real(0, 0, 500, 1, "ms"));
  table.Add(kNRepDead, "NRep Dead", Real(0, 0, 50, 0.1, "ms"));
  table.Add(kHoldSust, "HoldSust", Real(0, 0, 1000, 1, "ms"));
  table.Add(kAntiPop, "Anti Pop", Real(0, 0, 30, 0.1, "ms"));
}

void DefineExpression(TableBuilder& table) {
  table.Add(kDynamics, "Dynamics", Amount(0.5));
  table.Add(kBrightness, "Brightness", Amount(0.5));
  table.Add(kAutoVib, "Auto Vib", Amount(0));
  table.Add(kVibMw, "Vib MW", Amount(0));
  table.Add(kVibDelay, "Vib Delay", Real(1500, 0, 2000, 1, "ms"));
  // The fade can't go below 50 ms, while the delay above may be 0.
  table.Add(kVibFade, "Vib Fade", Real(1500, 50, 3000, 1, "ms"));
  table.Add(kMwCut, "MW Cut", Amount(0));
  table.Add(kAtToFilter, "AT → Filter", Amount(0));
  table.Add(kPressToCut, "Press>Cut", Real(0, 0, 1.5, 0.01, "oct"));
  table.Add(kPressToVib, "Press>Vib", Amount(0));
}

void DefineRoom(TableBuilder& table) {
  table.Add(kMicClose, "Mic Close", Decibels(0, -96, 12));
  // Tree, ambient and wide start at their lower limit of -96 dB and only the close microphone at 0
  // dB, so a new state begins with the close one alone raised.
  table.Add(kMicTree, "Mic Tree", Decibels(-96, -96, 12));
  table.Add(kMicAmb, "Mic Amb", Decibels(-96, -96, 12));
  table.Add(kMicWide, "Mic Wide", Decibels(-96, -96, 12));
  table.Add(kPanSpread, "PanSpread", Amount(0.5));
  table.Add(kNoteSpread, "Note Spread", Amount(0));
  table.Add(kAir, "Air", Amount(0));
  table.Add(kIr, "IR", Switch(kOff));
  table.Add(kIrMix, "IR Mix", Amount(0));
  table.Add(kSympathetic, "Sympathetic", Amount(0));
  table.Add(kSympPedal, "Symp Pedal", Switch(kOff));
}

// Every row here defaults to 0, so humanizing has to be turned up before it adds anything.
void DefineHumanizing(TableBuilder& table) {
  table.Add(kTimingHumanize, "Timing Humanize", Real(0, 0, 50, 0.1, "ms"));
  table.Add(kPitchHum, "Pitch Hum", Cents(0, 0, 25));
  table.Add(kGainHum, "Gain Hum", Decibels(0, 0, 6));
  table.Add(kStartHum, "Start Hum", Real(0, 0, 20, 0.1, "ms"));
  table.Add(kAtkNoise, "Atk Noise", Amount(0));
  table.Add(kBowAlt, "Bow Alt", Amount(0));
  table.Add(kMechNoise, "Mech Noise", Amount(0));
}

}  // namespace

void DefineSamplerParams(TableBuilder& table) {
  DefineSource(table);
  DefinePlayback(table);
  DefineFilterAndEnvelope(table);
  DefineResponse(table);
  DefineArticulations(table);
  DefineLegato(table);
  DefineExpression(table);
  DefineRoom(table);
  DefineHumanizing(table);
}

}  // namespace param_table
