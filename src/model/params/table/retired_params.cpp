/*
 * Fills the table rows of parameters that are out of use, so that their indices stay taken and
 * their values keep a range and a default. Former modulation routes, voice settings and effect
 * settings keep a hint of their old name in brackets, while the last group is simply called
 * "Reserved". Every row goes through TableBuilder::Add, which asserts that its index is still
 * free, so an index listed here can't be given to a new parameter unless its row is removed first.
 * The kind, limits and texts of a row matter more than its name: they decide how a stored number
 * is understood.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

// Parameters that can no longer be edited. They keep their index, range and default so that old states still load.

Texts FormerLfoDestinations() { return {"—", "Volume", "—", "Filter", "Pitch"}; }

// A value is a position in this list, so the "(off)" entries are placeholders that hold their
// places. Without the one at 1, "Skew" would move from 2 to 1, and without the last three the
// range would shrink from 0..7 to 0..4.
Texts FormerWarpModes() { return {"Off", "(off)", "Skew", "Sync", "Bend", "(off)", "(off)", "(off)"}; }

// Gives several indices the same settings. Add takes its ParamInfo by value, so each row gets its
// own copy and then its own id. The rows share one name, which means a name can't be used to tell
// them apart.
void DefineNameless(TableBuilder& table, std::initializer_list<ParamId> ids, const ParamInfo& info) {
  for (ParamId id : ids) table.Add(id, "Reserved", info);
}

void DefineFormerRoutes(TableBuilder& table) {
  constexpr int kNumSlots = 16;
  constexpr int kParamsPerSlot = 3;
  constexpr int kNumEarlySlots = 2;  // They lie apart from the rest.
  for (const Member& slot : table.Members(kNumSlots)) {
    const int index = slot.Index();
    // Finds the first of the slot's three indices. Index 1 gives kReservedExMod1Src + 3, index 2
    // starts the second block at kReservedExMod3Src + 0, and index 15 ends it at
    // kReservedExMod3Src + 39. Source, destination and depth must therefore stay neighbours in
    // both blocks.
    const ParamId source = index < kNumEarlySlots ? kReservedExMod1Src + kParamsPerSlot * index
                                                  : kReservedExMod3Src + kParamsPerSlot * (index - kNumEarlySlots);
    // The # becomes the member's tag, which counts from 1: the slot with index 2 is named
    // "Reserved (ex Mod3 Src)", matching the constant its block starts from.
    slot.Add(source, "Reserved (ex Mod# Src)", Whole(0, 0, 69));
    slot.Add(source + 1, "Reserved (ex Mod# Dst)", Whole(0, 0, 788));
    slot.Add(source + 2, "Reserved (ex Mod# Depth)", SignedAmount(0));
  }
  // The default is looked up by its text. "Volume" stands second, so the row starts at 1 in a
  // range of 0..4, not at the "—" in position 0.
  table.Add(kReservedExLfoDest, "Reserved (ex LFO Dest)", Choice(FormerLfoDestinations(), "Volume"));
  table.Add(kReservedExLfo2Dest, "Reserved (ex LFO2 Dest)", Choice(FormerLfoDestinations(), "Volume"));
  table.Add(kReservedExLfo3Dest, "Reserved (ex LFO3 Dest)", Choice(FormerLfoDestinations(), "Volume"));
  table.Add(kReservedExLfo4Dest, "Reserved (ex LFO4 Dest)", Choice(FormerLfoDestinations(), "Volume"));
}

void DefineFormerVoiceParams(TableBuilder& table) {
  table.Add(kReservedExDetune, "Reserved (ex Detune)", Cents(0, 0, 100));
  table.Add(kReservedExStereoWidth, "Reserved (ex Stereo Width)", Real(1, 0, 2, 0.01));
  table.Add(kReservedExMiniSkipFilter, "Reserved (ex Mini Skip Filter)", Switch(kOff));
  table.Add(kReservedExMiniSkipFx, "Reserved (ex Mini Skip FX)", Switch(kOff));
  table.Add(kReservedUniBlend, "Reserved (UniBlend)", Real(0, 0, 100, 0.1));
  table.Add(kReservedUniSpread, "Reserved (UniSpread)", Real(0, 0, 100, 0.1));
  // Written with Real because Cents takes no shape, and this row needs Power2.
  table.Add(kReservedExUniDetune, "Reserved (ex Uni Detune)", Real(15, 0, 100, 0.1, "ct", ParamShape::Power2));
  table.Add(kReservedExDetunePow, "Reserved (ex Detune Pow)", SignedAmount(0));
  table.Add(kReservedExUniRandom, "Reserved (ex Uni Random)", Cents(3, 0, 100));
  // The texts come from a shared list, so adding or removing a mode there also changes the maximum
  // of this retired row.
  table.Add(kReservedExDetuneMode, "Reserved (ex Detune Mode)", Choice(DetuneModes()));
  table.Add(kReservedExBrainwave, "Reserved (ex Brainwave)",
            Choice({"Off", "Delta", "Theta", "Alpha", "Beta", "Gamma"}));
  table.Add(kReservedExOsc1HarmBind, "Reserved (ex OSC1 Harm Bind)", Switch(kOff));
  table.Add(kReservedExOsc2HarmBind, "Reserved (ex OSC2 Harm Bind)", Switch(kOff));
  table.Add(kReservedExOsc3HarmBind, "Reserved (ex OSC3 Harm Bind)", Switch(kOff));
  table.Add(kReservedExO1SpectSpr, "Reserved (ex O1 Spect Spr)", Percent(0));
  table.Add(kReservedExO2SpectSpr, "Reserved (ex O2 Spect Spr)", Percent(0));
  table.Add(kReservedExO3SpectSpr, "Reserved (ex O3 Spect Spr)", Percent(0));
  // Unlike the other switches in this function, this one starts on, so its default is 1.
  table.Add(kReservedExFilter2On, "Reserved (ex Filter 2 On)", Switch(kOn));
  table.Add(kReservedMorphAB, "Reserved (Morph A/B)", FineAmount(0));
  // The three former test settings are kept for old states only: nothing reads them.
  table.Add(kReservedExTestRngSeed, "Reserved (ex Test RNG Seed)", Whole(0, 0, 65535));
  table.Add(kReservedExTestFreezeAnalog, "Reserved (ex Test Freeze Analog)", Switch(kOff));
  table.Add(kReservedExTestNoBootFade, "Reserved (ex Test No Boot Fade)", Switch(kOff));
  table.Add(kReservedExSampEnvForce, "Reserved (ex Samp Env Force)", Switch(kOff));
  table.Add(kReservedExSampToU1, "Reserved (ex Samp→U1)", Switch(kOff));
  table.Add(kReservedExSampToU2, "Reserved (ex Samp→U2)", Switch(kOff));
  table.Add(kReservedExSampToU3, "Reserved (ex Samp→U3)", Switch(kOff));
  table.Add(kReservedExSampDither, "Reserved (ex Samp Dither)", Switch(kOff));
}

void DefineFormerEffectParams(TableBuilder& table) {
  // An Int from 0 to 1, not a Switch: the range is the same, but the kind differs and there are no
  // value texts.
  table.Add(kReservedExAmpSim, "Reserved (ex Amp Sim)", Whole(0, 0, 1));
  table.Add(kReservedExAmpPresence, "Reserved (ex Amp Presence)", Amount(0));
  table.Add(kReservedExAmpSacred, "Reserved (ex Amp Sacred)", Choice({"Phi", "Fib", "Pi", "Tesla"}));
  // With no default text the first entry is chosen, so this starts at "Off" with a range of 0..4.
  table.Add(kReservedExAmpCab, "Reserved (ex Amp Cab)", Choice({"Off", "4x12", "2x12", "1x12", "Custom"}));
  table.Add(kReservedExLoadIr, "Reserved (ex Load IR)", Switch(kOff));
  table.Add(kReservedExOsc1Amp, "Reserved (ex OSC1 Amp)", Switch(kOff));
  table.Add(kReservedExOsc2Amp, "Reserved (ex OSC2 Amp)", Switch(kOff));
  table.Add(kReservedExOsc3Amp, "Reserved (ex OSC3 Amp)", Switch(kOff));
  table.Add(kReservedExGateOn, "Reserved (ex Gate On)", Switch(kOff));
  table.Add(kReservedExGateThresh, "Reserved (ex Gate Thresh)", Real(-45, -60, -20, 0.5, "dB"));
  table.Add(kReservedExGateRelease, "Reserved (ex Gate Release)", Real(80, 20, 500, 1, "ms"));
  table.Add(kReservedExBypEq, "Reserved (ex Byp EQ)", Switch(kOff));
  table.Add(kReservedExBypDist, "Reserved (ex Byp Dist)", Switch(kOff));
  table.Add(kReservedExBypComp, "Reserved (ex Byp Comp)", Switch(kOff));
  table.Add(kReservedExBypChorus, "Reserved (ex Byp Chorus)", Switch(kOff));
  table.Add(kReservedExBypDelay, "Reserved (ex Byp Delay)", Switch(kOff));
  table.Add(kReservedExBypReverb, "Reserved (ex Byp Reverb)", Switch(kOff));
  table.Add(kReservedExBypAmp, "Reserved (ex Byp Amp)", Switch(kOff));
  table.Add(kReservedExBypFlanger, "Reserved (ex Byp Flanger)", Switch(kOff));
  table.Add(kReservedExBypPhaser, "Reserved (ex Byp Phaser)", Switch(kOff));
  table.Add(kReservedExBypCrush, "Reserved (ex Byp Crush)", Switch(kOff));
  table.Add(kReservedExBypRing, "Reserved (ex Byp Ring)", Switch(kOff));
  table.Add(kReservedExVintageJitter, "Reserved (ex Vintage Jitter)", Amount(0));
  table.Add(kReservedExEqMidDynAmt, "Reserved (ex EQ Mid DynAmt)", Amount(0));
  table.Add(kReservedExEqMidDynThr, "Reserved (ex EQ Mid DynThr)", Real(-24, -60, 0, 0.5));
  // Real stores the default unrounded, so 0.707 is kept although it lies between two steps of
  // 0.01.
  table.Add(kReservedExEqLoQ, "Reserved (ex EQ Lo Q)", Real(0.707, 0.5, 4, 0.01));
  table.Add(kReservedExEqHiQ, "Reserved (ex EQ Hi Q)", Real(0.707, 0.5, 4, 0.01));
  table.Add(kReservedExFxSplit, "Reserved (ex FX Split)", Whole(0, 0, 14));
  table.Add(kReservedExFxParMix, "Reserved (ex FX Par Mix)", Amount(0));
}

void DefineNamelessParams(TableBuilder& table) {
  // Covers every index from the first to the last, both included, so no other parameter may be
  // placed between them. All of these rows get the range 0..1.
  for (ParamId id = kReserved496; id <= kReserved507; id = id + 1) DefineNameless(table, {id}, Amount(0));
  DefineNameless(table, {kReserved7, kReserved10}, Whole(0, 0, 14));
  DefineNameless(table, {kReserved8, kReserved835}, Whole(0, 0, 3));
  DefineNameless(table, {kReserved38}, Choice({"Free", "Lock"}));
  // A single text would give the range 0..0. Real lifts the maximum to min + step, so these rows
  // end up with 0..1.
  DefineNameless(table, {kReserved39, kReserved40}, Choice({"Off"}));
  // Thirteen names give the range 0..12. As the position is the value, the order must stay as it
  // is.
  DefineNameless(table, {kReserved42},
                 Choice({"Rast", "Ussak", "Hicaz", "Hicazkar", "Buselik", "Segah", "Saba", "Nikriz", "Huseyni",
                         "Isfahan", "Sabah", "Nihavend", "Kurdi"}));
  DefineNameless(table, {kReserved215, kReserved414, kReserved416, kReserved836}, Amount(0));
  DefineNameless(table, {kReserved227, kReserved514, kReserved793, kReserved814, kReserved1271}, Switch(kOff));
  // Three equal texts: they serve to give the range 0..2, and each position reads the same.
  DefineNameless(table, {kReserved297, kReserved422}, Choice(Texts(3, "Reserved")));
  DefineNameless(table, {kReserved378}, Real(1, 0.5, 8, 0.01));
  // Another shared list: its length sets the maximum here too.
  DefineNameless(table, {kReserved380}, Choice(SacredVariants()));
  DefineNameless(table, {kReserved411, kReserved413, kReserved415}, Choice(FormerWarpModes()));
  DefineNameless(table, {kReserved490, kReserved933, kReserved934, kReserved935}, Whole(0, 0, 1));
  DefineNameless(table, {kReserved798}, Real(60, 5, 500, 0.5, "ms"));
  DefineNameless(table, {kReserved799}, Real(25, 1, 50, 0.5, "/s"));
  DefineNameless(table, {kReserved800}, Amount(0.6));
  DefineNameless(table, {kReserved802, kReserved804}, SignedAmount(0));
  // These start on, unlike the switches a few rows above, so the two groups can't be merged.
  DefineNameless(table, {kReserved829, kReserved834, kReserved839, kReserved844}, Switch(kOn));
  // Uses Real because Frequency would also set the exponential shape. The default equals the lower
  // limit.
  DefineNameless(table, {kReserved830}, Real(20, 20, 1000, 1, "Hz"));
  DefineNameless(table, {kReserved831, kReserved832, kReserved833}, Decibels(0, -18, 18));
  DefineNameless(table, {kReserved837, kReserved838}, Amount(1));
  DefineNameless(table, {kReserved840}, Decibels(-18, -60, 0));
  DefineNameless(table, {kReserved841}, Real(3, 1, 20, 0.1));
  DefineNameless(table, {kReserved842}, Real(10, 0.1, 200, 0.1, "ms"));
  DefineNameless(table, {kReserved843}, Real(100, 5, 1000, 1, "ms"));
  DefineNameless(table, {kReserved845}, Amount(0.75));
  DefineNameless(table, {kReserved846}, Real(0.35, 0, 0.95, 0.01));
  DefineNameless(table, {kReserved847}, Real(20, 0, 200, 0.5, "ms"));
  DefineNameless(table, {kReserved848}, Amount(0.3));
}

}  // namespace

void DefineRetiredParams(TableBuilder& table) {
  DefineFormerRoutes(table);
  DefineFormerVoiceParams(table);
  DefineFormerEffectParams(table);
  DefineNamelessParams(table);
}

}  // namespace param_table
