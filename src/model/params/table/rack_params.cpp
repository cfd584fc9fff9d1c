/*
 * Fills in the rows of the effects rack: one global switch, then for each entry of kEffects its on
 * switch, its sends and, where the effect has them, three onset rows. The indices come from
 * FindFxSends, while kEffects supplies just the spellings, so an effect must be known to both.
 */
#include "model/effects/fx_sends.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"

namespace param_table {
namespace {

/// Each kind of parameter spells an effect's name in its own way.
struct Spellings {
  FxId id;
  const char* plain;
  const char* afterArrow;
  // Falls back to plain. Bitcrusher overrides it: its switch reads "FX Bitcrusher On" but its mini
  // send "Mini to FX Bitcrush".
  const char* inMiniSend = plain;
};

constexpr Spellings kEffects[] = {
    {FxId::Eq, "EQ", "EQ"},
    {FxId::Distortion, "Distortion", "Dist"},
    {FxId::Compressor, "Compressor", "Comp"},
    {FxId::Chorus, "Chorus", "Chorus"},
    {FxId::Delay, "Delay", "Delay"},
    {FxId::Reverb, "Reverb", "Reverb"},
    {FxId::Flanger, "Flanger", "Flanger"},
    {FxId::Phaser, "Phaser", "Phaser"},
    {FxId::Tremolo, "Tremolo", "Trem"},
    {FxId::Bitcrusher, "Bitcrusher", "Bitcrush", "Bitcrush"},
    {FxId::RingMod, "Ring Mod", "RingMod"},
    {FxId::Granular, "Granular", "Gran"},
    {FxId::Transient, "Transient", "Transient"},
    {FxId::AutoWah, "Auto Wah", "Wah"},
    {FxId::Gate, "Gate", "Gate"},
    {FxId::Filter, "Filter", "Filter FX"},
};

void DefineSwitches(TableBuilder& table, const FxSendInfo& ids, const Spellings& name) {
  table.Add(ids.onSwitch, FillName("FX # On", name.plain), Switch(kOn));
  table.Add(ids.masterSwitch, FillName("Master→#", name.afterArrow), Switch(kOff));
  table.Add(ids.samplerSend, FillName("Samp→#", name.afterArrow), Switch(kOff));
  table.Add(ids.miniSend, FillName("Mini to FX #", name.inMiniSend), Switch(kOff));
  for (const Member& osc : table.Members(ids.oscSends.size())) {
    // The # stays in for the member to replace with its number, as FillName would put the effect's
    // name there. The second send of Distortion becomes "OSC2→Dist".
    osc.Add(ids.oscSends, std::string("OSC#→") + name.afterArrow, Switch(kOff));
  }
}

// Takes the first of three neighbouring indices: delay, attack and curve must stay consecutive and
// in this order.
void DefineOnset(TableBuilder& table, ParamId delay, const char* effect) {
  table.Add(delay, FillName("# Onset Delay", effect), Time(0, 0, 2000));
  table.Add(delay + 1, FillName("# Onset Attack", effect), Time(0, 0, 4000));
  table.Add(delay + 2, FillName("# Onset Curve", effect), SignedAmount(0));
}

}  // namespace

void DefineRackParams(TableBuilder& table) {
  table.Add(kFxAllOn, "FX All On", Switch(kOn));
  for (const Spellings& effect : kEffects) {
    // The result is dereferenced at once, so each id in kEffects needs an entry there.
    const FxSendInfo& ids = *FindFxSends(effect.id);
    DefineSwitches(table, ids, effect);
    if (ids.onsetDelay) DefineOnset(table, *ids.onsetDelay, effect.plain);
  }
}

}  // namespace param_table
