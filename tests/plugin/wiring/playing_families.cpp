/*
 * Describes the families for how notes are made and played: voices, glide, chords, scales, MPE,
 * tone pads, arpeggiators and the modes of the audio input. Many of these parameters do nothing in
 * the default sound, so each patch first switches on what they act on. Some variants change the
 * playing as well, for effects that need a longer phrase or another channel.
 */
#include "content.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "patch.h"

namespace test {
namespace {

constexpr int kMono = 1, kLegato = 2;
constexpr int kArpUp = 1, kThirtySeconds = 0, kEuclid = 1;

// The mode and rate belong to the given arpeggiator, but `kOsc1ToArp` is the same switch for all
// of them. The fast rate gets several steps into a short phrase.
Patch Arpeggio(int arp) {
  return With({{kArpIds.mode[arp], kArpUp}, {kArpIds.rate[arp], kThirtySeconds}, {kOsc1ToArp, 1}});
}

void AddArpeggiator(Families& families, int arp) {
  const ArpParamIds& a = kArpIds;
  std::vector<ParamRun> params;
  for (const auto& column :
       {a.on,        a.mode,       a.order,          a.octaves,    a.transpose,   a.keyTranspose, a.fixedNotes,
        a.chord,     a.chordShape, a.latch,          a.followMidi, a.pattern,     a.swing,        a.gate,
        a.gateCurve, a.velocity,   a.accent,         a.rest,       a.euclidSteps, a.euclidPulses, a.euclidRotate,
        a.rate,      a.speed,      a.sync,           a.tempo,      a.startDelay,  a.restart,      a.play,
        a.loop,      a.reverse,    a.forwardReverse, a.random})
    params.push_back(column[arp]);
  // Four of the five variants play these written patterns; the Euclidean one makes do without
  // them. The last runs unsynced over the slow phrase, whose rest grows from 35 to 140 ms.
  const Patch steps = Loaded(WriteArpPatterns);
  families.push_back(
      {"Arp" + std::to_string(arp + 1),
       params,
       Arpeggio(arp),
       {steps, With({{a.pattern[arp], kEuclid}, {a.sync[arp], 0}}), steps + With({{a.play[arp], 1}}),
        steps + With({{a.fixedNotes[arp], 1}}), steps + Played(Playing::Slow) + With({{a.sync[arp], 0}})}});
}

void AddAudioInput(Families& families) {
  // The order is that of the values of `kAudioInMode`, counted from 1, so `kPitchTrack` is 3 and
  // `kKlatt` is 8. `kReplace` has no family of its own but keeps its place, or those after it
  // would shift.
  enum Mode { kMix = 1, kReplace, kPitchTrack, kVocoder, kHardTune, kPvShift, kLpc, kKlatt };
  // Both halves are needed: `WithInput` has the sung line rendered into the plug-in, and
  // `kAudioIn` turns it up inside.
  const auto mode = [](Mode index) {
    return WithInput() + With({{kAudioIn, 0.8}, {kAudioInMode, static_cast<double>(index)}});
  };
  families.push_back({"AudioInput", {kAudioIn, kAudioInMode}, mode(kMix)});
  families.push_back(
      {"PitchTracking",
       {{kYinThreshold, kYinPitchGlide}, kYinJitter, kYinVoicedGate},
       mode(kPitchTrack) + With({{kYinVoicedGate, 0.06}}),
       {Routed(ModSourceId::AudioEnvelope, ModDestId::Pitch) + Routed(ModSourceId::AudioPitch, ModDestId::Pitch)}});
  families.push_back({"Vocoder", {{kVocoderMix, kVocoderSib}, kVocReverse}, mode(kVocoder)});
  families.push_back({"HardTune", {{kPsolaShift, kPsolaSnap}}, mode(kHardTune)});
  families.push_back({"PitchShift", {{kPvPitch, kPvMix}}, mode(kPvShift) + With({{kPvPitch, 3}})});
  families.push_back({"Lpc", {{kLpcOrder, kLpcMix}}, mode(kLpc)});
  families.push_back({"Klatt", {kKlattVowel, kKlattMix}, mode(kKlatt)});
}

}  // namespace

void AddPlayingFamilies(Families& families) {
  // A limit of 2 voices is exceeded by the phrase, which holds the keys 60, 67 and 54 together
  // from 110 to 230 ms. The MIDI output is compared as well as the audio, so a parameter may also
  // show there.
  families.push_back({"Keys",
                      {kVoiceMode, kMaxVoices, kNotePriority, kVoiceOverride, kMidiOut},
                      {},
                      {With({{kMaxVoices, 2}}), With({{kVoiceMode, kMono}}), Arpeggio(0)}});
  families.push_back({"Glide", {kGlide, kGlideForce, kGlideCurve}, With({{kVoiceMode, kLegato}, {kGlide, 80}})});
  families.push_back({"Chords",
                      {kChordStack, kChordType, {kMyChordOn, kMyChordNote4}},
                      {},
                      {With({{kMyChordOn, 1}, {kMyChordNote2, 3}})}});
  families.push_back({"Scales", {kPitchQuantize, kQuantizeRoot}, With({{kPitchQuantize, 1}})});
  // Only with this playing do the notes, the bends, the slide and the pressure arrive on a member
  // channel.
  families.push_back({"Mpe", {kMpe}, Played(Playing::Mpe)});
  families.push_back({"TonePads", {kChakraVol, kChakraOsc}, Played(Playing::Pad) + With({{kOsc2Level, 5}})});

  for (int arp = 0; arp < ArpParamIds::kCount; ++arp) AddArpeggiator(families, arp);
  // `Arpeggio` sends the first oscillator only. The other two get a level here, so that their
  // sends have something to change.
  families.push_back({"ArpSends",
                      {kArpOscSends[0], kArpOscSends[1], kArpOscSends[2], kArpUnroutedOscs},
                      Arpeggio(0) + With({{kOsc2Level, 5}, {kOsc3Level, 5}})});
  // The motion is tried in the slow phrase, which gives it four times as long to be heard.
  families.push_back({"ArpXMorph",
                      {{kArpXMorphTarget, kArpXMorphArp}},
                      Arpeggio(0) + Loaded(WriteArpPatterns) + With({{kArpXMorphTarget, 2}, {kArpXMorph, 0.5}}),
                      {Played(Playing::Slow) + With({{kArpXMorphMotion, 1}, {kArpXMorphLength, 0}})}});
  AddAudioInput(families);
}

}  // namespace test
