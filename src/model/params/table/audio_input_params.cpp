/*
 * Fills the table with the settings for external audio: its level and mode, pitch detection,
 * vocoding and several ways of resynthesis. DefineAudioInputParams is the entry point and passes
 * one TableBuilder through the four helpers, which share no other state. Each Add ties an id to a
 * display name and a description holding the default, the range and, where needed, a step and a
 * unit.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"

namespace param_table {
namespace {

void DefineInput(TableBuilder& table) {
  table.Add(kAudioIn, "Audio In", Amount(0));
  table.Add(kAudioInMode, "Audio In Mode",
            Choice({"Off", "Mix", "Replace", "PitchTrack", "Vocoder", "HardTune", "PVShift", "LPCVoc", "KlattVow"}));
}

void DefinePitchTracking(TableBuilder& table) {
  table.Add(kYinThreshold, "YIN Threshold", Real(0.15, 0.05, 0.5, 0.01));
  table.Add(kYinEnvSmooth, "YIN Env Smooth", Real(80, 1, 200, 1, "ms"));
  table.Add(kYinPitchGlide, "YIN Pitch Glide", Milliseconds(0, 0, 500));
  table.Add(kYinJitter, "YIN Jitter", Real(60, 0, 200, 1, "ms"));
  table.Add(kYinVoicedGate, "YIN Voiced Gate", Real(0.005, 0, 0.2, 0.001));
}

void DefineVocoder(TableBuilder& table) {
  table.Add(kVocoderMix, "Vocoder Mix", Amount(1));
  // Attack and release both default to their lower limits, 0.5 ms and 5 ms, so they can only be
  // lengthened from there.
  table.Add(kVocoderAttack, "Vocoder Attack", Real(0.5, 0.5, 50, 0.1, "ms"));
  table.Add(kVocoderRelease, "Vocoder Release", Real(5, 5, 500, 1, "ms"));
  table.Add(kVocoderSib, "Vocoder Sib", Amount(0.5));
  table.Add(kVocReverse, "Voc Reverse", Switch(kOff));
}

void DefineResynthesis(TableBuilder& table) {
  table.Add(kPsolaShift, "PSOLA Shift", Real(0, -24, 24, 0.1, "st"));
  table.Add(kPsolaMix, "PSOLA Mix", Amount(1));
  table.Add(kPsolaSnap, "PSOLA Snap", Amount(1));
  table.Add(kPvPitch, "PV Pitch", Real(0, -24, 24, 0.1, "st"));
  table.Add(kPvFormant, "PV Formant", Real(0, -12, 12, 0.1, "st"));
  table.Add(kPvMix, "PV Mix", Amount(1));
  table.Add(kLpcOrder, "LPC Order", Whole(16, 4, 32));
  // The second argument selects the default by its text, so it has to be spelled exactly like one
  // of the entries.
  table.Add(kLpcCarrier, "LPC Carrier", Choice({"Synth", "Noise", "Buzz"}, "Buzz"));
  table.Add(kLpcMix, "LPC Mix", Amount(1));
  table.Add(kKlattVowel, "Klatt Vowel", Real(0, 0, 7, 0.01));
  table.Add(kKlattMix, "Klatt Mix", Amount(1));
}

}  // namespace

void DefineAudioInputParams(TableBuilder& table) {
  DefineInput(table);
  DefinePitchTracking(table);
  DefineVocoder(table);
  DefineResynthesis(table);
}

}  // namespace param_table
