/*
 * Holds the display names of the modulation sources and sorts sources into families. Names are
 * found by using the id as a table index. The family functions turn an id into a position counted
 * from 0, or -1 for a source outside the family.
 */
#include "model/routes/mod_sources.h"

#include <algorithm>
#include <span>

namespace {

using enum ModSourceId;

// An entry's place in the table must equal its source's id. A missing entry would still compile:
// later names would shift, and the last one would be null.
struct SourceNames {
  const char* name;
  const char* shortName;
};

// In id order.
constexpr std::array<SourceNames, kNumModSources> kNames = {{
    {"Off", "Off"},
    {"LFO 1", "LFO1"},
    {"LFO 2", "LFO2"},
    {"Env 2", "Env2"},
    {"Env 3", "Env3"},
    {"Velocity", "Vel"},
    {"Keytrack", "Key"},
    {"Aftertouch", "AT"},
    {"Mod Wheel", "MW"},
    {"LFO 3", "LFO3"},
    {"LFO 4", "LFO4"},
    {"Env 1 (Amp)", "Env1"},
    {"Macro 1", "Macro1"},
    {"Macro 2", "Macro2"},
    {"Macro 3", "Macro3"},
    {"Macro 4", "Macro4"},
    {"Pitch Bend", "PB"},
    {"Expression (CC11)", "Expr"},
    {"XY Pad X", "XY-X"},
    {"XY Pad Y", "XY-Y"},
    {"Audio Pitch (YIN)", "AuPit"},
    {"Audio Confidence", "AuCnf"},
    {"Audio Envelope", "AuEnv"},
    {"MPE Pressure", "MPE-Pr"},
    {"MPE Slide (CC74)", "MPE-Sl"},
    {"F1 Envelope", "F1Env"},
    {"F2 Envelope", "F2Env"},
    {"F3 Envelope", "F3Env"},
    {"Chaos (Lorenz)", "Chaos"},
    {"Random per Note", "RndN"},
    {"Note Counter (mod16)", "NCnt"},
    {"Note Number (MIDI)", "NNum"},
    {"Beat Phase (host BPM)", "Beat"},
    {"Random 1", "Rnd1"},
    {"Random 2", "Rnd2"},
    {"Random 3", "Rnd3"},
    {"Random 4", "Rnd4"},
    {"Env 4", "Env4"},
    {"Env 5", "Env5"},
    {"Env 6", "Env6"},
    {"Audio Centroid", "AuBri"},
    {"Audio Flux", "AuFlx"},
    {"Audio F1", "AuF1"},
    {"Audio F2", "AuF2"},
    {"Audio ZCR", "AuZCR"},
    {"Audio MFCC0", "AuM0"},
    {"Audio MFCC1", "AuM1"},
    {"Audio MFCC2", "AuM2"},
    {"Audio MFCC3", "AuM3"},
    {"Lift (Rel Vel)", "Lift"},
    {"XY Pad 2 X", "X2"},
    {"XY Pad 2 Y", "Y2"},
    {"LFO 5", "LFO5"},
    {"LFO 6", "LFO6"},
    {"LFO 7", "LFO7"},
    {"LFO 8", "LFO8"},
    {"Octave Note", "OctN"},
    {"Stereo (Voice)", "Ster"},
    {"XMorph A", "XM-A"},
    {"XMorph B", "XM-B"},
    {"XMorph 2 A", "X2-A"},
    {"XMorph 2 B", "X2-B"},
    {"Arp 1 Mod 1", "AM1"},
    {"Arp 1 Mod 2", "AM2"},
    {"Arp 1 Mod 3", "AM3"},
    {"Arp 1 Mod 4", "AM4"},
    {"Arp 2 Mod 1", "A2M1"},
    {"Arp 2 Mod 2", "A2M2"},
    {"Arp 2 Mod 3", "A2M3"},
    {"Arp 2 Mod 4", "A2M4"},
}};

// An id past the end gets the last entry's names instead of reading outside the table.
const SourceNames& NamesOf(ModSourceId source) { return kNames[std::min(Index(source), kNumModSources - 1)]; }

// Searches because a family's ids need not be adjacent: LFO 2 is id 2, LFO 3 is id 9 and LFO 5 is
// id 52. The result is the place in the family's own list.
int PositionIn(std::span<const ModSourceId> family, ModSourceId source) {
  const auto found = std::ranges::find(family, source);
  return found == family.end() ? -1 : static_cast<int>(found - family.begin());
}

}  // namespace

int LfoIndexOf(ModSourceId source) { return PositionIn(kLfoSources, source); }

int EnvelopeIndexOf(ModSourceId source) { return PositionIn(kEnvelopeSources, source); }

// These four ids are consecutive, so subtraction is enough: Random 3 is 35 - 33 = 2. "Random per
// Note" has id 29 and gives -1.
int RandomIndexOf(ModSourceId source) {
  return source >= Random1 && source <= Random4 ? Index(source) - Index(Random1) : -1;
}

// The answer depends on the source alone, not on a route's bipolar flag.
bool IsAlwaysBipolar(ModSourceId source) {
  return source == Keytrack || source == PitchBend || source == MpeSlide || source == Chaos || source == StereoVoice;
}

// The pointer refers to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* ModSourceName(ModSourceId source) { return NamesOf(source).name; }

const char* ModSourceShortName(ModSourceId source) { return NamesOf(source).shortName; }
