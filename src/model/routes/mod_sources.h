#pragma once

#include <array>
#include <cstdint>

/// Where a modulation route takes its signal from. Saved sounds store these numbers, so they never change.
enum class ModSourceId : uint8_t {
  Off = 0,
  Lfo1 = 1,
  Lfo2 = 2,
  Env2 = 3,
  Env3 = 4,
  Velocity = 5,
  Keytrack = 6,
  Aftertouch = 7,
  ModWheel = 8,
  Lfo3 = 9,
  Lfo4 = 10,
  Env1 = 11,
  Macro1 = 12,
  Macro2 = 13,
  Macro3 = 14,
  Macro4 = 15,
  PitchBend = 16,
  Expression = 17,
  XyPad1X = 18,
  XyPad1Y = 19,
  AudioPitch = 20,
  AudioConfidence = 21,
  AudioEnvelope = 22,
  MpePressure = 23,
  MpeSlide = 24,
  Filter1Env = 25,
  Filter2Env = 26,
  Filter3Env = 27,
  Chaos = 28,
  RandomPerNote = 29,
  NoteCounter = 30,
  NoteNumber = 31,
  BeatPhase = 32,
  Random1 = 33,
  Random2 = 34,
  Random3 = 35,
  Random4 = 36,
  Env4 = 37,
  Env5 = 38,
  Env6 = 39,
  AudioCentroid = 40,
  AudioFlux = 41,
  AudioF1 = 42,
  AudioF2 = 43,
  AudioZcr = 44,
  AudioMfcc0 = 45,
  AudioMfcc1 = 46,
  AudioMfcc2 = 47,
  AudioMfcc3 = 48,
  Lift = 49,
  XyPad2X = 50,
  XyPad2Y = 51,
  Lfo5 = 52,
  Lfo6 = 53,
  Lfo7 = 54,
  Lfo8 = 55,
  OctaveNote = 56,
  StereoVoice = 57,
  XMorphA = 58,
  XMorphB = 59,
  XMorph2A = 60,
  XMorph2B = 61,
  Arp1Mod1 = 62,
  Arp1Mod2 = 63,
  Arp1Mod3 = 64,
  Arp1Mod4 = 65,
  Arp2Mod1 = 66,
  Arp2Mod2 = 67,
  Arp2Mod3 = 68,
  Arp2Mod4 = 69,
};

inline constexpr int kNumModSources = 70;

constexpr int Index(ModSourceId source) { return static_cast<int>(source); }

/// The source that a stored number stands for: Off when it is out of range.
constexpr ModSourceId ModSourceFromIndex(int index) {
  return index > 0 && index < kNumModSources ? static_cast<ModSourceId>(index) : ModSourceId::Off;
}

/// The source `steps` ids further on, for families that are numbered in a row.
constexpr ModSourceId operator+(ModSourceId first, int steps) { return static_cast<ModSourceId>(Index(first) + steps); }

// The two families whose ids are scattered, in the order of their numbers.
inline constexpr std::array kLfoSources = {ModSourceId::Lfo1, ModSourceId::Lfo2, ModSourceId::Lfo3, ModSourceId::Lfo4,
                                           ModSourceId::Lfo5, ModSourceId::Lfo6, ModSourceId::Lfo7, ModSourceId::Lfo8};
inline constexpr std::array kEnvelopeSources = {ModSourceId::Env1, ModSourceId::Env2, ModSourceId::Env3,
                                                ModSourceId::Env4, ModSourceId::Env5, ModSourceId::Env6};

// Which member of its family a source is, counted from 0, or -1 when it is of another family.
int LfoIndexOf(ModSourceId source);
int EnvelopeIndexOf(ModSourceId source);
int RandomIndexOf(ModSourceId source);

constexpr bool IsFilterEnvelope(ModSourceId source) {
  return source >= ModSourceId::Filter1Env && source <= ModSourceId::Filter3Env;
}

/// True for the sources that deliver -1..1 whatever the parameters say.
bool IsAlwaysBipolar(ModSourceId source);

const char* ModSourceName(ModSourceId source);
const char* ModSourceShortName(ModSourceId source);
