/*
 * Fills the parameter table's rows for output, voice allocation, tuning, glide and bend, chords,
 * shared unison, cross modulation and noise. DefineVoiceParams passes one builder to a helper for
 * each of these topics. The helpers keep no state of their own and write ids and names out in
 * full, without the name patterns of Member. Lists that more than one row needs come from
 * functions, so that a row can take a whole list or just its beginning.
 */
#include "model/note_names.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

// Two rows read this list: Chord Type takes all 20 texts and Chord Stack the first 8. Moving a
// text among those 8 would change the meaning of stored positions in both.
Texts ChordTypes() {
  return {"Off",   "5th", "Major", "5th+Oct",  "Minor", "Octave", "Phi Duo 833c", "Phi Trio", "Min 7", "Maj 7",
          "Dom 7", "Dim", "Dim 7", "Half-Dim", "Aug",   "Sus 2",  "Sus 4",        "Add 9",    "6th",   "Min 6"};
}

void DefineOutput(TableBuilder& table) {
  // Shown wraps the finished row to set how it is displayed; the value itself still runs from 0 to
  // 10 in steps of 0.1.
  table.Add(kVolume, "Volume", Shown(ParamDisplay::Volume, Real(7, 0, 10, 0.1)));
  table.Add(kVelSens, "Vel Sens", SignedAmount(1));
  // The default must repeat one of the texts exactly, including the part in brackets. Here it
  // selects position 2.
  table.Add(kOversample, "Oversample",
            Choice({"1x (Draft)", "2x (Recommended)", "4x (Recommended)", "8x (Ultra CPU)", "Auto (Pitch-Aware)"},
                   "4x (Recommended)"));
  table.Add(kWtInterp, "WT Interp", Choice({"Linear", "Cubic"}, "Cubic"));
}

void DefineAllocation(TableBuilder& table) {
  table.Add(kVoiceMode, "Voice Mode", Choice(VoiceModes()));
  table.Add(kMaxVoices, "Max Voices", Whole(32, 1, 32));
  table.Add(kNotePriority, "Note Priority", Choice({"Highest", "Lowest", "Newest", "Oldest", "Round Robin"}, "Newest"));
  table.Add(kVoiceOverride, "Voice Override", Choice({"Release", "Steal"}, "Steal"));
  table.Add(kVoiceTolerance, "Voice Tolerance", Percent(0));
}

void DefineTuning(TableBuilder& table) {
  // The four "Reserved" texts keep "Custom SCL" at position 5. Removing one would move it to 4,
  // and sounds stored with 5 would no longer find it.
  table.Add(kKeySet, "KeySet", Choice({"Standard", "Reserved", "Reserved", "Reserved", "Reserved", "Custom SCL"}));
  table.Add(kRefFreq, "Ref Freq", Choice({"A=440", "A=432", "Reserved"}));
  table.Add(kOctave, "Octave", Whole(0, -2, 2, "oct"));
  table.Add(kMasterTune, "Master Tune", Cents(0, -100, 100));
  table.Add(kPitchQuantize, "Pitch Quantize",
            Choice({"Off", "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Pentatonic",
                    "SacredFib", "Sacred369", "Sacred528"}));
  // Choice takes a vector of strings, so the range constructor copies the shared pitch class names
  // into one. The position is then the index into kPitchClassNames.
  table.Add(kQuantizeRoot, "Quantize Root", Choice(Texts(kPitchClassNames.begin(), kPitchClassNames.end())));
  table.Add(kBinaural, "Binaural", Real(0, 0, 40, 0.1, "Hz", ParamShape::Power2));
  table.Add(kOscDrift, "Osc Drift", Amount(0));
  table.Add(kChakraVol, "Chakra Vol", Amount(0.55));
  table.Add(kChakraOsc, "Chakra OSC", Choice({"OSC 1", "OSC 2", "OSC 3", "All"}));
}

void DefineGlideAndBend(TableBuilder& table) {
  // The limit is in milliseconds, so 10000 allows glides of up to 10 seconds. The step is left at
  // Time's default of 1 ms.
  table.Add(kGlide, "Glide", Time(0, 0, 10000));
  table.Add(kGlideForce, "Glide Force", Choice({"Legato", "Always"}));
  table.Add(kGlideCurve, "Glide Curve", Choice({"Linear", "Exp", "Log", "Power"}));
  // The minimum is 1, so neither bend range can be set to 0; both directions start at 2 semitones.
  table.Add(kPitchBendUp, "Pitch Bend Up", Whole(2, 1, 48, "st"));
  table.Add(kPitchBendDown, "Pitch Bend Down", Whole(2, 1, 48, "st"));
  table.Add(kMpe, "MPE", Choice(OffOn()));
}

void DefineChords(TableBuilder& table) {
  // Keeps "Off" to "Phi Trio", at the same positions as in Chord Type. A text appended to
  // ChordTypes reaches only Chord Type, unless the 8 is raised too.
  table.Add(kChordStack, "Chord Stack", Choice(FirstOf(ChordTypes(), 8)));
  table.Add(kChordType, "Chord Type", Choice(ChordTypes()));
  table.Add(kMyChordOn, "My Chord On", Switch(kOff));
  table.Add(kMyChordNote2, "My Chord Note 2", Whole(0, 0, 36, "st"));
  table.Add(kMyChordNote3, "My Chord Note 3", Whole(0, 0, 36, "st"));
  table.Add(kMyChordNote4, "My Chord Note 4", Whole(0, 0, 36, "st"));
  table.Add(kStackPhase, "Stack Phase", Amount(0));
}

void DefineSharedUnison(TableBuilder& table) {
  // Ten of the eleven stacks: the cut leaves out "Master", which has to stay behind the first ten
  // for this to hold.
  table.Add(kUnisonStack, "Unison Stack", Choice(FirstOf(UnisonStacks(), 10)));
  table.Add(kUniDrift, "Uni Drift", Cents(5, 0, 100));
  table.Add(kUniPan, "Uni Pan", Choice({"Classic", "Modern"}, "Modern"));
  table.Add(kStereoUnison, "Stereo Unison", Real(1, 0, 2, 0.01));
  table.Add(kRandomPhase, "Random Phase", Amount(0));
}

void DefineCrossModulation(TableBuilder& table) {
  table.Add(kFmDepth, "FM Depth", Amount(0));
  table.Add(kFm1To3, "FM 1>3", Amount(0));
  table.Add(kFm2To1, "FM 2>1", Amount(0));
  table.Add(kFm2To3, "FM 2>3", Amount(0));
  table.Add(kFm3To1, "FM 3>1", Amount(0));
  table.Add(kFm3To2, "FM 3>2", Amount(0));
  table.Add(kRingMod, "Ring Mod", Amount(0));
  table.Add(kRm1x3, "RM 1x3", Amount(0));
  table.Add(kRm2x3, "RM 2x3", Amount(0));
  table.Add(kOsc2SyncToOsc1, "OSC2 Sync→OSC1", Switch(kOff));
  table.Add(kOsc3SyncToOsc1, "OSC3 Sync→OSC1", Switch(kOff));
  table.Add(kXMorph, "XMorph", FineAmount(0));
  table.Add(kXMorphOn, "XMorph On", Switch(kOff));
  table.Add(kXMorph2, "XMorph 2", FineAmount(0));
  table.Add(kXMorph2On, "XMorph 2 On", Switch(kOff));
}

void DefineNoise(TableBuilder& table) {
  table.Add(kNoiseType, "Noise Type",
            Choice({"White", "Pink", "Brown", "Blue", "Violet", "Wind", "Ocean", "Water", "Rustle", "Crackle", "Leaves",
                    "Sample"}));
  table.Add(kNoiseLevel, "Noise Level", Amount(0));
  table.Add(kNoisePan, "Noise Pan", SignedAmount(0));
  table.Add(kNoiseColor, "Noise Color", Amount(0));
  table.Add(kMiniEnvSource, "Mini Env Source", Choice(EnvelopeNames()));
  // SamplePlayModes begins with "Off", so the default is named to start at "Loop", position 1.
  table.Add(kNoiseSampleMode, "Noise Sample Mode", Choice(SamplePlayModes(), "Loop"));
  // Start at 0 and end at 1 together cover the full range by default. The two rows are
  // independent, so nothing here keeps the start below the end.
  table.Add(kNoiseSampleStart, "Noise Sample Start", FineAmount(0));
  table.Add(kNoiseSampleEnd, "Noise Sample End", FineAmount(1));
  table.Add(kNoiseSampleKeytrack, "Noise Sample Keytrack", Amount(0));
  // A step of 0.01 semitones is one cent, over four octaves each way.
  table.Add(kNoiseSampleTune, "Noise Sample Tune", Real(0, -48, 48, 0.01, "st"));
  table.Add(kNzSmpRndStart, "Nz Smp Rnd Start", Switch(kOff));
}

}  // namespace

void DefineVoiceParams(TableBuilder& table) {
  DefineOutput(table);
  DefineAllocation(table);
  DefineTuning(table);
  DefineGlideAndBend(table);
  DefineChords(table);
  DefineSharedUnison(table);
  DefineCrossModulation(table);
  DefineNoise(table);
}

}  // namespace param_table
