/*
 * Groups the parameter ids of repeated units by role, so that code serving all oscillators,
 * envelopes, LFOs, random sources, filters or arps can loop over a number instead of naming each
 * id. Each struct holds parallel arrays of kCount entries, and the inline constexpr object behind
 * it is the one instance that the whole program shares. A caller picks a role, indexes it by unit
 * and gets the id that ParamValues and GetParamInfo take. Everything is fixed at compile time, so
 * reading needs neither setup nor a lock.
 */
#pragma once

#include <array>

#include "model/params/param_ids.h"

// The ids of the units that exist several times. They are scattered over the table, so code that serves all units of a
// kind looks them up here by the unit's zero-based number: `kOscIds.level[osc]`.

struct OscParamIds {
  // Bounds the loops over the units and sizes the arrays. An initializer with too many ids does
  // not compile, but one with too few does: std::array fills the rest with the id numbered 0.
  // Raising the count therefore needs one more id in every array below.
  static constexpr int kCount = 3;
  using Ids = std::array<ParamId, kCount>;

  // Source.
  Ids on{kOsc1On, kOsc2On, kOsc3On};
  Ids solo{kOsc1Solo, kOsc2Solo, kOsc3Solo};
  Ids source{kOsc1Source, kOsc2Source, kOsc3Source};
  // Position, not spelling, ties an id to its unit. The first oscillator's id here is kWaveform,
  // without the number that its siblings carry, and the same holds for kUnison and kSpecMorph
  // further down.
  Ids wave{kWaveform, kOsc2Wave, kOsc3Wave};
  Ids wtPos{kOsc1WtPos, kOsc2WtPos, kOsc3WtPos};
  // Start and end are separate parameters, and ParamValues constrains each by itself. Code that
  // reads both can meet a start behind the end. The same goes for keyLo with keyHi and sampleStart
  // with sampleEnd.
  Ids wtStart{kO1WtStart, kO2WtStart, kO3WtStart};
  Ids wtEnd{kO1WtEnd, kO2WtEnd, kO3WtEnd};
  Ids view3D{kOsc1View3D, kOsc2View3D, kOsc3View3D};
  Ids phase{kOsc1Phase, kOsc2Phase, kOsc3Phase};
  Ids randomPhase{kOsc1RndPh, kOsc2RndPh, kOsc3RndPh};
  Ids phaseReverse{kOsc1PhaseRev, kOsc2PhaseRev, kOsc3PhaseRev};

  // Output.
  Ids level{kOsc1Level, kOsc2Level, kOsc3Level};
  Ids pan{kOsc1Pan, kOsc2Pan, kOsc3Pan};
  Ids stereo{kO1Stereo, kO2Stereo, kO3Stereo};
  Ids trueStereo{kOsc1TrueStereo, kOsc2TrueStereo, kOsc3TrueStereo};
  Ids velSens{kO1VelSens, kO2VelSens, kO3VelSens};
  Ids ampEnv{kOsc1AmpEnv, kOsc2AmpEnv, kOsc3AmpEnv};
  Ids eqLow{kOsc1EqLow, kOsc2EqLow, kOsc3EqLow};
  Ids eqMid{kOsc1EqMid, kOsc2EqMid, kOsc3EqMid};
  Ids eqHigh{kOsc1EqHigh, kOsc2EqHigh, kOsc3EqHigh};
  Ids eqLoMid{kOsc1EqLoMid, kOsc2EqLoMid, kOsc3EqLoMid};
  Ids eqMidHi{kOsc1EqMidHi, kOsc2EqMidHi, kOsc3EqMidHi};
  // Oscillators and filters form a grid: the array's name gives the filter, the index gives the
  // oscillator. filter2Bind[0] is kOsc1F2Bind, the first oscillator with the second filter. The
  // inputs in FilterParamIds are indexed by filter instead.
  Ids filter1Bind{kOsc1FiltBind, kOsc2FiltBind, kOsc3FiltBind};
  Ids filter2Bind{kOsc1F2Bind, kOsc2F2Bind, kOsc3F2Bind};
  Ids filter3Bind{kOsc1F3Bind, kOsc2F3Bind, kOsc3F3Bind};

  // Pitch and keys.
  Ids semi{kOsc1Semi, kOsc2Semi, kOsc3Semi};
  Ids fine{kOsc1Fine, kOsc2Fine, kOsc3Fine};
  Ids pitch12{kOsc1Pitch12, kOsc2Pitch12, kOsc3Pitch12};
  Ids keyTrack{kOsc1KeyTrk, kOsc2KeyTrk, kOsc3KeyTrk};
  Ids bend{kOsc1Bend, kOsc2Bend, kOsc3Bend};
  Ids glide{kOsc1Glide, kOsc2Glide, kOsc3Glide};
  Ids glideTo{kOsc1GlideTo, kOsc2GlideTo, kOsc3GlideTo};
  Ids keyLo{kOsc1KeyLo, kOsc2KeyLo, kOsc3KeyLo};
  Ids keyHi{kOsc1KeyHi, kOsc2KeyHi, kOsc3KeyHi};
  Ids chord{kOsc1Chord, kOsc2Chord, kOsc3Chord};
  Ids voice{kOsc1Voice, kOsc2Voice, kOsc3Voice};

  // Unison.
  Ids unison{kUnison, kOsc2Unison, kOsc3Unison};
  Ids uniStack{kO1UniStack, kO2UniStack, kO3UniStack};
  Ids uniDetune{kO1UniDet, kO2UniDet, kO3UniDet};
  Ids uniBlend{kO1UniBln, kO2UniBln, kO3UniBln};
  Ids uniSpread{kO1UniSprd, kO2UniSprd, kO3UniSprd};
  Ids uniWidth{kO1UniWidth, kO2UniWidth, kO3UniWidth};
  Ids detunePower{kO1DetPow, kO2DetPow, kO3DetPow};
  Ids detuneMode{kO1DetMode, kO2DetMode, kO3DetMode};
  Ids uniPhase{kO1UniPhase, kO2UniPhase, kO3UniPhase};
  Ids uniRandom{kO1UniRnd, kO2UniRnd, kO3UniRnd};
  Ids uniDrift{kO1UniDrft, kO2UniDrft, kO3UniDrft};
  Ids uniJitter{kO1UniJit, kO2UniJit, kO3UniJit};
  Ids wtSpread{kO1WtSpread, kO2WtSpread, kO3WtSpread};
  Ids wtSpreadMode{kO1WtSpreadMode, kO2WtSpreadMode, kO3WtSpreadMode};
  Ids warpSpread{kO1WarpSprd, kO2WarpSprd, kO3WarpSprd};
  Ids distSpread{kO1DistSpr, kO2DistSpr, kO3DistSpr};
  Ids specUnison{kO1SpecUnison, kO2SpecUnison, kO3SpecUnison};

  // Shaping.
  Ids shape{kOsc1Shape, kOsc2Shape, kOsc3Shape};
  Ids shapeAmount{kOsc1ShapeAmt, kOsc2ShapeAmt, kOsc3ShapeAmt};
  Ids feedback{kOsc1Feedback, kOsc2Feedback, kOsc3Feedback};
  Ids specMorph{kSpecMorph, kO2SpecMorph, kO3SpecMorph};
  Ids specMorphAmount{kOsc1SpecMorphAmt, kOsc2SpecMorphAmt, kOsc3SpecMorphAmt};
  // The digit in the name is the slot and the index is the oscillator, so warp2Type[0] and
  // warp2Amount[0] are the second slot of the first oscillator.
  Ids warp1Type{kOsc1Warp1Type, kOsc2Warp1Type, kOsc3Warp1Type};
  Ids warp2Type{kOsc1Warp2Type, kOsc2Warp2Type, kOsc3Warp2Type};
  Ids warp3Type{kOsc1Warp3Type, kOsc2Warp3Type, kOsc3Warp3Type};
  Ids warp1Amount{kOsc1Warp1Amt, kOsc2Warp1Amt, kOsc3Warp1Amt};
  Ids warp2Amount{kOsc1Warp2Amt, kOsc2Warp2Amt, kOsc3Warp2Amt};
  Ids warp3Amount{kOsc1Warp3Amt, kOsc2Warp3Amt, kOsc3Warp3Amt};

  // Sub-oscillator.
  Ids sub{kOsc1Sub, kOsc2Sub, kOsc3Sub};
  Ids subWave{kOsc1SubWave, kOsc2SubWave, kOsc3SubWave};
  Ids subOctave{kOsc1SubOct, kOsc2SubOct, kOsc3SubOct};
  // The value is a position in kSubPitchTable, not a number of semitones: 2 stands for -19
  // semitones and 10 for no shift.
  Ids subPitch{kOsc1SubPitch, kOsc2SubPitch, kOsc3SubPitch};
  Ids subFine{kOsc1SubFine, kOsc2SubFine, kOsc3SubFine};

  // Sample playback.
  Ids root{kOsc1Root, kOsc2Root, kOsc3Root};
  Ids sampleStart{kOsc1SmpStart, kOsc2SmpStart, kOsc3SmpStart};
  Ids sampleEnd{kOsc1SmpEnd, kOsc2SmpEnd, kOsc3SmpEnd};
  Ids loop{kOsc1Loop, kOsc2Loop, kOsc3Loop};
  Ids loopCrossfade{kOsc1LoopXF, kOsc2LoopXF, kOsc3LoopXF};
  Ids startJitter{kOsc1SJit, kOsc2SJit, kOsc3SJit};

  // Grains.
  Ids granularMix{kOsc1GranularMix, kOsc2GranularMix, kOsc3GranularMix};
  Ids grainDensity{kOsc1GrDens, kOsc2GrDens, kOsc3GrDens};
  Ids grainSize{kOsc1GrSize, kOsc2GrSize, kOsc3GrSize};
  Ids grainSpray{kOsc1GrSpray, kOsc2GrSpray, kOsc3GrSpray};
  Ids grainShape{kOsc1GrShape, kOsc2GrShape, kOsc3GrShape};
  Ids grainPos{kOsc1GrPos, kOsc2GrPos, kOsc3GrPos};
  Ids grainScan{kOsc1GrScan, kOsc2GrScan, kOsc3GrScan};
  Ids grainJitter{kOsc1GrJit, kOsc2GrJit, kOsc3GrJit};
  Ids grainPitch{kOsc1GrPitch, kOsc2GrPitch, kOsc3GrPitch};
  Ids grainShimmer{kOsc1GrShim, kOsc2GrShim, kOsc3GrShim};
  Ids grainReverse{kOsc1GrRev, kOsc2GrRev, kOsc3GrRev};
  Ids grainSpread{kOsc1GrSprd, kOsc2GrSprd, kOsc3GrSprd};
};
// A const object without an initializer compiles only because every array above has its own; an
// array added without one stops the build here. The [] of std::array is not required to check its
// index, so the number must be 0 to 2. It is the number that OscUnit takes: index 1 goes with
// ParamUnit::Osc2.
inline constexpr OscParamIds kOscIds;

/// Sustain and mix run from 0 to 100 on the first three envelopes and from 0 to 1 on the others.
struct EnvParamIds {
  static constexpr int kCount = 6;
  using Ids = std::array<ParamId, kCount>;

  // Stages.
  Ids delay{kEnv1Delay, kEnv2Delay, kEnv3Delay, kEnv4Delay, kEnv5Delay, kEnv6Delay};
  // The first envelope's attack, decay, sustain and release have ids without a number. kAttack
  // belongs with kEnv1Delay and kEnv1Hold, all at index 0.
  Ids attack{kAttack, kEnv2Attack, kEnv3Attack, kEnv4Attack, kEnv5Attack, kEnv6Attack};
  Ids hold{kEnv1Hold, kEnv2Hold, kEnv3Hold, kEnv4Hold, kEnv5Hold, kEnv6Hold};
  Ids decay{kDecay, kEnv2Decay, kEnv3Decay, kEnv4Decay, kEnv5Decay, kEnv6Decay};
  // A loop over all six has to pick the scale by index: a sustain of 70 at index 2 is as high as
  // 0.7 at index 3. The same holds for mix.
  Ids sustain{kSustain, kEnv2Sustain, kEnv3Sustain, kEnv4Sustain, kEnv5Sustain, kEnv6Sustain};
  Ids release{kRelease, kEnv2Release, kEnv3Release, kEnv4Release, kEnv5Release, kEnv6Release};
  Ids mix{kEnv1Mix, kEnv2Mix, kEnv3Mix, kEnv4Mix, kEnv5Mix, kEnv6Mix};
  Ids attackPower{kEnv1AtkPow, kEnv2AtkPow, kEnv3AtkPow, kEnv4AtkPow, kEnv5AtkPow, kEnv6AtkPow};
  Ids decayPower{kEnv1DecPow, kEnv2DecPow, kEnv3DecPow, kEnv4DecPow, kEnv5DecPow, kEnv6DecPow};
  Ids releasePower{kEnv1RelPow, kEnv2RelPow, kEnv3RelPow, kEnv4RelPow, kEnv5RelPow, kEnv6RelPow};
  // The spelling changes from KeyTrack to KeyTrk at the fourth envelope, so these ids cannot be
  // produced by pasting a number into one pattern.
  Ids keyTrack{kEnv1KeyTrack, kEnv2KeyTrack, kEnv3KeyTrack, kEnv4KeyTrk, kEnv5KeyTrk, kEnv6KeyTrk};
  Ids loopAmount{kEnv1LoopAmt, kEnv2LoopAmt, kEnv3LoopAmt, kEnv4LoopAmt, kEnv5LoopAmt, kEnv6LoopAmt};

  // Modes.
  Ids mode{kEnv1Mode, kEnv2Mode, kEnv3Mode, kEnv4Mode, kEnv5Mode, kEnv6Mode};
  Ids loop{kEnv1Loop, kEnv2Loop, kEnv3Loop, kEnv4Loop, kEnv5Loop, kEnv6Loop};
  Ids retrig{kEnv1Retrig, kEnv2Retrig, kEnv3Retrig, kEnv4Retrig, kEnv5Retrig, kEnv6Retrig};
  Ids sync{kEnv1Sync, kEnv2Sync, kEnv3Sync, kEnv4Sync, kEnv5Sync, kEnv6Sync};
  Ids polarity{kEnv1Polarity, kEnv2Polarity, kEnv3Polarity, kEnv4Polarity, kEnv5Polarity, kEnv6Polarity};
};
inline constexpr EnvParamIds kEnvIds;

// The index counts from 0 and the id names from 1, so index 7 is the eighth LFO. The arrays are
// parallel: an index found for one role serves all other roles of the same LFO.
struct LfoParamIds {
  static constexpr int kCount = 8;
  using Ids = std::array<ParamId, kCount>;

  // The first LFO's rate and depth are kLfoRate and kLfoDepth, while its other ids do carry the
  // number 1.
  Ids rate{kLfoRate, kLfo2Rate, kLfo3Rate, kLfo4Rate, kLfo5Rate, kLfo6Rate, kLfo7Rate, kLfo8Rate};
  Ids depth{kLfoDepth, kLfo2Depth, kLfo3Depth, kLfo4Depth, kLfo5Depth, kLfo6Depth, kLfo7Depth, kLfo8Depth};
  Ids shape{kLfo1Shape, kLfo2Shape, kLfo3Shape, kLfo4Shape, kLfo5Shape, kLfo6Shape, kLfo7Shape, kLfo8Shape};
  Ids width{kLfo1Width, kLfo2Width, kLfo3Width, kLfo4Width, kLfo5Width, kLfo6Width, kLfo7Width, kLfo8Width};
  Ids sync{kLfo1Sync, kLfo2Sync, kLfo3Sync, kLfo4Sync, kLfo5Sync, kLfo6Sync, kLfo7Sync, kLfo8Sync};
  Ids retrig{kLfo1Retrig, kLfo2Retrig, kLfo3Retrig, kLfo4Retrig, kLfo5Retrig, kLfo6Retrig, kLfo7Retrig, kLfo8Retrig};
  Ids phase{kLfo1Phase, kLfo2Phase, kLfo3Phase, kLfo4Phase, kLfo5Phase, kLfo6Phase, kLfo7Phase, kLfo8Phase};
  Ids smooth{kLfo1Smooth, kLfo2Smooth, kLfo3Smooth, kLfo4Smooth, kLfo5Smooth, kLfo6Smooth, kLfo7Smooth, kLfo8Smooth};
  Ids fadeIn{kLfo1FadeIn, kLfo2FadeIn, kLfo3FadeIn, kLfo4FadeIn, kLfo5FadeIn, kLfo6FadeIn, kLfo7FadeIn, kLfo8FadeIn};
  Ids delay{kLfo1Delay, kLfo2Delay, kLfo3Delay, kLfo4Delay, kLfo5Delay, kLfo6Delay, kLfo7Delay, kLfo8Delay};
  Ids mode{kLfo1Mode, kLfo2Mode, kLfo3Mode, kLfo4Mode, kLfo5Mode, kLfo6Mode, kLfo7Mode, kLfo8Mode};
  Ids polarity{kLfo1Pol, kLfo2Pol, kLfo3Pol, kLfo4Pol, kLfo5Pol, kLfo6Pol, kLfo7Pol, kLfo8Pol};
  Ids stereo{kLfo1Stereo, kLfo2Stereo, kLfo3Stereo, kLfo4Stereo, kLfo5Stereo, kLfo6Stereo, kLfo7Stereo, kLfo8Stereo};
  Ids transport{kLfo1Transport, kLfo2Transport, kLfo3Transport, kLfo4Transport,
                kLfo5Transport, kLfo6Transport, kLfo7Transport, kLfo8Transport};
  Ids wtStart{kLfo1WtStart, kLfo2WtStart, kLfo3WtStart, kLfo4WtStart,
              kLfo5WtStart, kLfo6WtStart, kLfo7WtStart, kLfo8WtStart};
  Ids wtEnd{kLfo1WtEnd, kLfo2WtEnd, kLfo3WtEnd, kLfo4WtEnd, kLfo5WtEnd, kLfo6WtEnd, kLfo7WtEnd, kLfo8WtEnd};
};
inline constexpr LfoParamIds kLfoIds;

// Role names such as rate, sync and smooth recur from LfoParamIds, but there are only four units
// here. An index taken from a loop over the LFOs can lie past the end, so each loop needs the
// kCount of its own struct.
struct RandomParamIds {
  static constexpr int kCount = 4;
  using Ids = std::array<ParamId, kCount>;

  Ids mode{kRand1Mode, kRand2Mode, kRand3Mode, kRand4Mode};
  Ids rate{kRand1Rate, kRand2Rate, kRand3Rate, kRand4Rate};
  Ids sync{kRand1Sync, kRand2Sync, kRand3Sync, kRand4Sync};
  Ids stereo{kRand1Stereo, kRand2Stereo, kRand3Stereo, kRand4Stereo};
  Ids polarity{kRand1Pol, kRand2Pol, kRand3Pol, kRand4Pol};
  Ids smooth{kRand1Smooth, kRand2Smooth, kRand3Smooth, kRand4Smooth};
};
inline constexpr RandomParamIds kRandomIds;

// The first filter's ids follow no single pattern: kFilterCutoff, kF1Mix, kSvfMorph, kCombFeedback
// and kFormantVowel all sit at index 0. An id cannot be derived from its F2 or F3 sibling by name,
// which makes this table the place to look it up. The index is the number that FilterUnit takes: 1
// goes with ParamUnit::Filter2.
struct FilterParamIds {
  static constexpr int kCount = 3;
  using Ids = std::array<ParamId, kCount>;

  // Response.
  Ids model{kFilterModel, kF2Model, kF3Model};
  Ids type{kFilterType, kF2Type, kF3Type};
  Ids slope{kFilterSlope, kF2Slope, kF3Slope};
  Ids cutoff{kFilterCutoff, kF2Cutoff, kF3Cutoff};
  Ids resonance{kFilterRes, kF2Res, kF3Res};
  Ids drive{kFilterDrive, kF2Drive, kF3Drive};
  Ids keyTrack{kFilterKeytrack, kF2KeyTrk, kF3KeyTrk};
  Ids mix{kF1Mix, kF2Mix, kF3Mix};
  Ids crossFm{kF1CrossFm, kF2CrossFm, kF3CrossFm};

  // Inputs beside the oscillators.
  Ids miniAndNoiseBind{kMiniPlusNzToF1, kMiniPlusNzToF2, kMiniPlusNzToF3};
  // Indexed by the filter that receives the signal: samplerBind[1] is kSampToF2.
  Ids samplerBind{kSampToF1, kSampToF2, kSampToF3};

  // Settings of single models.
  Ids svfMorph{kSvfMorph, kF2SvfMorph, kF3SvfMorph};
  Ids combFeedback{kCombFeedback, kF2CombFb, kF3CombFb};
  Ids combDamp{kCombDamp, kF2CombDamp, kF3CombDamp};
  Ids combCross{kCombCross, kF2CombCross, kF3CombCross};
  Ids combPolarity{kCombPolarity, kF2CombPolarity, kF3CombPolarity};
  Ids vowel{kFormantVowel, kF2Vowel, kF3Vowel};
  Ids vowelMorph{kVowelMorph, kFilter2VowelMorph, kFilter3VowelMorph};
  Ids formantY{kF1FormantY, kF2FormantY, kF3FormantY};
  Ids phaserPolarity{kF1PhaserPol, kF2PhaserPol, kF3PhaserPol};

  // Envelope.
  Ids envAmount{kFilterEnvAmt, kF2EnvAmt, kF3EnvAmt};
  // These stages are the filters' own and separate from the six envelopes of EnvParamIds. Index 1
  // means the second filter here, not the second envelope. At index 0 the spellings mix again:
  // kF1EnvAtk stands beside kFilterEnvDec.
  Ids envDelay{kF1EnvDly, kF2EnvDly, kF3EnvDly};
  Ids envAttack{kF1EnvAtk, kF2EnvAtk, kF3EnvAtk};
  Ids envHold{kF1EnvHold, kF2EnvHold, kF3EnvHold};
  Ids envDecay{kFilterEnvDec, kF2EnvDec, kF3EnvDec};
  Ids envSustain{kF1EnvSus, kF2EnvSus, kF3EnvSus};
  Ids envRelease{kF1EnvRel, kF2EnvRel, kF3EnvRel};
  Ids envAttackPower{kF1EnvAtkPow, kF2EnvAtkPow, kF3EnvAtkPow};
  Ids envDecayPower{kF1EnvDecPow, kF2EnvDecPow, kF3EnvDecPow};
  Ids envReleasePower{kF1EnvRelPow, kF2EnvRelPow, kF3EnvRelPow};
};
inline constexpr FilterParamIds kFilterIds;

// The definitions in table/arp_params.cpp take these pairs whole, one pair for each Add, so both
// arps get the same kind of parameter for a role. A pair added here needs its Add there.
struct ArpParamIds {
  static constexpr int kCount = 2;
  using Ids = std::array<ParamId, kCount>;

  // Notes.
  Ids on{kArpOn, kArp2On};
  Ids mode{kArpMode, kArp2Mode};
  Ids order{kArpOrder, kArp2Order};
  Ids octaves{kArpOct, kArp2Oct};
  Ids transpose{kArpTransp, kArp2Transp};
  Ids keyTranspose{kArpKeyTranspose, kArp2KeyTranspose};
  Ids fixedNotes{kArpFixedNotes, kArp2FixedNotes};
  Ids chord{kArpChord, kArp2Chord};
  Ids chordShape{kArpChordShape, kArp2ChordShape};
  Ids latch{kArpLatch, kArp2Latch};
  Ids followMidi{kArpFollowMidi, kArp2FollowMidi};

  // Rhythm.
  Ids pattern{kArpPattern, kArp2Pattern};
  Ids swing{kArpSwing, kArp2Swing};
  Ids gate{kArpGate, kArp2Gate};
  Ids gateCurve{kArpGateCurve, kArp2GateCurve};
  Ids velocity{kArpVel, kArp2Vel};
  Ids accent{kArpAccent, kArp2Accent};
  Ids rest{kArpRest, kArp2Rest};
  // The first arp's three Euclid ids lack the Arp prefix, as do the names that DefineRhythm gives
  // them.
  Ids euclidSteps{kEucSteps, kArp2EucSteps};
  Ids euclidPulses{kEucPulses, kArp2EucPulses};
  Ids euclidRotate{kEucRotate, kArp2EucRotate};

  // Transport.
  Ids rate{kArpRate, kArp2Rate};
  Ids speed{kArpSpeed, kArp2Speed};
  Ids sync{kArpSync, kArp2Sync};
  Ids tempo{kArpTempo, kArp2Tempo};
  Ids startDelay{kArpStartDelay, kArp2StartDelay};
  Ids restart{kArpRestart, kArp2Restart};
  Ids play{kArpPlay, kArp2Play};
  Ids loop{kArpLoop, kArp2Loop};
  Ids reverse{kArpReverse, kArp2Reverse};
  Ids forwardReverse{kArpFwdRev, kArp2FwdRev};
  Ids random{kArpRandom, kArp2Random};
};
inline constexpr ArpParamIds kArpIds;
