#pragma once

/// The destinations that a voice modulates by itself, numbered as slots of `LaneModSums`. A name followed by a count
/// stands for a run of slots: add the index of the oscillator, filter, LFO or envelope.
namespace kvnode::slot {

inline constexpr int kVolume = 1;
inline constexpr int kPitch = 2;  // 4800 cents at full travel

// Filters.
inline constexpr int kFilterCutoff[] = {3, 8, 10};
inline constexpr int kFilterResonance[] = {4, 9, 11};
inline constexpr int kFilterEnvAmount = 62;  // 3
inline constexpr int kFilterKeytrack = 65;   // 3
inline constexpr int kFilterDrive = 68;      // 3

// Oscillators, three slots each.
inline constexpr int kOscSemitone = 5;
inline constexpr int kOscShapeAmount = 12;
inline constexpr int kOscWavePosition = 15;
inline constexpr int kOscPhase = 18;
inline constexpr int kGrainDensity = 35;
inline constexpr int kGrainSize = 38;
inline constexpr int kGrainJitter = 41;
inline constexpr int kGrainPitch = 44;
inline constexpr int kGrainSpread = 47;
inline constexpr int kGrainScan = 50;
inline constexpr int kGrainShimmer = 53;
inline constexpr int kGrainSpray = 56;
inline constexpr int kGrainPosition = 59;
inline constexpr int kOscLevel = 180;
inline constexpr int kOscVelocitySens = 183;
inline constexpr int kOscStereo = 186;
inline constexpr int kOscGlide = 189;
inline constexpr int kOscPan = 192;
inline constexpr int kUnisonCount = 207;
inline constexpr int kUnisonBlend = 210;
inline constexpr int kUnisonSpread = 214;
inline constexpr int kOscRandomPhase = 219;
inline constexpr int kWarpSpread = 223;
inline constexpr int kUnisonWidth = 226;
inline constexpr int kWaveSpread = 229;
inline constexpr int kSpectralSpread = 232;
inline constexpr int kDistortionSpread = 235;
inline constexpr int kUnisonDetune = 238;
inline constexpr int kDetunePower = 242;
inline constexpr int kUnisonRandom = 246;
inline constexpr int kUnisonDrift = 250;
inline constexpr int kUnisonJitter = 254;
inline constexpr int kOscPitch12 = 257;
inline constexpr int kSubPitch = 260;  // two octaves at full travel
inline constexpr int kOscEqLow = 263;
inline constexpr int kOscEqMid = 266;
inline constexpr int kOscEqHigh = 269;
inline constexpr int kOscEqLowMid = 272;
inline constexpr int kOscEqMidHigh = 275;

// One slot for all three oscillators.
inline constexpr int kAllVelocitySens = 179;
inline constexpr int kAllUnisonBlend = 213;
inline constexpr int kAllUnisonSpread = 217;
inline constexpr int kAllStackPhase = 218;
inline constexpr int kAllRandomPhase = 222;
inline constexpr int kAllUnisonDetune = 241;
inline constexpr int kAllDetunePower = 245;
inline constexpr int kAllUnisonRandom = 249;
inline constexpr int kAllUnisonDrift = 253;

// LFOs, eight slots each.
inline constexpr int kLfoDepth = 27;
inline constexpr int kLfoRate = 71;
inline constexpr int kLfoPhase = 79;
inline constexpr int kLfoDelay = 87;
inline constexpr int kLfoFadeIn = 95;
inline constexpr int kLfoSmooth = 103;
inline constexpr int kLfoStereo = 111;

// Envelopes, six slots each.
inline constexpr int kEnvRetrigger = 21;
inline constexpr int kEnvSustain = 119;
inline constexpr int kEnvAttack[] = {125, 130, 131, 132, 133, 134};
inline constexpr int kEnvDecay[] = {126, 135, 136, 137, 138, 139};
inline constexpr int kEnvRelease[] = {127, 140, 141, 142, 143, 144};
inline constexpr int kEnvDelay[] = {128, 145, 146, 147, 148, 149};
inline constexpr int kEnvHold[] = {129, 150, 151, 152, 153, 154};
inline constexpr int kEnvAttackCurve = 155;
inline constexpr int kEnvDecayCurve = 161;
inline constexpr int kEnvReleaseCurve = 167;
inline constexpr int kEnvLoopAmount = 173;
inline constexpr int kEnvMix = 195;
inline constexpr int kEnvKeytrack = 201;

/// Slot 0 stands for no destination.
inline constexpr int kCount = 278;

}  // namespace kvnode::slot
